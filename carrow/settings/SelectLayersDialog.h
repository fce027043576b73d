#pragma once
// The Select Layers dialog (template 164) and the owner-drawn layer row it
// shares with the layers page of the import options. The dialog edits a
// copy of the settings' layer list: the settings change only on OK, so a
// cancelled choice leaves them as they were.

#include "grouping/LayerCache.h"
#include "host/CStr.h"
#include "win/WinControls.h"
#include "win/WinGdi.h"
#include "win/WinTypes.h"

class DWGSettings;
class DrawingDatabase;

// Runs the dialog over parent on a copy of the settings' layer list; on OK
// the copy replaces the list and DWG_TranslateFrozenLayers takes the radio
// choice. True for OK.
bool RunSelectLayersDialog(HWND parent, DWGSettings& settings);

// The layer selection the drawing factory's exclude-layers object is handed
// at start-up (SetLayerSelection): DWGSettings::SelectLayers.
bool SelectLayersOfDrawing(DWGSettings& settings, DrawingDatabase* database);

INT_PTR SelectLayersDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The nine row images (bitmaps 504 and 505) in a list of 17 by 16 images
// with a mask; null when the list cannot be made.
HIMAGELIST CreateLayerRowImages();

// The name as drawn in a row: when it is wider than width, characters are
// taken from its middle until it fits (the first part, "...", at most 31
// characters after the cut). The last candidate when none fits.
CStr ShortenLayerName(HDC dc, const CStr& name, int width);

// Draws one row of list (the owner-draw request item) for the layer its item
// data names; nothing for a negative item or an index the list lacks.
void DrawLayerRow(const DRAWITEMSTRUCT& item, const LayerCache& layers, HIMAGELIST images);

// Fills the list box with the layer names in list order, each item carrying
// its layer index.
void FillLayerList(HWND list, const LayerCache& layers);

// Toggles the mark of the layer under the list's selection and puts its row
// back (so it is drawn again) with the selection removed. False when nothing
// was selected.
bool ToggleSelectedLayer(HWND list, LayerCache& layers);

// "All" (0 for every layer: included), "None" (1: excluded), "Invert" (-1).
void MarkEveryLayer(LayerCache& layers, int mode);
