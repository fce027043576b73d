#pragma once
// The module's string table and dialog templates handed to the window layer
// as the module's resources, under the module handle that the entry routine
// keeps. The converted templates are static data of the module, so they
// outlive the registration as the window layer requires.

#include "win/WinTypes.h"

// FALSE when the window layer refused them (nothing is registered then).
BOOL RegisterCarrowResources(HINSTANCE module);
void UnregisterCarrowResources(HINSTANCE module);
