// Host stand-in: the action manager, which keeps the action tables that
// plug-ins hand to the host and runs their actions by table and action id
// (two tables may share a name, never an id).
#pragma once

#include "host/ActionTable.h"

#include <memory>
#include <mutex>
#include <vector>

class IActionManager {
public:
    IActionManager() = default;
    IActionManager(const IActionManager&) = delete;
    IActionManager& operator=(const IActionManager&) = delete;

    // Takes ownership. A null table or one whose id is taken is refused
    // (and deleted): false.
    bool RegisterActionTable(ActionTable* table);
    // Deletes the table (its module is being unloaded); false when unknown.
    bool RemoveActionTable(ActionTableId id);
    int NumActionTables() const;
    ActionTable* GetTable(int index) const;
    ActionTable* FindTable(ActionTableId id) const;
    // Makes callback the runner of the table's actions; false without table.
    bool ActivateActionTable(ActionCallback* callback, ActionTableId id);
    bool DeactivateActionTable(ActionCallback* callback, ActionTableId id);
    // False when the table or action is unknown, or the action refuses.
    bool ExecuteAction(ActionTableId tableId, int actionId);
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<ActionTable>> m_tables;
};

IActionManager* GetActionManager();
