// Drawing-library graphics: registration of the graphics runtime classes
// (geometry, draws, viewport, context, traits) with the class dictionary,
// done by kvdbInitLibrary with the library's other classes.
#pragma once

class KvDbEntity;

void kvgiInitClasses();

// The extrusion thickness of an entity that has one; 0 for the others.
double kvgiEntityThickness(const KvDbEntity* entity);
