// Drawing-library stand-in: the graph of external references of an import.
// Nodes stand for drawings (a host drawing and the drawings it references);
// an edge p -> k says that p references k. The graph does not own its nodes:
// whoever made a node deletes it after taking it out of the graph.
#pragma once

#include "kvdb/KvDb.h"
#include "kvdb/KvDbObjectId.h"

#include <string>
#include <vector>

class KvDbDatabase;

class KvDbXrefGraphNode {
public:
    KvDbXrefGraphNode(const char16_t* name = u"", KvDbObjectId btrId = {}, KvDbDatabase* database = nullptr,
                      KvDb::XrefStatus status = KvDb::kXrfResolved);
    KvDbXrefGraphNode(const KvDbXrefGraphNode&) = delete;
    KvDbXrefGraphNode& operator=(const KvDbXrefGraphNode&) = delete;
    virtual ~KvDbXrefGraphNode() = default;

    const char16_t* name() const { return m_name.c_str(); }
    KvDbObjectId btrId() const { return m_btrId; }
    KvDbDatabase* database() const { return m_database; }
    KvDb::XrefStatus xrefStatus() const { return m_status; }
    void setName(const char16_t* name) { m_name = name ? name : u""; }
    void setBtrId(KvDbObjectId id) { m_btrId = id; }
    void setDatabase(KvDbDatabase* db) { m_database = db; }
    void setXrefStatus(KvDb::XrefStatus status) { m_status = status; }

    int numOut() const { return static_cast<int>(m_out.size()); }
    int numIn() const { return static_cast<int>(m_in.size()); }
    KvDbXrefGraphNode* out(int i) const { return i >= 0 && i < numOut() ? m_out[i] : nullptr; }
    KvDbXrefGraphNode* in(int i) const { return i >= 0 && i < numIn() ? m_in[i] : nullptr; }
    // Set by the last cycle search: the node lies on a cycle.
    bool isCycleNode() const { return m_onCycle; }

private:
    friend class KvDbXrefGraph;
    std::u16string m_name;
    KvDbObjectId m_btrId;
    KvDbDatabase* m_database;
    KvDb::XrefStatus m_status;
    std::vector<KvDbXrefGraphNode*> m_out, m_in;
    bool m_onCycle = false;
};

class KvDbXrefGraph {
public:
    KvDbXrefGraph() = default;
    KvDbXrefGraph(const KvDbXrefGraph&) = delete;
    KvDbXrefGraph& operator=(const KvDbXrefGraph&) = delete;
    // Forgets its nodes without touching them; deletes none.
    virtual ~KvDbXrefGraph();

    // Adds a node (once; adding it again does nothing). Null is refused.
    bool addNode(KvDbXrefGraphNode* node);
    // Adds the edge from -> to; both must be in the graph. A repeated edge is kept once.
    bool addEdge(KvDbXrefGraphNode* from, KvDbXrefGraphNode* to);
    // Removes the edge from -> to when there is one.
    bool breakCycleEdge(KvDbXrefGraphNode* from, KvDbXrefGraphNode* to);
    // Takes a node and its edges out of the graph; the node itself is not deleted.
    bool delNode(KvDbXrefGraphNode* node);
    bool delNode(int index) { return delNode(node(index)); }

    int numNodes() const { return static_cast<int>(m_nodes.size()); }
    bool isEmpty() const { return m_nodes.empty(); }
    KvDbXrefGraphNode* node(int index) const
    {
        return index >= 0 && index < numNodes() ? m_nodes[index] : nullptr;
    }
    KvDbXrefGraphNode* hostDwg() const { return node(0); }
    KvDbXrefGraphNode* xrefNode(const char16_t* name) const;
    KvDbXrefGraphNode* xrefNode(const KvDbDatabase* db) const;
    bool contains(const KvDbXrefGraphNode* node) const;

    // Whether the graph (or, with a start node, the part reachable from it)
    // holds a cycle; marks the nodes that lie on one.
    bool findCycles(KvDbXrefGraphNode* start = nullptr);

private:
    std::vector<KvDbXrefGraphNode*> m_nodes;
};
