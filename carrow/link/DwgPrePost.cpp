// The steps around an import of the drawing-file record: the reopen before
// a reload, the proxy-objects question, the drawing's identity, the host
// hook, the conclusion of an update and letting the drawing go afterwards.

#include "link/DwgTableRecord.h"

#include "drawing/DrawingContext.h"
#include "drawing/DrawingDatabase.h"
#include "grouping/DwgLayerTable.h"
#include "grouping/QeMaterialTable.h"
#include "grouping/QeObjectTable.h"
#include "grouping/QeObjectTableRecord.h"
#include "host/FunctionPublishing.h"
#include "host/Interface.h"
#include "host/Object.h"
#include "link/DwgXrefs.h"
#include "link/GetString.h"
#include "link/IniHelper.h"
#include "link/WindowPlacement.h"
#include "objects/ILinkTarget.h"
#include "resources/ResourceIds.h"
#include "server/GetDrawingHost.h"
#include "settings/DWGSettings.h"
#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinWindow.h"

#include <cctype>
#include <string>

namespace {

// The host hook begun before an import and ended after it.
constexpr Interface_ID kHostHookInterfaceId(0x5B734601, 0x7C7C7ECE);
constexpr FunctionID kHostHookOperation = 15;
constexpr int kHostHookBegin = 4;
constexpr int kHostHookEnd = 5;

constexpr const char* kDontShowSection = "DontShowMeThisAgain";

// Passes the step followed by two zeros and ignores the result. A host without this interface
// makes the call do nothing.
void CallHostHook(int what)
{
    FPInterface* hook = GetCOREInterface(kHostHookInterfaceId);
    if (hook == nullptr)
        return;
    FPParams params;
    params.params.push_back(FPValue::MakeInt(what));
    params.params.push_back(FPValue::MakeInt(0));
    params.params.push_back(FPValue::MakeInt(0));
    FPValue result;
    hook->Invoke(kHostHookOperation, result, &params);
}

// A null b compares as an empty string. Lengths are compared first, so the loop can index both
// strings.
bool EqualsIgnoreCase(const std::string& a, const char* b)
{
    const std::string other = b != nullptr ? b : "";
    if (a.size() != other.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(other[i])))
            return false;
    }
    return true;
}

// Pushes the spline-rendering settings into every linked shape of model
// space.
class PushShapeRenderSettingsToLinkTargets : public OrloObjectTableEnumProc {
public:
    explicit PushShapeRenderSettingsToLinkTargets(LinkSettings* settings)
    {
        m_data.settings = dynamic_cast<DWGSettings*>(settings);
    }

    void proc(QeObjectTableRecord* record, SortKey*) override
    {
        if (record == nullptr || !record->IsModelSpace())
            return;
        Object* base = record->BaseObject();
        if (base == nullptr)
            return;
        auto* target = static_cast<ILinkTarget*>(base->GetInterface(I_LINK_TARGET));
        if (target == nullptr)
            return;
        target->SendRecursiveMessage(1, &m_data);
        target->RecursiveClearTempFlags();
    }

private:
    LinkTargetMsgData m_data;
};

// Lives on the stack of ConfirmProxyObjects. The dialog may keep a pointer to it because
// DialogBoxParam returns only after the dialog has ended.
struct ProxyDialogData {
    std::string list;
    CStr question;
    int result = -1;
    bool dontShowAgain = false;
};

