#include "host/ActionTable.h"

ActionItem::ActionItem(ActionTable& table, ActionDescription description)
    : m_table(table), m_desc(std::move(description))
{}

const std::string& ActionItem::GetImageListName() const
{
    return m_table.GetImageListName();
}

std::string ActionItem::GetButtonText() const
{
    std::string text;
    return m_table.GetButtonText(m_desc.id, text) ? text : m_desc.shortName;
}

std::string ActionItem::GetMenuText() const
{
    std::string text;
    return m_table.GetMenuText(m_desc.id, text) ? text : m_desc.shortName;
}

std::string ActionItem::GetDescriptionText() const
{
    std::string text;
    return m_table.GetDescriptionText(m_desc.id, text) ? text : m_desc.description;
}

bool ActionItem::IsChecked() const
{
    return m_table.IsChecked(m_desc.id) != FALSE;
}

bool ActionItem::IsItemVisible() const
{
    return m_table.IsItemVisible(m_desc.id) != FALSE;
}

bool ActionItem::IsEnabled() const
{
    return m_table.IsEnabled(m_desc.id) != FALSE;
}

bool ActionItem::ExecuteAction()
{
    ActionCallback* callback = m_table.GetCallback();
    if (!callback || !IsItemVisible() || !IsEnabled())
        return false;
    try {
        return callback->ExecuteAction(m_desc.id) != FALSE;
    } catch (...) {
        // No exception crosses into the host's menu handling.
        return false;
    }
}

ActionTable::ActionTable(ActionTableId id, ActionContextId contextId, std::string name, HINSTANCE module,
                         const std::vector<ActionDescription>& actions, std::string imageListName)
    : m_id(id), m_contextId(contextId), m_name(std::move(name)), m_module(module),
      m_imageListName(std::move(imageListName))
{
    for (const ActionDescription& d : actions) {
        if (!GetActionById(d.id))
            m_items.push_back(std::make_unique<ActionItem>(*this, d));
    }
}

ActionItem* ActionTable::GetAction(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

ActionItem* ActionTable::GetActionById(int id) const
{
    for (const auto& item : m_items)
        if (item->GetId() == id)
            return item.get();
    return nullptr;
}

BOOL ActionTable::IsChecked(int)
{
    return FALSE;
}

BOOL ActionTable::IsItemVisible(int)
{
    return TRUE;
}

BOOL ActionTable::IsEnabled(int)
{
    return TRUE;
}

BOOL ActionTable::GetButtonText(int, std::string&)
{
    return FALSE;
}

BOOL ActionTable::GetMenuText(int, std::string&)
{
    return FALSE;
}

BOOL ActionTable::GetDescriptionText(int, std::string&)
{
    return FALSE;
}
