#pragma once
// Walks the dependents of one object (DoEnumDependents) for the linked
// composites that hold it directly or through plain wrappers. The walk does
// not go past a composite, an object-table record or a scene node: what
// depends on those is not part of the object.

#include "host/ReferenceMaker.h"
#include "host/Tab.h"

class LinkComposite;

class CompositeParentFinder : public DependentEnumProc {
public:
    explicit CompositeParentFinder(ReferenceMaker* object) : m_object(object) {}
    CompositeParentFinder(const CompositeParentFinder&) = delete;
    CompositeParentFinder& operator=(const CompositeParentFinder&) = delete;

    int proc(ReferenceMaker* rmaker) override;
    // In the order found, each once.
    const Tab<LinkComposite*>& Composites() const { return m_composites; }

private:
    ReferenceMaker* m_object;
    Tab<LinkComposite*> m_composites;
};
