// Host stand-in: an object that makers reference; it knows its dependents,
// notifies them, enumerates them, is deleted when its last real reference
// goes, and clones itself through a RemapDir.
//
// Deletion (DeleteMe): the dependents hear REFMSG_TARGET_DELETED, then every
// reference to the target is cleared (the makers see SetReference(i, null)),
// then the target drops its own references, then it is freed with
// DeleteThis. A dependent may drop references, or be deleted, while it is
// being notified: the host re-checks each dependent before it calls it.
// While a restore object on theHold or on the undo stack still mentions the
// target, freeing waits (the target is flagged A_IS_DELETED) until the last
// such restore object is discarded; if undo gives the target a real reference
// again it lives on. A target whose last real reference went inside a hold
// waits the same way, keeping its own references so that undo and redo find
// it whole; it is only deleted (and its weak dependents told) when the
// restore objects go.
#pragma once

#include "host/DependentList.h"
#include "host/ReferenceMaker.h"

#include <cstdint>
#include <vector>

class RemapDir;

class ReferenceTarget : public ReferenceMaker {
public:
    ReferenceTarget();
    ~ReferenceTarget() override;

    bool IsRefTarget() override { return true; }

    // Sends `message` to every dependent in order (those of super class
    // `sclass` only, unless NOTIFY_ALL; a dependent deleted but kept for undo
    // only hears REFMSG_TARGET_DELETED). With propagate, a dependent that
    // does not answer REF_STOP passes the message on to its own dependents.
    RefResult NotifyDependents(const Interval& changeInt, PartID partID, RefMessage message,
                               SClass_ID sclass = NOTIFY_ALL, BOOL propagate = TRUE);

    // The makers that reference this target, in the order they began to.
    std::vector<ReferenceMaker*> Dependents() const;
    int NumDependents() const { return static_cast<int>(m_dependents.Size()); }
    // Whether the maker still has a link to this target, looking through
    // the shorter of the two lists (the scene root links to every top node).
    bool IsLinkedFrom(const ReferenceMaker* maker) const;
    bool HasRealDependents();

    // Deletes the target as described above.
    void DeleteMe();
    // Drops every reference to this target (recorded on theHold like any
    // reference change). Deletes nothing.
    RefResult DeleteAllRefsToMe();
    RefResult DeleteAllRefs() override;

    // Called after a maker dropped or replaced its reference to this target
    // (not when undo or redo replays the change, and not while the target
    // is being deleted); the maker no longer counts among the dependents.
    virtual void RefDeleted() {}

    // Answers a new object that copies this one; references are copied
    // through remap.CloneRef so shared targets stay shared. Null: the class
    // cannot be cloned. An override ends with BaseClone(this, copy, remap).
    virtual ReferenceTarget* Clone(RemapDir& remap);
    // Host part of a clone: app data and the remap entry.
    virtual void BaseClone(ReferenceTarget* from, ReferenceTarget* to, RemapDir& remap);

private:
    friend class ReferenceMaker;
    friend class RefChangeRestore;
    friend class ReferenceSystem;
    DependentList m_dependents;
    int m_heldByRestore = 0;  // restore objects that mention this target
    bool m_deleting = false;
    std::vector<RefMessage> m_sending;  // messages this target is sending now
};

// Maps originals to their copies during one clone operation, so that a target
// reached twice is cloned once.
class RemapDir {
public:
    RemapDir() = default;
    virtual ~RemapDir() = default;
    RemapDir(const RemapDir&) = delete;
    RemapDir& operator=(const RemapDir&) = delete;

    // The copy of `oldTarget`, cloning it on first request; null stays null.
    // A target that cannot be cloned answers itself, so the copy shares it.
    virtual ReferenceTarget* CloneRef(ReferenceTarget* oldTarget);
    virtual ReferenceTarget* FindMapping(ReferenceTarget* from);
    virtual void AddEntry(ReferenceTarget* from, ReferenceTarget* to);

private:
    struct Entry {
        ReferenceTarget* from;
        ReferenceTarget* to;
    };
    std::vector<Entry> m_entries;
    std::vector<ReferenceTarget*> m_inProgress;
};

// Clones `target` and everything it references in one RemapDir.
ReferenceTarget* CloneRefHierarchy(ReferenceTarget* target);
