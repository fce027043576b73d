// Host stand-in: action tables. A plug-in describes its actions (id, texts,
// category, icon of its image list) in a table; the host lists them in
// menus, toolbars and shortcuts and executes them through the table's
// callback. The table answers the state of each action (checked, visible,
// enabled) and may give its own button, menu and description texts.
//
// Ownership: a table owns its items; the action manager owns the tables
// registered with it; a callback is observed, not owned.
#pragma once

#include "win/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

using ActionTableId = DWORD;
using ActionContextId = DWORD;

class ActionTable;

struct ActionDescription {
    int id = 0;
    std::string description;
    std::string shortName;
    std::string category;
    int iconIndex = -1;  // index in the table's image list; -1: no icon
};

// Runs the actions of a table; activated by the plug-in that owns it.
class ActionCallback {
public:
    virtual ~ActionCallback() = default;
    virtual BOOL ExecuteAction(int id) = 0;
};

// One action of a table; its state and texts come from the table.
class ActionItem {
public:
    ActionItem(ActionTable& table, ActionDescription description);
    ActionItem(const ActionItem&) = delete;
    ActionItem& operator=(const ActionItem&) = delete;

    int GetId() const { return m_desc.id; }
    const ActionDescription& Description() const { return m_desc; }
    int GetIconIndex() const { return m_desc.iconIndex; }
    const std::string& GetImageListName() const;
    ActionTable& GetTable() const { return m_table; }

    std::string GetButtonText() const;
    std::string GetMenuText() const;
    std::string GetDescriptionText() const;
    const std::string& GetCategoryText() const { return m_desc.category; }

    bool IsChecked() const;
    bool IsItemVisible() const;
    bool IsEnabled() const;

    // Runs the action through the table's callback; false when the action is
    // disabled or hidden, or no callback is active.
    bool ExecuteAction();

private:
    ActionTable& m_table;
    ActionDescription m_desc;
};

class ActionTable {
public:
    ActionTable(ActionTableId id, ActionContextId contextId, std::string name, HINSTANCE module,
                const std::vector<ActionDescription>& actions, std::string imageListName = {});
    virtual ~ActionTable() = default;
    ActionTable(const ActionTable&) = delete;
    ActionTable& operator=(const ActionTable&) = delete;

    ActionTableId GetId() const { return m_id; }
    ActionContextId GetContextId() const { return m_contextId; }
    const std::string& GetName() const { return m_name; }
    HINSTANCE GetModule() const { return m_module; }
    const std::string& GetImageListName() const { return m_imageListName; }

    int Count() const { return static_cast<int>(m_items.size()); }
    ActionItem* GetAction(int index) const;  // null out of range
    ActionItem* GetActionById(int id) const;  // null when not in the table

    void SetCallback(ActionCallback* callback) { m_callback = callback; }
    ActionCallback* GetCallback() const { return m_callback; }

    // State and texts by action id; a text override answers true and fills
    // text, false keeps the description's short name or description.
    virtual BOOL IsChecked(int id);
    virtual BOOL IsItemVisible(int id);
    virtual BOOL IsEnabled(int id);
    virtual BOOL GetButtonText(int id, std::string& text);
    virtual BOOL GetMenuText(int id, std::string& text);
    virtual BOOL GetDescriptionText(int id, std::string& text);

private:
    ActionTableId m_id;
    ActionContextId m_contextId;
    std::string m_name;
    HINSTANCE m_module;
    std::string m_imageListName;
    std::vector<std::unique_ptr<ActionItem>> m_items;
    ActionCallback* m_callback = nullptr;
};
