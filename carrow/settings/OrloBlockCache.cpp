/*
 * Keeps nodes, excluded flags and marks in step by having Append and Remove change all three
 * tables at once. Update marks the nodes still in the link, drops the unmarked ones and clears the
 * marks again, so that the next update starts from zero. Exclude and Include go through Find,
 * whose -1 for an unknown node becomes a no-op in the range test of SetExcluded.
 */
#include "settings/OrloBlockCache.h"

#include "grouping/QeObjectTable.h"
#include "host/Interface.h"
#include "settings/ReloadNodeEnumerator.h"

OrloBlockCache::OrloBlockCache(const OrloBlockCache& other)
    : m_nodes(other.m_nodes), m_excluded(other.m_excluded), m_mark(other.m_mark)
{
}

OrloBlockCache& OrloBlockCache::operator=(const OrloBlockCache& other)
{
    // Without this test a self-assignment would empty the source before copying it.
    if (this == &other)
        return *this;
    m_nodes.ZeroCount();
    m_excluded.ZeroCount();
    m_mark.ZeroCount();
    for (int i = 0; i < other.Count(); ++i)
        Append(other.m_nodes[i], other.m_excluded[i], other.m_mark[i]);
    return *this;
}

void OrloBlockCache::Append(INode* node, BYTE excluded, BYTE mark)
{
    m_nodes.Append(1, &node);
    m_excluded.Append(1, &excluded);
    m_mark.Append(1, &mark);
}

void OrloBlockCache::Remove(int i)
{
    m_nodes.Delete(i, 1);
    m_excluded.Delete(i, 1);
    m_mark.Delete(i, 1);
}

void OrloBlockCache::Update(int mode, QeObjectTable* table)
{
    if (table == nullptr)
        return;
    ReloadNodeEnumerator collect;
    table->EnumObjectTable(&collect);
    const INodeTab& nodes = collect.Nodes();
    for (int i = 0; i < nodes.Count(); ++i) {
        INode* node = nodes[i];
        if (node == nullptr)
            continue;
        // A node met again through another record is found here, even if it was appended a moment
        // ago, so it gets one entry. With entries [A, B] and nodes B, C, B the table ends as [B,
        // C].
        const int at = Find(node);
        if (at >= 0)
            m_mark[at] |= kMarked;
        else
            Append(node, 0, kMarked);
    }
    // Runs backwards because Remove shifts the later entries down, and a forward walk would skip
    // one.
    for (int i = Count() - 1; i >= 0; --i) {
        if ((m_mark[i] & kMarked) != 0)
            m_mark[i] &= static_cast<BYTE>(~kMarked);
        else
            Remove(i);
    }
    if (mode != 1)
        return;
    // Mode 1 starts from all excluded; selected nodes foreign to the link stay out, since Include
    // ignores them.
    for (int i = 0; i < Count(); ++i)
        m_excluded[i] = 1;
    Interface* ip = GetCOREInterface();
    const int selected = ip->GetSelNodeCount();
    for (int i = 0; i < selected; ++i)
        Include(ip->GetSelNode(i));
}

INode* OrloBlockCache::NodeAt(int i) const
{
    if (i < 0 || i >= Count())
        return nullptr;
    return m_nodes[i];
}

bool OrloBlockCache::NodeName(int i, CStr& name) const
{
    INode* node = NodeAt(i);
    if (node == nullptr)
        return false;
    name = CStr(node->GetName());
    return true;
}

bool OrloBlockCache::IsExcluded(int i) const
{
    if (i < 0 || i >= Count())
        return false;
    return m_excluded[i] != 0;
}

void OrloBlockCache::SetExcluded(int i, int mode)
{
    if (i < 0 || i >= Count())
        return;
    if (mode == -1)
        m_excluded[i] = m_excluded[i] != 0 ? 0 : 1;
    else
        m_excluded[i] = mode == 1 ? 1 : 0;
}

int OrloBlockCache::Find(INode* node) const
{
    if (node == nullptr)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (m_nodes[i] == node)
            return i;
    return -1;
}

void OrloBlockCache::Exclude(INode* node)
{
    SetExcluded(Find(node), 1);
}

void OrloBlockCache::Include(INode* node)
{
    SetExcluded(Find(node), 0);
}
