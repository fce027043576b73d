/*
 * Stores nodes per block entry in a list that only grows, so the parent index an item keeps stays
 * right. The registry owns the entries by category and name.
 */
#include "host/DynamicBlocks.h"

void DynamicBlockEntry::AddNode(INode* node, bool flag)
{
    // A node already held, even as a child, is not added again, and its first flag stands.
    if (node == nullptr || IndexOfNode(node, flag) >= 0)
        return;
    Item item;
    item.node = node;
    item.flagA = flag;
    m_items.push_back(item);
}

int DynamicBlockEntry::IndexOfNode(INode* node, bool) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].node == node)
            return static_cast<int>(i);
    return -1;
}

bool DynamicBlockEntry::AddChild(int index, INode* child, const std::string& name, bool flagA, bool flagB)
{
    if (child == nullptr || index < 0 || index >= static_cast<int>(m_items.size()))
        return false;
    Item item;
    item.node = child;
    item.parent = index;
    item.name = name;
    item.flagA = flagA;
    item.flagB = flagB;
    // Children are not checked for repeats; IndexOfNode then gives the first match.
    m_items.push_back(item);
    return true;
}

IDynamicBlockRegistry::IDynamicBlockRegistry()
    : FPStaticInterface(DYNAMIC_BLOCK_REGISTRY_INTERFACE, "DynamicBlockRegistry", 0)
{}

DynamicBlockEntry* IDynamicBlockRegistry::FindEntry(const std::string& category, const std::string& name)
{
    // Uses find because operator[] would insert an empty entry.
    const auto it = m_entries.find({category, name});
    return it != m_entries.end() ? it->second.get() : nullptr;
}

DynamicBlockEntry* IDynamicBlockRegistry::AddEntry(const std::string& category, const std::string& name)
{
    // The entry lives on the heap, so its address holds until Clear.
    std::unique_ptr<DynamicBlockEntry>& entry = m_entries[{category, name}];
    if (!entry)
        entry = std::make_unique<DynamicBlockEntry>();
    return entry.get();
}
