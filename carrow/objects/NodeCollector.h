// Finds the scene nodes that show one object by walking its dependents.
// Compound objects that hold the object, object-table records and
// modifiers end the walk along their branch (their nodes show something
// else); a node that is taken ends the walk along its own branch.
#pragma once

#include "host/INode.h"
#include "host/ReferenceMaker.h"

#include <unordered_set>

class NodeCollector : public DependentEnumProc {
public:
    virtual ~NodeCollector() = default;
    enum Mode { kLinkNodes = 1, kOtherNodes = 2, kAllNodes = 3 };

    NodeCollector(ReferenceMaker* start, int mode) : m_start(start), m_mode(mode) {}
    // Only nodes whose parent node is in `parents` are taken.
    void SetParents(const INodeTab* parents) { m_parents = parents; }
    // Walks and answers the nodes found, each once.
    const INodeTab& Collect();

    int proc(ReferenceMaker* rmaker) override;

protected:
    // Asked after each node taken: true ends the walk there.
    virtual bool Enough(INode*) { return false; }

private:
    bool HasWantedParent(INode* node) const;

    ReferenceMaker* m_start;
    int m_mode;
    const INodeTab* m_parents = nullptr;
    std::unordered_set<INode*> m_parentSet;  // of m_parents, when it is long
    INodeTab m_nodes;
    std::unordered_set<INode*> m_taken;
};

// While one lives, the table it names is searched through a set: a
// collection of every node of a large drawing into one table stays linear.
// The outermost scope for a table builds the set; inner ones for the same
// table share it. A table changed other than through the helpers below is
// noticed by its count and indexed again.
class UniqueNodeTable {
public:
    explicit UniqueNodeTable(INodeTab& tab);
    ~UniqueNodeTable();
    UniqueNodeTable(const UniqueNodeTable&) = delete;
    UniqueNodeTable& operator=(const UniqueNodeTable&) = delete;

    // The scope that indexes `tab`, or null.
    static UniqueNodeTable* For(const INodeTab& tab);
    bool Contains(INode* node);
    void Added(INode* node) { m_nodes.insert(node); }

private:
    INodeTab* m_tab = nullptr;  // null: an inner scope of a table already indexed
    UniqueNodeTable* m_outer = nullptr;
    std::unordered_set<INode*> m_nodes;
};

// Appends to out the nodes of `add` that out lacks; answers the count of out.
int AppendUniqueNodes(INodeTab& out, const INodeTab& add);
// Appends one node unless out has it; answers whether it was appended.
bool AppendUniqueNode(INodeTab& out, INode* node);
bool ContainsNode(const INodeTab& tab, INode* node);
