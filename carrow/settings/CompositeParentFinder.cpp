#include "settings/CompositeParentFinder.h"

#include "grouping/QeObjectTableRecord.h"
#include "host/SuperClassIds.h"
#include "objects/LinkComposite.h"

int CompositeParentFinder::proc(ReferenceMaker* rmaker)
{
    if (rmaker == nullptr)
        return DEP_ENUM_SKIP;
    if (rmaker == m_object)
        return DEP_ENUM_CONTINUE;
    if (rmaker->ClassID() == kQeObjectTableRecordClassId || rmaker->SuperClassID() == BASENODE_CLASS_ID)
        return DEP_ENUM_SKIP;
    if (rmaker->ClassID() == LINK_COMPOSITE_CLASS_ID) {
        if (auto* composite = dynamic_cast<LinkComposite*>(rmaker)) {
            bool known = false;
            for (LinkComposite* held : m_composites)
                known = known || held == composite;
            if (!known)
                m_composites.Append(1, &composite);
        }
        return DEP_ENUM_SKIP;
    }
    return DEP_ENUM_CONTINUE;
}
