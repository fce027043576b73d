#pragma once
// The block handed as user data to every page of the settings dialogs: one
// block, the same pointer for all pages. It observes; the caller owns the
// settings, the record and the filter list, and keeps them alive while the
// dialog runs.

class DWGSettings;
class LinkFilterList;
class LinkTableRecord;

struct DwgSettingsDlgParam {
    DWGSettings* settings = nullptr;
    // Null when a preset is edited.
    LinkTableRecord* record = nullptr;
    // 0 attach, 1 reload, 2 preset editing, 3 import (-1 unset).
    int mode = -1;
    LinkFilterList* filterList = nullptr;
    // The text of the name line at the top of the dialog.
    const char* name = nullptr;
};
