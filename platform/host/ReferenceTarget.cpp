#include "host/ReferenceTarget.h"

#include "host/ReferenceSystem.h"

#include <algorithm>
#include <iterator>

ReferenceTarget::ReferenceTarget() = default;

ReferenceTarget::~ReferenceTarget()
{
    ReferenceSystem::Unregister(this);
    // Freed while makers still reference it (not through DeleteMe): they are
    // told and their references cleared, so none keeps a dangling pointer.
    while (!m_dependents.Empty()) {
        ReferenceMaker* maker = m_dependents.Front();
        const MakerHandle handle = ReferenceSystem::Handle(maker);
        PartID part = PART_ALL;
        maker->NotifyRefChanged(FOREVER, this, part, REFMSG_TARGET_DELETED);
        if (handle.Alive()) {
            for (int which : maker->ReferenceIndicesOf(this)) {
                ReferenceSystem::UnlinkRaw(maker, which);
                maker->SetReference(which, nullptr);
            }
        }
        if (m_dependents.Front() == maker)
            m_dependents.Remove(maker);
    }
}

std::vector<ReferenceMaker*> ReferenceTarget::Dependents() const
{
    std::vector<ReferenceMaker*> makers;
    makers.reserve(m_dependents.Size());
    m_dependents.ForEach([&](const DependentList::Entry& d) { makers.push_back(d.maker); });
    return makers;
}

bool ReferenceTarget::IsLinkedFrom(const ReferenceMaker* maker) const
{
    if (maker->m_links.size() <= 16) {
        for (const ReferenceMaker::Link& l : maker->m_links) {
            if (l.target == this)
                return true;
        }
        return false;
    }
    return m_dependents.Contains(maker);
}

bool ReferenceTarget::HasRealDependents()
{
    return m_dependents.AnyOf([&](const DependentList::Entry& d) { return d.maker->IsRealDependency(this) != FALSE; });
}

RefResult ReferenceTarget::NotifyDependents(const Interval& changeInt, PartID partID, RefMessage message,
                                            SClass_ID sclass, BOOL propagate)
{
    // A reference loop would send the same message round for ever; another
    // message (a deletion while a change is sent) goes out as usual.
    if (std::find(m_sending.begin(), m_sending.end(), message) != m_sending.end())
        return REF_SUCCEED;
    const MakerHandle self = ReferenceSystem::Handle(this);
    m_sending.push_back(message);
    // Most targets have a dependent or two; those lists are kept off the heap.
    MakerHandle few[4];
    std::vector<MakerHandle> many;
    MakerHandle* deps = few;
    if (m_dependents.Size() > std::size(few)) {
        many.resize(m_dependents.Size());
        deps = many.data();
    }
    std::size_t count = 0;
    m_dependents.ForEach([&](const DependentList::Entry& d) { deps[count++] = ReferenceSystem::Handle(d.maker); });
    const std::uint64_t cuts = ReferenceSystem::CutCount();
    for (std::size_t i = 0; i < count; ++i) {
        const MakerHandle& d = deps[i];
        // A dependent may have dropped its references, or deleted this
        // target or another dependent, while an earlier one was notified.
        if (!self.Alive())
            return REF_SUCCEED;
        if (!d.Alive())
            continue;
        if (cuts != ReferenceSystem::CutCount() && !IsLinkedFrom(d.maker))
            continue;
        if (sclass != NOTIFY_ALL && d.maker->SuperClassID() != sclass)
            continue;
        // A maker deleted but kept for undo hears nothing but deletions.
        if (d.maker->TestAFlag(A_IS_DELETED) && message != REFMSG_TARGET_DELETED)
            continue;
        if (message == REFMSG_TEST_DEPENDENCY)
            d.maker->SetAFlag(A_DEPENDENCY_TEST);
        PartID part = partID;
        const RefResult r = d.maker->NotifyRefChanged(changeInt, this, part, message);
        if (propagate && r != REF_STOP && d.Alive() && d.maker->IsRefTarget())
            static_cast<ReferenceTarget*>(d.maker)->NotifyDependents(changeInt, part, message, sclass, propagate);
    }
    if (self.Alive())
        m_sending.erase(std::find(m_sending.begin(), m_sending.end(), message));
    return REF_SUCCEED;
}

RefResult ReferenceTarget::DeleteAllRefsToMe()
{
    const MakerHandle self = ReferenceSystem::Handle(this);
    while (self.Alive() && !m_dependents.Empty()) {
        ReferenceMaker* maker = m_dependents.Front();
        const std::vector<int> indices = maker->ReferenceIndicesOf(this);
        if (indices.empty()) {
            m_dependents.Remove(maker);
            continue;
        }
        ReferenceSystem::Change(maker, indices.front(), nullptr, false, true);
    }
    return REF_SUCCEED;
}

RefResult ReferenceTarget::DeleteAllRefs()
{
    DeleteAllRefsToMe();
    return DeleteAllRefsFromMe();
}

void ReferenceTarget::DeleteMe()
{
    if (m_deleting)
        return;
    const MakerHandle self = ReferenceSystem::Handle(this);
    m_deleting = true;
    NotifyDependents(FOREVER, PART_ALL, REFMSG_TARGET_DELETED, NOTIFY_ALL, FALSE);
    if (!self.Alive())
        return;
    DeleteAllRefsToMe();
    DeleteAllRefsFromMe();
    if (!self.Alive())
        return;
    m_deleting = false;
    SetAFlag(A_IS_DELETED);
    if (m_heldByRestore > 0)
        return;  // freed when the last restore object that mentions it goes
    if (!m_dependents.Empty()) {
        // Referenced again while it was being deleted: it stays.
        ClearAFlag(A_IS_DELETED);
        return;
    }
    DeleteThis();
}

ReferenceTarget* ReferenceTarget::Clone(RemapDir&)
{
    return nullptr;
}

void ReferenceTarget::BaseClone(ReferenceTarget* from, ReferenceTarget* to, RemapDir& remap)
{
    if (from == nullptr || to == nullptr)
        return;
    to->CopyAppDataFrom(*from);
    remap.AddEntry(from, to);
}

ReferenceTarget* RemapDir::CloneRef(ReferenceTarget* oldTarget)
{
    if (oldTarget == nullptr)
        return nullptr;
    if (ReferenceTarget* done = FindMapping(oldTarget))
        return done;
    // A target reached again while it is being cloned (a loop) is shared.
    if (std::find(m_inProgress.begin(), m_inProgress.end(), oldTarget) != m_inProgress.end())
        return oldTarget;
    m_inProgress.push_back(oldTarget);
    ReferenceTarget* copy = oldTarget->Clone(*this);
    m_inProgress.pop_back();
    if (copy == nullptr)
        return oldTarget;
    AddEntry(oldTarget, copy);
    return copy;
}

ReferenceTarget* RemapDir::FindMapping(ReferenceTarget* from)
{
    for (const Entry& e : m_entries) {
        if (e.from == from)
            return e.to;
    }
    return nullptr;
}

void RemapDir::AddEntry(ReferenceTarget* from, ReferenceTarget* to)
{
    for (Entry& e : m_entries) {
        if (e.from == from) {
            e.to = to;
            return;
        }
    }
    m_entries.push_back(Entry{from, to});
}

ReferenceTarget* CloneRefHierarchy(ReferenceTarget* target)
{
    RemapDir remap;
    return remap.CloneRef(target);
}
