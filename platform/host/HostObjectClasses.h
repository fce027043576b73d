// Host stand-in: the host's own object classes (meshes, shapes, modifiers,
// derived objects, compounds, lights, cameras, helpers, materials) are made
// known to a class directory by one explicit start-up call, so that scene
// files can re-create them; the same call registers the daylight-system
// factory as a core interface. Calling it again registers nothing twice.
#pragma once

class ClassDirectory;

// Answers the number of classes newly registered.
int RegisterHostObjectClasses(ClassDirectory& directory);
int RegisterHostObjectClasses();
