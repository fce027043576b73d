#include "objects/NodeCollector.h"

#include "grouping/SortKey.h"

#include "host/Object.h"
#include "host/RefMessages.h"
#include "host/SimpleComposite.h"

namespace {

// The object-table record's class: its dependents are tables, not nodes.
const Class_ID kObjectTableRecordClassId(0x14aa0325, 0x520f00f1);

}  // namespace

bool ContainsNode(const INodeTab& tab, INode* node)
{
    for (int i = 0; i < tab.Count(); ++i)
        if (tab[i] == node)
            return true;
    return false;
}

int AppendUniqueNodes(INodeTab& out, const INodeTab& add)
{
    for (int i = 0; i < add.Count(); ++i) {
        INode* node = add[i];
        if (node != nullptr && !ContainsNode(out, node))
            out.Append(1, &node);
    }
    return out.Count();
}

const INodeTab& NodeCollector::Collect()
{
    m_nodes.ZeroCount();
    if (m_start != nullptr)
        m_start->DoEnumDependents(this);
    return m_nodes;
}

int NodeCollector::proc(ReferenceMaker* rmaker)
{
    if (rmaker == m_start)
        return DEP_ENUM_CONTINUE;
    auto* node = dynamic_cast<INode*>(rmaker);
    if (node == nullptr) {
        const SClass_ID sid = rmaker->SuperClassID();
        const bool other = sid == OSM_CLASS_ID || sid == WSM_CLASS_ID ||
                           rmaker->ClassID() == kObjectTableRecordClassId ||
                           rmaker->GetInterface(I_COMPONENT) != nullptr;
        return other ? DEP_ENUM_SKIP : DEP_ENUM_CONTINUE;
    }
    const bool link = SortKey::IsLinkNode(node);
    const bool admitted = link ? (m_mode & kLinkNodes) != 0 : (m_mode & kOtherNodes) != 0;
    if (admitted && (m_parents == nullptr || ContainsNode(*m_parents, node->GetParentNode())) &&
        !ContainsNode(m_nodes, node))
        m_nodes.Append(1, &node);
    return DEP_ENUM_SKIP;
}
