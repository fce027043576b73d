/*
 * Walks the dependents of one object to gather the nodes that show it, and keeps node tables free
 * of duplicates. Collect empties its results and starts the walk; proc then decides at each maker
 * whether the walk goes on, skips the branch or halts. The append and contains helpers look for a
 * live UniqueNodeTable on their table and ask its set, or scan the table when there is none. The
 * scopes form one linked list per thread, from t_innermost outwards.
 */
#include "objects/NodeCollector.h"

#include "grouping/SortKey.h"

#include "host/Object.h"
#include "host/RefMessages.h"
#include "host/SimpleComposite.h"

namespace {

// The object-table record's class: its dependents are tables, not nodes.
const Class_ID kObjectTableRecordClassId(0x14aa0325, 0x520f00f1);

}  // namespace

namespace {

thread_local UniqueNodeTable* t_innermost = nullptr;

}  // namespace

UniqueNodeTable::UniqueNodeTable(INodeTab& tab)
{
    // An inner scope of an indexed table returns here with m_tab null: it does not join the list,
    // and its destructor leaves t_innermost alone.
    if (For(tab) != nullptr)
        return;
    m_tab = &tab;
    m_outer = t_innermost;
    t_innermost = this;
    for (int i = 0; i < tab.Count(); ++i)
        m_nodes.insert(tab[i]);
}

UniqueNodeTable::~UniqueNodeTable()
{
    // Scopes have to end in the reverse order of their making, as block locals do, because each
    // puts back the head it found.
    if (m_tab != nullptr)
        t_innermost = m_outer;
}

UniqueNodeTable* UniqueNodeTable::For(const INodeTab& tab)
{
    for (UniqueNodeTable* s = t_innermost; s != nullptr; s = s->m_outer)
        if (s->m_tab == &tab)
            return s;
    return nullptr;
}

bool UniqueNodeTable::Contains(INode* node)
{
    // The count check relies on the table holding each node once.
    if (m_nodes.size() != static_cast<std::size_t>(m_tab->Count())) {
        m_nodes.clear();
        for (int i = 0; i < m_tab->Count(); ++i)
            m_nodes.insert((*m_tab)[i]);
    }
    return m_nodes.count(node) != 0;
}

bool ContainsNode(const INodeTab& tab, INode* node)
{
    if (UniqueNodeTable* scope = UniqueNodeTable::For(tab))
        return scope->Contains(node);
    for (int i = 0; i < tab.Count(); ++i)
        if (tab[i] == node)
            return true;
    return false;
}

bool AppendUniqueNode(INodeTab& out, INode* node)
{
    if (node == nullptr)
        return false;
    UniqueNodeTable* scope = UniqueNodeTable::For(out);
    if (scope != nullptr ? scope->Contains(node) : ContainsNode(out, node))
        return false;
    out.Append(1, &node);
    if (scope != nullptr)
        scope->Added(node);
    return true;
}

int AppendUniqueNodes(INodeTab& out, const INodeTab& add)
{
    for (int i = 0; i < add.Count(); ++i)
        AppendUniqueNode(out, add[i]);
    return out.Count();
}

const INodeTab& NodeCollector::Collect()
{
    m_nodes.ZeroCount();
    m_taken.clear();
    m_parentSet.clear();
    // Above 16 parents a set replaces the linear scan; an empty set tells HasWantedParent to scan.
    if (m_parents != nullptr && m_parents->Count() > 16)
        for (int i = 0; i < m_parents->Count(); ++i)
            m_parentSet.insert((*m_parents)[i]);
    if (m_start != nullptr)
        m_start->DoEnumDependents(this);
    return m_nodes;
}

bool NodeCollector::HasWantedParent(INode* node) const
{
    if (m_parents == nullptr)
        return true;
    if (!m_parentSet.empty())
        return m_parentSet.count(node->GetParentNode()) != 0;
    for (int i = 0; i < m_parents->Count(); ++i)
        if ((*m_parents)[i] == node->GetParentNode())
            return true;
    return false;
}

int NodeCollector::proc(ReferenceMaker* rmaker)
{
    if (rmaker == m_start)
        return DEP_ENUM_CONTINUE;
    // Asked of every maker a walk reaches: by super class, not by a cast.
    INode* node = rmaker->SuperClassID() == BASENODE_CLASS_ID ? static_cast<INode*>(rmaker) : nullptr;
    if (node == nullptr) {
        const SClass_ID sid = rmaker->SuperClassID();
        const bool other = sid == OSM_CLASS_ID || sid == WSM_CLASS_ID ||
                           rmaker->ClassID() == kObjectTableRecordClassId ||
                           rmaker->GetInterface(I_COMPONENT) != nullptr;
        return other ? DEP_ENUM_SKIP : DEP_ENUM_CONTINUE;
    }
    const bool admitted = m_mode == kAllNodes ||
                          (SortKey::IsLinkNode(node) ? (m_mode & kLinkNodes) != 0 : (m_mode & kOtherNodes) != 0);
    // The insert comes last, so a node refused for its kind or parent is not marked as taken.
    if (admitted && HasWantedParent(node) && m_taken.insert(node).second) {
        m_nodes.Append(1, &node);
        if (Enough(node))
            return DEP_ENUM_HALT;
    }
    return DEP_ENUM_SKIP;
}
