/*
 * Keeps every reference link in two matching places, the maker's sorted link list and the target's
 * dependent list, and replays changes for undo and redo. Change checks and records a reference
 * change, swaps the links, has the maker store the pointer and then settles whether the old target
 * goes. RefChangeRestore feeds the same function with recording off, and its holds on targets turn
 * a deletion into a flag until the last record is dropped. Two global counters, for makers freed
 * and links cut, let walks elsewhere skip costlier checks while nothing has moved.
 */
#include "host/ReferenceSystem.h"

#include "host/AddressTable.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace {

// Never destroyed: restore objects and late destructors may ask it while
// the library's statics are being torn down.
struct Registry {
    std::mutex lock;
    AddressTable<std::uint64_t> alive;  // the live makers and their serials
    // Serials start at 1 because 0 marks a handle without a live maker.
    std::uint64_t next = 1;
};

Registry& GetRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

std::atomic<std::uint64_t> g_freed{0};
std::atomic<std::uint64_t> g_cuts{0};

}  // namespace

bool MakerHandle::Alive() const
{
    // Must come before the counter test: a handle taken from a maker after Unregister has serial 0
    // but a current freedBefore, so the shortcut below would call it alive.
    if (maker == nullptr || serial == 0)
        return false;
    return freedBefore == g_freed.load(std::memory_order_acquire) || ReferenceSystem::IsAlive(maker, serial);
}

std::uint64_t ReferenceSystem::FreedCount()
{
    return g_freed.load(std::memory_order_acquire);
}

std::uint64_t ReferenceSystem::CutCount()
{
    return g_cuts.load(std::memory_order_acquire);
}

std::uint64_t ReferenceSystem::Register(ReferenceMaker* maker)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    const std::uint64_t serial = r.next++;
    (void)r.alive.Set(maker, serial);
    return serial;
}

void ReferenceSystem::Unregister(ReferenceMaker* maker)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.alive.Erase(maker);
    // A handle taken while the maker is being torn down must not count it
    // as alive.
    maker->m_serial = 0;
    // Destroying a target moves this by two, since both its destructor and the ReferenceMaker one
    // unregister; readers only compare for equality.
    g_freed.fetch_add(1, std::memory_order_acq_rel);
}

bool ReferenceSystem::IsAlive(const ReferenceMaker* maker, std::uint64_t serial)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    const std::uint64_t* known = r.alive.Find(maker);
    // A reused address is told apart by its serial: if a maker with serial 7 is freed and serial
    // 12 is registered at the same address, a handle holding 7 is refused.
    return serial != 0 && known != nullptr && *known == serial;
}

bool ReferenceSystem::IsRegistered(const ReferenceMaker* maker)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.alive.Find(maker) != nullptr;
}

MakerHandle ReferenceSystem::Handle(ReferenceMaker* maker)
{
    MakerHandle h;
    if (maker == nullptr)
        return h;
    h.freedBefore = g_freed.load(std::memory_order_acquire);
    h.maker = maker;
    h.serial = maker->m_serial;
    return h;
}

// The index must have no link yet, as lower_bound would put a second entry in front of the first;
// Change unlinks before it calls this. With links at 0, 2 and 5, index 3 goes in before 5. A null
// target gets no entry, so an empty reference is simply absent from the list.
void ReferenceSystem::LinkRaw(ReferenceMaker* maker, int which, ReferenceTarget* target)
{
    if (target == nullptr)
        return;
    auto& links = maker->m_links;
    auto it = std::lower_bound(links.begin(), links.end(), which,
                               [](const ReferenceMaker::Link& l, int w) { return l.index < w; });
    links.insert(it, ReferenceMaker::Link{which, target});
    target->m_dependents.Add(maker);
}

