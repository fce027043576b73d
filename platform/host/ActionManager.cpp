#include "host/ActionManager.h"

bool IActionManager::RegisterActionTable(ActionTable* table)
{
    std::unique_ptr<ActionTable> owned(table);
    if (!owned)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& t : m_tables)
        if (t->GetId() == owned->GetId())
            return false;
    m_tables.push_back(std::move(owned));
    return true;
}

bool IActionManager::RemoveActionTable(ActionTableId id)
{
    std::unique_ptr<ActionTable> removed;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto it = m_tables.begin(); it != m_tables.end(); ++it) {
            if ((*it)->GetId() == id) {
                removed = std::move(*it);
                m_tables.erase(it);
                break;
            }
        }
    }
    return removed != nullptr;
}

int IActionManager::NumActionTables() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_tables.size());
}

ActionTable* IActionManager::GetTable(int index) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (index < 0 || index >= static_cast<int>(m_tables.size()))
        return nullptr;
    return m_tables[static_cast<size_t>(index)].get();
}

ActionTable* IActionManager::FindTable(ActionTableId id) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& t : m_tables)
        if (t->GetId() == id)
            return t.get();
    return nullptr;
}

bool IActionManager::ActivateActionTable(ActionCallback* callback, ActionTableId id)
{
    ActionTable* table = FindTable(id);
    if (!table)
        return false;
    table->SetCallback(callback);
    return true;
}

bool IActionManager::DeactivateActionTable(ActionCallback* callback, ActionTableId id)
{
    ActionTable* table = FindTable(id);
    if (!table || table->GetCallback() != callback)
        return false;
    table->SetCallback(nullptr);
    return true;
}

bool IActionManager::ExecuteAction(ActionTableId tableId, int actionId)
{
    ActionTable* table = FindTable(tableId);
    if (!table)
        return false;
    ActionItem* item = table->GetActionById(actionId);
    return item && item->ExecuteAction();
}

void IActionManager::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_tables.clear();
}

IActionManager* GetActionManager()
{
    static IActionManager manager;
    return &manager;
}