INT_PTR CALLBACK ProxyObjectsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_INITDIALOG find no pointer stored yet, so data can be null
    // here.
    auto* data = reinterpret_cast<ProxyDialogData*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG: {
        data = reinterpret_cast<ProxyDialogData*>(lParam);
        SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
        HWND main = GetCOREInterface()->GetMainHWnd();
        if (main != nullptr) {
            const ULONG_PTR icon = GetClassLongPtr(main, GCLP_HICONSM);
            SendMessage(dialog, WM_SETICON, ICON_SMALL, static_cast<LPARAM>(icon));
        }
        if (data != nullptr) {
            SetDlgItemText(dialog, kIdcProxyQuestion, data->question.data());
            SetDlgItemText(dialog, kIdcProxyList, data->list.c_str());
        }
        ShowWindow(GetDlgItem(dialog, kIdcProxyShowClasses), SW_HIDE);
        SetDlgItemText(dialog, kIdcProxyCountdown, "");
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        HWND parent = GetParent(dialog);
        CentreWindowOver(dialog, parent != nullptr ? parent : GetCOREInterface()->GetMainHWnd());
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // Other controls, the check box included, are left to default handling; the box is read
        // only when Yes or No ends the dialog.
        if (id != kIdcProxyYes && id != kIdcProxyNo)
            return FALSE;
        const int result = id == kIdcProxyYes ? 1 : 0;
        if (data != nullptr) {
            data->result = result;
            data->dontShowAgain = IsDlgButtonChecked(dialog, kIdcProxyDontShowAgain) == BST_CHECKED;
        }
        EndDialog(dialog, result);
        return TRUE;
    }
    // Closing the window counts as No but does not read the check box, so the question will be
    // asked again next time.
    case WM_CLOSE:
        if (data != nullptr)
            data->result = 0;
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// Turns the separators into line breaks: '|' gives one and a line end gives two, which leaves a
// blank line between groups. For example, "A|B\nC|" becomes "A\nB\n\nC", the break after C being
// trimmed at the end.
std::string ProxyApplicationList(const std::u16string& applications)
{
    // One line per application name; the names come cut at '|' or at line
    // ends, and a list may or may not end with a separator.
    std::string text;
    std::size_t start = 0;
    // start may equal the size after a trailing separator. substr then yields an empty name, which
    // is skipped, and the loop ends.
    while (start <= applications.size()) {
        std::size_t end = applications.find_first_of(u"|\n", start);
        const bool last = end == std::u16string::npos;
        if (last)
            end = applications.size();
        const std::u16string name = applications.substr(start, end - start);
        if (!name.empty()) {
            text += CStr(name.c_str()).data();
            text += '\n';
            if (!last && applications[end] == u'\n')
                text += '\n';
        }
        if (last)
            break;
        start = end + 1;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Returns true when the link may go on. The dialog is skipped if the ini file holds 0 under this
// key; a missing entry reads as 1, so the question is asked by default.
bool DwgTableRecord::ConfirmProxyObjects(const std::u16string& applications, const std::u16string&,
                                         ImportLinkFlags word)
{
    CStr key;
    // The number is padded with zeros to five digits, so an id of 123 would give "Msg.00123".
    key.printf("Msg.%.5d", kDlgProxyObjects);
    const CStr& ini = IniHelper::StdFileName();
    if (IniHelper::ReadBool(kDontShowSection, key, 1, ini) == 0)
        return true;

    ProxyDialogData data;
    data.list = ProxyApplicationList(applications);
    const char* question = GetString((word & kLinkImport) != 0 ? 20835 : 20834);
    data.question = question != nullptr ? question : "";
    const INT_PTR result = DialogBoxParam(GetStringModuleHandle(), MAKEINTRESOURCE(kDlgProxyObjects),
                                          GetCOREInterface()->GetMainHWnd(), ProxyObjectsDlgProc,
                                          reinterpret_cast<LPARAM>(&data));
    if (data.dontShowAgain)
        IniHelper::WriteBool(kDontShowSection, key, 0, ini);
    // As the dialog answers: only No (or closing it) stops the link.
    return result != 0;
}

// The flag pairs each begin with one end: a second begin does nothing until EndHostHook has
// cleared it.
void DwgTableRecord::BeginHostHook()
{
    if (m_hostHookBegun != 0 || GetCOREInterface(kHostHookInterfaceId) == nullptr)
        return;
    CallHostHook(kHostHookBegin);
    m_hostHookBegun = 1;
}

void DwgTableRecord::EndHostHook()
{
    if (m_hostHookBegun == 0)
        return;
    CallHostHook(kHostHookEnd);
    m_hostHookBegun = 0;
}

// Makes the drawing ready and returns 0 to stop the import. Both early returns come before
// BeginHostHook, so an import stopped there leaves no hook waiting for its end.
int DwgTableRecord::PreImportAndLink(ImportLinkFlags word)
{
    const bool reload = (word & kLinkReload) != 0;
    if (reload) {
        const bool useOpen = (word & kLinkUseOpenDrawing) != 0;
        // A reload that may use the open drawing skips the reopening when there is one. Every
        // other reload must get through ReopenForReload first.
        if (!(useOpen && GetHostDrawingDatabase() != nullptr) && !ReopenForReload(useOpen))
            return 0;
    }
    if (DrawingDatabase* db = GetHostDrawingDatabase()) {
        // Only a first import that is not quiet asks about proxy objects; reloads go ahead without
        // the question.
        if ((word & kLinkQuiet) == 0 && !reload) {
            std::u16string applications;
            std::u16string classes;
            const unsigned n = db->proxyClassNames(&applications, &classes);
            if (n > 0 && !ConfirmProxyObjects(applications, classes, word))
                return 0;
        }
        const char* system = db->coordinateSystem();
        SetCoordinateSystem(CStr(system != nullptr ? system : ""));
        // m_identity holds the fingerprint saved after the last successful import. The drawing
        // counts as the same only if its own fingerprint can be read, is not empty and matches
        // regardless of case; with nothing saved, the answer is 0.
        if (!m_identity.isNull()) {
            std::string guid;
            m_sameDrawing = db->fingerprintGuid(guid) && !guid.empty() && EqualsIgnoreCase(guid, m_identity.data())
                                ? 1
                                : 0;
        } else {
            m_sameDrawing = 0;
        }
    }
    BeginHostHook();
    return LinkTableRecord::PreImportAndLink(word);
}

// Cleans up after failed imports as well as successful ones. The fingerprint has to be read first,
// because the host entry gives up its database further down. A failed import keeps the identity
// saved earlier.
int DwgTableRecord::PostImportAndLink(ImportLinkFlags word)
{
    if ((word & kLinkFailed) == 0) {
        std::string guid;
        DrawingDatabase* db = GetHostDrawingDatabase();
        if (db != nullptr && db->fingerprintGuid(guid))
            m_identity = CStr(guid);
    }
    if (DatabaseStackEntry* host = StackEntry(0)) {
        CloseEntryDatabase(host);
        // The entry's open is given back before its hold, since dropping the last hold deletes the
        // node. The cleared pointer is what makes the next reload set up the host entry again.
        DropNodeHold(host->m_node);
        host->m_node = nullptr;
        host->m_open = false;
    }
    DeleteXrefGraph(false);
    EndHostHook();
    delete m_context;
    m_context = nullptr;
    ResetDrawingHostCheck();
    SetOpen(0);
    // Sharing goes back on, so a setting changed for this import does not carry over to the next
    // open.
    SetSharedOpen(1);
    return LinkTableRecord::PostImportAndLink(word);
}

// The base class concludes first, and then the current settings are pushed to the linked shapes.
// The material and layer tables may be absent, so each is checked before it gets the same reload
// value.
void DwgTableRecord::ConcludeUpdate(int reload)
{
    LinkTableRecord::ConcludeUpdate(reload);
    PushShapeRenderSettingsToLinkTargets push(SettingsObject());
    EnumerateObjectTable(&push);
    if (m_materialTable != nullptr)
        m_materialTable->ConcludeUpdate(reload);
    if (m_layerTable != nullptr)
        m_layerTable->ConcludeUpdate(reload);
    // Remembered xref files that this import did not ask for are forgotten.
    PruneResolvedXrefNames(m_resolvedNames);
}
