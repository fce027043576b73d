// Small helpers of the grouping tests that make keys and scene nodes.
#pragma once

#include "grouping/DataPacket.h"
#include "grouping/LinkPropertyFilter.h"
#include "grouping/SortKey.h"

#include "host/INode.h"
#include "host/Interface.h"

#include <vector>

// Deletes the scene nodes a test made.
struct SceneNodes {
    ~SceneNodes()
    {
        for (INode* n : nodes)
            if (n != nullptr)
                GetCOREInterface()->DeleteNode(n, FALSE);
    }
    INode* Keep(INode* n)
    {
        nodes.push_back(n);
        return n;
    }
    std::vector<INode*> nodes;
};

// A key of the filter holding value (may be null).
inline SortKey* Key(LinkPropertyFilter* filter, DataPacket* value)
{
    SortKey* key = SortKey::NewKey(filter, nullptr, false);
    key->SetValue(value);
    return key;
}
