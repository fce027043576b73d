// Finds the scene nodes that show one object by walking its dependents.
// Compound objects that hold the object, object-table records and
// modifiers end the walk along their branch (their nodes show something
// else); a node that is taken ends the walk along its own branch.
#pragma once

#include "host/INode.h"
#include "host/ReferenceMaker.h"

class NodeCollector : public DependentEnumProc {
public:
    enum Mode { kLinkNodes = 1, kOtherNodes = 2, kAllNodes = 3 };

    NodeCollector(ReferenceMaker* start, int mode) : m_start(start), m_mode(mode) {}
    // Only nodes whose parent node is in `parents` are taken.
    void SetParents(const INodeTab* parents) { m_parents = parents; }
    // Walks and answers the nodes found, each once.
    const INodeTab& Collect();

    int proc(ReferenceMaker* rmaker) override;

private:
    ReferenceMaker* m_start;
    int m_mode;
    const INodeTab* m_parents = nullptr;
    INodeTab m_nodes;
};

// Appends to out the nodes of `add` that out lacks; answers the count of out.
int AppendUniqueNodes(INodeTab& out, const INodeTab& add);
bool ContainsNode(const INodeTab& tab, INode* node);
