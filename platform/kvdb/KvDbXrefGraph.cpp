/*
 * Keeps a directed graph of non-owned nodes, with each edge stored twice: in the source's m_out
 * and in the target's m_in. Nodes have to be added before edges can join them, and edges are made
 * and removed in pairs so that the two lists always mirror each other. The cycle search walks only
 * m_out and leaves its result in a flag on the nodes, which stays as it is until the next search
 * or until the node is taken out.
 */
#include "kvdb/KvDbXrefGraph.h"

#include <algorithm>
#include <unordered_map>

KvDbXrefGraphNode::KvDbXrefGraphNode(const char16_t* name, KvDbObjectId btrId, KvDbDatabase* database,
                                     KvDb::XrefStatus status)
    : m_name(name ? name : u""), m_btrId(btrId), m_database(database), m_status(status)
{
}

// Nodes may already be gone when the graph goes (the graph does not own
// them), so they are not touched here; callers take nodes out with delNode.
KvDbXrefGraph::~KvDbXrefGraph() = default;

bool KvDbXrefGraph::contains(const KvDbXrefGraphNode* node) const
{
    return node && std::find(m_nodes.begin(), m_nodes.end(), node) != m_nodes.end();
}

bool KvDbXrefGraph::addNode(KvDbXrefGraphNode* node)
{
    if (!node)
        return false;
    if (!contains(node))
        m_nodes.push_back(node);
    return true;
}

// A node may be given an edge to itself; it then stands in both of its own lists, and the cycle
// search reports it.
bool KvDbXrefGraph::addEdge(KvDbXrefGraphNode* from, KvDbXrefGraphNode* to)
{
    if (!contains(from) || !contains(to))
        return false;
    if (std::find(from->m_out.begin(), from->m_out.end(), to) == from->m_out.end()) {
        from->m_out.push_back(to);
        to->m_in.push_back(from);
    }
    return true;
}

bool KvDbXrefGraph::breakCycleEdge(KvDbXrefGraphNode* from, KvDbXrefGraphNode* to)
{
    if (!from || !to)
        return false;
    auto it = std::find(from->m_out.begin(), from->m_out.end(), to);
    if (it == from->m_out.end())
        return false;
    from->m_out.erase(it);
    // The find result is erased unchecked: addEdge writes both lists together, so an entry in
    // m_out guarantees its partner in m_in.
    to->m_in.erase(std::find(to->m_in.begin(), to->m_in.end(), from));
    return true;
}

bool KvDbXrefGraph::delNode(KvDbXrefGraphNode* node)
{
    auto it = std::find(m_nodes.begin(), m_nodes.end(), node);
    if (it == m_nodes.end())
        return false;
    // Each loop runs over a copy because breakCycleEdge erases from the very list being walked. An
    // edge from the node to itself goes in the first loop, before m_in is copied. The iterator
    // into m_nodes stays valid, as neither loop changes that vector.
    for (KvDbXrefGraphNode* o : std::vector<KvDbXrefGraphNode*>(node->m_out))
        breakCycleEdge(node, o);
    for (KvDbXrefGraphNode* i : std::vector<KvDbXrefGraphNode*>(node->m_in))
        breakCycleEdge(i, node);
    node->m_onCycle = false;
    m_nodes.erase(it);
    return true;
}

KvDbXrefGraphNode* KvDbXrefGraph::xrefNode(const char16_t* name) const
{
    if (!name)
        return nullptr;
    for (KvDbXrefGraphNode* n : m_nodes)
        if (n->m_name == name)
            return n;
    return nullptr;
}

KvDbXrefGraphNode* KvDbXrefGraph::xrefNode(const KvDbDatabase* db) const
{
    for (KvDbXrefGraphNode* n : m_nodes)
        if (n->m_database == db && db)
            return n;
    return nullptr;
}

bool KvDbXrefGraph::findCycles(KvDbXrefGraphNode* start)
{
    // Iterative depth-first search; a back edge closes a cycle, and every
    // node on the stack from its target up lies on it.
    for (KvDbXrefGraphNode* n : m_nodes)
        n->m_onCycle = false;
    std::unordered_map<KvDbXrefGraphNode*, int> state; // 1 on the stack, 2 done
    bool found = false;
    // next is the index of the outgoing edge to try when the search comes back to this node.
    struct Frame { KvDbXrefGraphNode* node; std::size_t next; };
    auto visit = [&](KvDbXrefGraphNode* root) {
        std::vector<Frame> stack{{root, 0}};
        state[root] = 1;
        while (!stack.empty()) {
            // This reference dies if push_back reallocates the stack, so the edge index is
            // advanced first and nothing uses f after the push.
            Frame& f = stack.back();
            if (f.next >= f.node->m_out.size()) {
                state[f.node] = 2;
                stack.pop_back();
                continue;
            }
            KvDbXrefGraphNode* to = f.node->m_out[f.next++];
            int s = state[to];
            if (s == 1) {
                found = true;
                for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                    it->node->m_onCycle = true;
                    if (it->node == to)
                        break;
                }
            } else if (s == 0) {
                state[to] = 1;
                stack.push_back({to, 0});
            }
        }
    };
    // A start node outside the graph gives false, with the old flags already cleared.
    if (start) {
        if (contains(start))
            visit(start);
    } else {
        for (KvDbXrefGraphNode* n : m_nodes)
            if (state[n] == 0)
                visit(n);
    }
    return found;
}
