#include "host/ReferenceMaker.h"

#include "host/AddressTable.h"
#include "host/ReferenceSystem.h"
#include "host/ReferenceTarget.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The targets an asset enumeration has reached; set by its outermost call.
thread_local std::unordered_set<ReferenceMaker*>* t_enumerated = nullptr;

}  // namespace

ReferenceMaker::ReferenceMaker() : m_serial(ReferenceSystem::Register(this)) {}

ReferenceMaker::~ReferenceMaker()
{
    ReferenceSystem::Unregister(this);
    // A maker freed while it still holds references lets go of them here;
    // the derived part is gone, so its SetReference is not called and every
    // link counts as real.
    while (!m_links.empty()) {
        const int which = m_links.back().index;
        ReferenceTarget* target = ReferenceSystem::UnlinkRaw(this, which);
        if (target != nullptr && !target->HasRealDependents())
            ReferenceSystem::MaybeAutoDelete(target);
    }
}

RefTargetHandle ReferenceMaker::GetReference(int)
{
    return nullptr;
}

void ReferenceMaker::SetReference(int, RefTargetHandle) {}

RefResult ReferenceMaker::NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage)
{
    return REF_SUCCEED;
}

BOOL ReferenceMaker::IsRealDependency(ReferenceTarget*)
{
    return TRUE;
}

IOResult ReferenceMaker::Save(ISave*)
{
    return IO_OK;
}

IOResult ReferenceMaker::Load(ILoad*)
{
    return IO_OK;
}

RefResult ReferenceMaker::ReplaceReference(int which, RefTargetHandle newTarget, BOOL delOld)
{
    return ReferenceSystem::Change(this, which, newTarget, delOld != FALSE, true);
}

RefResult ReferenceMaker::DeleteReference(int which)
{
    return ReplaceReference(which, nullptr, TRUE);
}

RefResult ReferenceMaker::DeleteAllRefsFromMe()
{
    // Each change may delete targets and with them other makers' links, so
    // the list is read afresh every time.
    const MakerHandle self = ReferenceSystem::Handle(this);
    while (self.Alive() && !m_links.empty()) {
        const int which = m_links.back().index;
        ReferenceSystem::Change(this, which, nullptr, true, true);
    }
    return REF_SUCCEED;
}

RefResult ReferenceMaker::DeleteAllRefs()
{
    return DeleteAllRefsFromMe();
}

void ReferenceMaker::EnumAuxFiles(AssetEnumCallback& assetEnum, DWORD flags)
{
    struct Scope {
        std::unordered_set<ReferenceMaker*> visited;
        bool outermost = t_enumerated == nullptr;
        explicit Scope(ReferenceMaker* self)
        {
            if (outermost) {
                t_enumerated = &visited;
                visited.insert(self);
            }
        }
        ~Scope()
        {
            if (outermost)
                t_enumerated = nullptr;
        }
    } scope(this);
    for (int i = 0; i < NumRefs(); ++i) {
        ReferenceTarget* t = GetReference(i);
        if (t != nullptr && t_enumerated->insert(t).second)
            t->EnumAuxFiles(assetEnum, flags);
    }
}

RefTargetHandle ReferenceMaker::HostReference(int which) const
{
    auto it = std::lower_bound(m_links.begin(), m_links.end(), which,
                               [](const Link& l, int w) { return l.index < w; });
    return it != m_links.end() && it->index == which ? it->target : nullptr;
}

std::vector<int> ReferenceMaker::ReferenceIndicesOf(const ReferenceTarget* target) const
{
    std::vector<int> indices;
    for (const Link& l : m_links) {
        if (l.target == target)
            indices.push_back(l.index);
    }
    return indices;
}

namespace {

// The makers one walk has reached.
using VisitedSet = AddressTable<bool>;

bool EnumFrom(ReferenceMaker* maker, DependentEnumProc* proc, VisitedSet& visited)
{
    if (!visited.Set(maker, true))
        return false;
    const int answer = proc->proc(maker);
    if (answer == DEP_ENUM_HALT)
        return true;
    if (answer == DEP_ENUM_SKIP || !maker->IsRefTarget())
        return false;
    auto* target = static_cast<ReferenceTarget*>(maker);
    const MakerHandle self = ReferenceSystem::Handle(target);
    // The list is read as plain pointers: a walk that stops early (a
    // collector that found its node) need not touch every dependent first.
    const std::vector<ReferenceMaker*> deps = target->Dependents();
    const std::uint64_t freed = ReferenceSystem::FreedCount();
    const std::uint64_t cuts = ReferenceSystem::CutCount();
    for (ReferenceMaker* d : deps) {
        // proc may have dropped references or deleted objects on the way:
        // once anything was freed, only a registered maker still linked
        // here is visited.
        if (!self.Alive())
            return false;
        const bool anyFreed = freed != ReferenceSystem::FreedCount();
        if (anyFreed && !ReferenceSystem::IsRegistered(d))
            continue;
        if ((anyFreed || cuts != ReferenceSystem::CutCount()) && !target->IsLinkedFrom(d))
            continue;
        // A maker deleted but kept for undo is not part of the scene.
        if (d->TestAFlag(A_IS_DELETED))
            continue;
        if (EnumFrom(d, proc, visited))
            return true;
    }
    return false;
}

}  // namespace

bool ReferenceMaker::DoEnumDependents(DependentEnumProc* proc)
{
    if (proc == nullptr)
        return false;
    VisitedSet visited;
    return EnumFrom(this, proc, visited);
}