// Leaves SetReference to the caller, because the ReferenceMaker destructor also comes here when
// the derived part is gone. Answers null when nothing is linked at the index, and then the cut
// counter stays put.
ReferenceTarget* ReferenceSystem::UnlinkRaw(ReferenceMaker* maker, int which)
{
    auto& links = maker->m_links;
    auto it = std::lower_bound(links.begin(), links.end(), which,
                               [](const ReferenceMaker::Link& l, int w) { return l.index < w; });
    if (it == links.end() || it->index != which)
        return nullptr;
    ReferenceTarget* target = it->target;
    links.erase(it);
    g_cuts.fetch_add(1, std::memory_order_acq_rel);
    target->m_dependents.Release(maker);
    return target;
}

RefResult ReferenceSystem::Change(ReferenceMaker* maker, int which, ReferenceTarget* target, bool delOld, bool record)
{
    if (maker == nullptr || which < 0)
        return REF_FAIL;
    ReferenceTarget* old = maker->HostReference(which);
    if (old == target)
        return REF_SUCCEED;
    // Asked before the links and the maker's stored pointer change, while the maker can still
    // recognise the old target.
    const bool oldWasReal = old != nullptr && maker->IsRealDependency(old);
    // The restore object raises m_heldByRestore on the old target, so it has to exist before
    // MaybeAutoDelete runs below; otherwise the target would be freed and undo would have nothing
    // to put back.
    if (record && theHold.Holding() && !theHold.IsSuspended())
        theHold.Put(new RefChangeRestore(maker, which, old, target));
    UnlinkRaw(maker, which);
    LinkRaw(maker, which, target);
    maker->SetReference(which, target);
    if (old != nullptr && record && !old->m_deleting) {
        // RefDeleted is an override point that may end up freeing the old target, so the pointer
        // is dropped if its handle has died.
        const MakerHandle oldHandle = Handle(old);
        old->RefDeleted();
        if (!oldHandle.Alive())
            old = nullptr;
    }
    // A target that was only waiting for its records to go is in use again, as when undo restores
    // it; a weak reference does not revive it.
    if (target != nullptr && target->TestAFlag(A_IS_DELETED) && !target->m_deleting
        && maker->IsRealDependency(target))
        target->ClearAFlag(A_IS_DELETED);
    if (old != nullptr && delOld && oldWasReal && !old->HasRealDependents())
        MaybeAutoDelete(old);
    return REF_SUCCEED;
}

void ReferenceSystem::Keep(ReferenceMaker* maker)
{
    if (maker != nullptr && maker->IsRefTarget())
        ++static_cast<ReferenceTarget*>(maker)->m_heldByRestore;
}

void ReferenceSystem::Unkeep(const MakerHandle& handle)
{
    if (!handle.Alive() || !handle.maker->IsRefTarget())
        return;
    auto* target = static_cast<ReferenceTarget*>(handle.maker);
    // With two records on a flagged target, the first Unkeep leaves a count of 1 and returns; the
    // second reaches 0 and decides between reviving and deleting it.
    if (target->m_heldByRestore > 0)
        --target->m_heldByRestore;
    if (target->m_heldByRestore > 0 || !target->TestAFlag(A_IS_DELETED) || target->m_deleting)
        return;
    if (target->HasRealDependents()) {
        target->ClearAFlag(A_IS_DELETED);
        return;
    }
    // The last record that could bring the target back is gone.
    theHold.Suspend();
    // DeleteMe clears references through recorded changes; without the suspension, an open hold
    // would get new records that keep this target again.
    target->DeleteMe();
    theHold.Resume();
}

// Does not look at the dependents itself: callers first make sure that no real one is left.
void ReferenceSystem::MaybeAutoDelete(ReferenceTarget* target)
{
    if (target == nullptr || target->m_deleting)
        return;
    if (target->m_heldByRestore > 0) {
        target->SetAFlag(A_IS_DELETED);
        return;
    }
    target->DeleteMe();
}

