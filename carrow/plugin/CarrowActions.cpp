/*
 * Builds the action tables that let the host toggle the manager panel and work on the link table.
 * NewCarrowActionTable makes a table, gives it its texts and points it at a callback object; the
 * table answers questions about state, and the callback carries out the chosen id. Neither side
 * caches the panel or the link table: calls that need one look it up afresh and answer FALSE when
 * it is missing. The descriptor wrapper at the end passes most questions to the link table's own
 * descriptor and adds the tables.
 */
#include "plugin/CarrowActions.h"

#include "host/ClassDesc.h"
#include "host/Interface.h"
#include "link/GetLinkTable.h"
#include "link/GetString.h"
#include "link/IOrloLinkTable.h"
#include "link/LinkTable.h"
#include "plugin/PluginEntry.h"
#include "settings/DBManUI.h"
#include "settings/ICarrowManagerUI.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kTableName = "CarrowActionTable";
constexpr const char* kImageList = "CarrowActionItems";

std::string Text(unsigned id)
{
    const char* s = GetString(id);
    // Constructing a std::string from a null pointer is undefined, so a null answer becomes empty
    // text.
    return s != nullptr ? s : "";
}

ICarrowManagerUI* ManagerUI()
{
    IOrloLinkTable* table = GetLinkTable();
    return table != nullptr ? table->GetManagerUI() : nullptr;
}

// Link actions carry no link number, so they work on the first link, position 0. With no links
// linkId is left as the caller set it and the action ends in FALSE.
bool FirstLink(LinkTable& table, int& linkId)
{
    return table.NumLinks() > 0 && table.GetNthLink(0, linkId);
}

class ManagerActions : public ActionCallback {
public:
    BOOL ExecuteAction(int id) override
    {
        if (id != kActionToggleManager)
            return FALSE;
        ICarrowManagerUI* ui = ManagerUI();
        if (ui == nullptr)
            return FALSE;
        if (ui->IsVisible())
            ui->Hide();
        else
            ui->Show(GetCOREInterface());
        return TRUE;
    }
};

class ManagerActionTable : public ActionTable {
public:
    ManagerActionTable(const std::vector<ActionDescription>& actions)
        : ActionTable(kCarrowManagerActionTableId, kCarrowManagerActionTableId, kTableName, GetStringModuleHandle(),
                      actions, kImageList)
    {}

    BOOL IsChecked(int id) override
    {
        // Any other id leaves ui null without a panel lookup, and so counts as unchecked.
        ICarrowManagerUI* ui = id == kActionToggleManager ? ManagerUI() : nullptr;
        return ui != nullptr && ui->IsVisible() ? TRUE : FALSE;
    }
    BOOL IsItemVisible(int id) override { return id == kActionToggleManager ? TRUE : FALSE; }
    BOOL IsEnabled(int id) override { return id == kActionToggleManager ? TRUE : FALSE; }
    BOOL GetButtonText(int id, std::string& text) override { return Override(id, 20563, text); }
    BOOL GetMenuText(int id, std::string& text) override { return Override(id, 20564, text); }
    BOOL GetDescriptionText(int id, std::string& text) override { return Override(id, 20565, text); }

private:
    // The three texts are fetched through Text at each request rather than taken from the
    // description given at creation. For a foreign id the text stays untouched and FALSE is
    // returned.
    static BOOL Override(int id, unsigned stringId, std::string& text)
    {
        if (id != kActionToggleManager)
            return FALSE;
        text = Text(stringId);
        return TRUE;
    }
};

class LinkActions : public ActionCallback {
public:
    BOOL ExecuteAction(int id) override
    {
        LinkTable* table = CarrowLinkTable();
        if (table == nullptr)
            return FALSE;
        int linkId = -1;
        switch (id) {
        case kActionReload:
            return FirstLink(*table, linkId) && table->Reload(linkId, kLinkNoUI) ? TRUE : FALSE;
        case kActionReloadGeometryOnly:
            return FirstLink(*table, linkId) && table->Reload(linkId, kLinkNoUI | kLinkGeometryOnly) ? TRUE : FALSE;
        case kActionBind:
            // The link is looked up before the question is put, so the user is not asked to
            // confirm when there is nothing to bind.
            if (!FirstLink(*table, linkId) || !GetDBManUI()->ConfirmBind())
                return FALSE;
            if (!table->Bind(linkId))
                return FALSE;
            // Reached only after a successful bind; a refused or failed one returns above without
            // telling listeners.
            table->NotifyListeners();
            return TRUE;
        case kActionUseSceneMtlDefs:
            // Exclusive-or flips just this bit and keeps the rest of the word, so choosing the
            // action twice restores the old options. IsChecked in the table class reads the same
            // bit back.
            table->SetOptionBits(table->GetOptionBits() ^ kLinkUseSceneMtlDefs);
            return TRUE;
        case kActionUseSceneMtlAssignments:
            table->SetOptionBits(table->GetOptionBits() ^ kLinkUseSceneMtlAssignments);
            return TRUE;
        default:
            return FALSE;
        }
    }
};

