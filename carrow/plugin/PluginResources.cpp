/*
 * Converts the module's plain dialog templates into the window layer's structures and registers
 * them together with the string table. ControlOf maps each control kind to a window class and
 * style, and ConvertedDialogs does this for every listed template that exists. The result is built
 * on the first registration and kept, because the registered dialogs point into it.
 */
#include "plugin/PluginResources.h"

#include "link/GetString.h"
#include "resources/DialogTemplates.h"
#include "resources/ResourceIds.h"
#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinResources.h"
#include "win/WinWindow.h"

#include <vector>

namespace {

// Every template id the module's code opens; the ones the template data does
// not hold yet are left out.
constexpr int kDialogIds[] = {
    kDlgPresetName,       kDlgSelectLayers,       kDlgResolveXref,           kDlgSelectLinkedObjects,
    kDlgPanelContainer,   kDlgPanelPresetsPage,   kDlgPanelAttachPage,       kDlgSettingsContainer,
    kDlgOpenDrawingChild, kDlgCompositePanel,     kDlgBindConfirmation,      kDlgImportGeometryPage,
    kDlgSplineRenderingPage, kDlgImportLayersPage, kDlgImportContainer,      kDlgPanelFilesPage,
    kDlgSettingsAdvancedPage, kDlgSettingsBasicPage, kDlgManager,            kDlgPanelDebugPage,
    kDlgProxyObjects,
};

ResControl ControlOf(const CarrowDialogControl& c)
{
    ResControl r{};
    r.id = c.id;
    r.text = c.text;
    // Controls take part in tab order by default. Cases that use |= keep this bit, so a push
    // button ends as WS_TABSTOP | BS_PUSHBUTTON; Static and GroupBox assign with = and lose it.
    r.style = WS_TABSTOP;
    switch (c.kind) {
    case CarrowControlKind::Static:
        r.className = "Static";
        r.style = 0;
        break;
    case CarrowControlKind::GroupBox:
        r.className = "Button";
        r.style = BS_GROUPBOX;
        break;
    case CarrowControlKind::PushButton:
        r.className = "Button";
        r.style |= BS_PUSHBUTTON;
        break;
    case CarrowControlKind::CheckBox:
        r.className = "Button";
        r.style |= BS_AUTOCHECKBOX;
        break;
    case CarrowControlKind::RadioButton:
        r.className = "Button";
        r.style |= BS_AUTORADIOBUTTON;
        break;
    case CarrowControlKind::Edit:
        r.className = "Edit";
        break;
    case CarrowControlKind::RichEdit:
        r.className = "RichEdit20A";
        break;
    case CarrowControlKind::ListBox:
        r.className = "ListBox";
        break;
    case CarrowControlKind::OwnerDrawListBox:
        r.className = "ListBox";
        // LBS_SORT puts rows in text order, so a row's index here need not match the order in
        // which it was added.
        r.style |= LBS_OWNERDRAWFIXED | LBS_SORT | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL;
        break;
    case CarrowControlKind::OwnerDrawListBoxUnsorted:
        // Rows keep the drawing's order: the row index is the layer's.
        r.className = "ListBox";
        r.style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL;
        break;
    case CarrowControlKind::DropDownList:
        r.className = "ComboBox";
        r.style |= CBS_DROPDOWNLIST;
        break;
    }
    return r;
}

// Each ResDialog holds a raw pointer into one of the lists in controls, so both vectors must live
// together and stay unchanged after construction. A copy of this struct would still point into the
// original's lists.
struct ConvertedDialogs {
    std::vector<std::vector<ResControl>> controls;
    std::vector<ResDialog> dialogs;

    ConvertedDialogs()
    {
        for (int id : kDialogIds) {
            const CarrowDialogTemplate* t = CarrowFindDialogTemplate(id);
            if (t == nullptr)
                continue;
            std::vector<ResControl> list;
            for (std::size_t i = 0; i < t->controlCount; ++i)
                list.push_back(ControlOf(t->controls[i]));
            controls.push_back(std::move(list));
        }
        // Counts only the templates that were found. Both loops walk the same ids and skip the
        // same ones, which keeps the lists in step: kDlgPresetName has no template, so
        // kDlgSelectLayers gets controls[0] and kDlgResolveXref controls[1].
        std::size_t next = 0;
        for (int id : kDialogIds) {
            const CarrowDialogTemplate* t = CarrowFindDialogTemplate(id);
            if (t == nullptr)
                continue;
            const std::vector<ResControl>& list = controls[next++];
            ResDialog d{};
            d.id = static_cast<UINT>(id);
            d.title = t->caption;
            d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
            d.controls = list.data();
            // May be 0, as for kDlgPanelContainer, whose template has no controls; the data
            // pointer is not to be read then.
            d.controlCount = list.size();
            dialogs.push_back(d);
        }
    }
};

const ConvertedDialogs& Dialogs()
{
    static const ConvertedDialogs converted;
    return converted;
}

} // namespace

BOOL RegisterCarrowResources(HINSTANCE module)
{
    ModuleResources resources;
    resources.strings = GetStringResources(&resources.stringCount);
    // Both calls reach the same static object, so the pointer and the count below agree.
    resources.dialogs = Dialogs().dialogs.data();
    resources.dialogCount = Dialogs().dialogs.size();
    return RegisterModuleResources(module, resources);
}

void UnregisterCarrowResources(HINSTANCE module)
{
    UnregisterModuleResources(module);
}
