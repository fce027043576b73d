#pragma once
// The selection of a list box as a bit array.

#include "win/WinTypes.h"

class BitArray;

// bits is sized to the list's rows and holds the selected ones; answers the
// selected row when exactly one is selected, else -1.
int ListBoxSelectionToBitArray(BitArray& bits, HWND listBox);
