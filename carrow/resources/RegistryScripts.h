#pragma once
// The module's registry scripts, by resource id (ResourceIds.h). %MODULE% in
// a script stands for the module's path.

// The script's text, or null for an id that holds no script.
const char* RegistryScript(int id);