class LinkActionTable : public ActionTable {
public:
    LinkActionTable(const std::vector<ActionDescription>& actions)
        : ActionTable(kCarrowLinkActionTableId, kCarrowLinkActionTableId, kTableName, GetStringModuleHandle(), actions,
                      kImageList)
    {}

    BOOL IsChecked(int id) override
    {
        LinkTable* table = CarrowLinkTable();
        if (table == nullptr)
            return FALSE;
        if (id == kActionUseSceneMtlDefs)
            return (table->GetOptionBits() & kLinkUseSceneMtlDefs) != 0 ? TRUE : FALSE;
        if (id == kActionUseSceneMtlAssignments)
            return (table->GetOptionBits() & kLinkUseSceneMtlAssignments) != 0 ? TRUE : FALSE;
        return FALSE;
    }
    // Relies on the link action ids being consecutive, 101 to 105; an id added outside that run
    // would be hidden.
    BOOL IsItemVisible(int id) override { return id >= kActionReload && id <= kActionUseSceneMtlAssignments; }
    BOOL IsEnabled(int id) override
    {
        LinkTable* table = CarrowLinkTable();
        if (table == nullptr)
            return FALSE;
        // The option bits belong to the table, not to a single link, so they can be toggled while
        // it has no links.
        if (id == kActionUseSceneMtlDefs || id == kActionUseSceneMtlAssignments)
            return TRUE;
        if (id >= kActionReload && id <= kActionBind)
            return table->NumLinks() > 0 ? TRUE : FALSE;
        return FALSE;
    }
};

// The tables are given the addresses of these two objects, so they have static lifetime. They hold
// no state and can serve several tables at once.
ManagerActions g_managerActions;
LinkActions g_linkActions;

class LinkTableDescWithActions : public ClassDesc {
public:
    int IsPublic() override { return Inner()->IsPublic(); }
    void* Create(BOOL loading) override { return Inner()->Create(loading); }
    const char* ClassName() override { return Inner()->ClassName(); }
    SClass_ID SuperClassID() override { return Inner()->SuperClassID(); }
    Class_ID ClassID() override { return Inner()->ClassID(); }
    const char* Category() override { return Inner()->Category(); }
    const char* InternalName() override { return Inner()->InternalName(); }
    HINSTANCE HInstance() override { return GetStringModuleHandle(); }
    // The link actions are offered for index 1 but not reported.
    int NumActionTables() override { return 1; }
    ActionTable* GetActionTable(int i) override { return NewCarrowActionTable(i); }
    void ResetClassParams(BOOL fileReset) override { Inner()->ResetClassParams(fileReset); }

private:
    static ClassDesc* Inner() { return GetLinkTableDesc(); }
};

} // namespace

ActionTable* NewCarrowActionTable(int index)
{
    const std::string category = Text(20552);
    if (index == 0) {
        auto* table = new ManagerActionTable({{kActionToggleManager, Text(20562), Text(20561), category, 9}});
        table->SetCallback(&g_managerActions);
        return table;
    }
    if (index == 1) {
        auto* table = new LinkActionTable({
            {kActionReload, Text(20550), Text(20551), category, 1},
            {kActionReloadGeometryOnly, Text(20553), Text(20554), category, -1},
            {kActionBind, Text(20555), Text(20556), category, 3},
            {kActionUseSceneMtlDefs, Text(20557), Text(20558), category, 7},
            {kActionUseSceneMtlAssignments, Text(20559), Text(20560), category, 5},
        });
        table->SetCallback(&g_linkActions);
        return table;
    }
    return nullptr;
}

ClassDesc* GetLinkTableDescWithActions()
{
    static LinkTableDescWithActions desc;
    return &desc;
}