void ReferenceSystem::FreeGraph(const std::vector<ReferenceTarget*>& members)
{
    // Members count as being deleted already, so cutting one member's link
    // to another does not delete that one a second time.
    std::vector<MakerHandle> handles;
    for (ReferenceTarget* t : members) {
        handles.push_back(Handle(t));
        t->m_deleting = true;
    }
    for (const MakerHandle& h : handles) {
        if (!h.Alive())
            continue;
        ReferenceMaker* maker = h.maker;
        // Reads the list's end anew on each pass, since SetReference and the deletions below can
        // change it.
        while (!maker->m_links.empty()) {
            const int which = maker->m_links.back().index;
            ReferenceTarget* target = UnlinkRaw(maker, which);
            maker->SetReference(which, nullptr);
            if (target != nullptr && !target->HasRealDependents())
                MaybeAutoDelete(target);
        }
    }
    // Starts only after the members' links are cut, so freeing one member does not notify another
    // through an old link.
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        if (!it->Alive())
            continue;
        auto* target = static_cast<ReferenceTarget*>(it->maker);
        target->m_deleting = false;
        target->SetAFlag(A_IS_DELETED);
        target->DeleteThis();
    }
}

void ReferenceSystem::DeleteOrphans(const std::vector<ReferenceTarget*>& members,
                                    const std::vector<ReferenceTarget*>& keep)
{
    std::vector<MakerHandle> kept;
    for (ReferenceTarget* t : keep) {
        // Skipping targets already marked means that the last loop resets only marks set here, and
        // a target listed twice is handled once. The mark makes both MaybeAutoDelete and DeleteMe
        // leave the target alone.
        if (t != nullptr && !t->m_deleting) {
            kept.push_back(Handle(t));
            t->m_deleting = true;
        }
    }
    std::vector<MakerHandle> handles;
    for (ReferenceTarget* t : members)
        handles.push_back(Handle(t));
    for (const MakerHandle& h : handles) {
        // Deleting one may have deleted others it referenced.
        if (!h.Alive())
            continue;
        auto* t = static_cast<ReferenceTarget*>(h.maker);
        // Weak dependents count too. If A alone references B, B is passed over here and goes with
        // A when that was its last real reference; two members that reference each other both
        // stay.
        if (t->m_deleting || t->NumDependents() > 0)
            continue;
        t->DeleteMe();
    }
    for (const MakerHandle& h : kept) {
        if (h.Alive())
            static_cast<ReferenceTarget*>(h.maker)->m_deleting = false;
    }
}

RefChangeRestore::RefChangeRestore(ReferenceMaker* maker, int which, ReferenceTarget* oldTarget,
                                   ReferenceTarget* newTarget)
    : m_maker(ReferenceSystem::Handle(maker)),
      m_which(which),
      m_old(ReferenceSystem::Handle(oldTarget)),
      m_new(ReferenceSystem::Handle(newTarget))
{
    // Has an effect only when the maker is itself a target; a plain maker can be freed while this
    // record exists, and Set then does nothing.
    ReferenceSystem::Keep(maker);
    ReferenceSystem::Keep(oldTarget);
    ReferenceSystem::Keep(newTarget);
}

RefChangeRestore::~RefChangeRestore()
{
    ReferenceSystem::Unkeep(m_new);
    ReferenceSystem::Unkeep(m_old);
    ReferenceSystem::Unkeep(m_maker);
}

void RefChangeRestore::Set(const MakerHandle& to)
{
    if (!m_maker.Alive())
        return;
    ReferenceTarget* target = nullptr;
    // A null maker means the reference was empty on that side, so null is written; a handle whose
    // target has died leaves the reference as it is.
    if (to.maker != nullptr) {
        if (!to.Alive())
            return;
        target = static_cast<ReferenceTarget*>(to.maker);
    }
    // Replays without recording, but with deletion on: undo that takes away the new target's last
    // real reference only flags it, because this record still holds it for Redo.
    ReferenceSystem::Change(m_maker.maker, m_which, target, true, false);
}

void RefChangeRestore::Restore(int)
{
    Set(m_old);
}

void RefChangeRestore::Redo()
{
    Set(m_new);
}

CStr RefChangeRestore::Description()
{
    return CStr("Reference change");
}
