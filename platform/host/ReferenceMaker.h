// Host stand-in: an object that holds references to reference targets.
//
// The host keeps the links: a maker changes a reference only through
// ReplaceReference (or DeleteReference, DeleteAllRefsFromMe), which updates
// the target's dependent list, calls the maker's own SetReference to store the
// pointer, records the change on theHold while it is holding and not
// suspended (so Cancel and undo put it back), and deletes the old target when
// that was its last real reference. A maker whose reference is only weak
// answers false from IsRealDependency: it is told when the target goes
// (REFMSG_TARGET_DELETED) but does not keep it alive.
//
// SetReference is the maker's storage hook and records nothing: the host
// calls it with null when a target is deleted, while loading a scene, and
// while undoing. Not thread-safe: one thread changes a graph at a time.
#pragma once

#include "host/Animatable.h"
#include "host/IOResult.h"
#include "host/Interval.h"
#include "host/RefMessages.h"

#include <cstdint>
#include <vector>

class ISave;
class ILoad;
class DependentEnumProc;

class ReferenceMaker : public Animatable {
public:
    ReferenceMaker();
    ~ReferenceMaker() override;

    virtual int NumRefs() { return 0; }
    virtual RefTargetHandle GetReference(int i);

    // Handled messages answer REF_SUCCEED (or REF_STOP to end the message
    // here). hTarget is the target that sent the message.
    virtual RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget,
                                       PartID& partID, RefMessage message);

    virtual BOOL IsRealDependency(ReferenceTarget* rtarg);

    // Scene-file blocks of the maker's own data. References are saved and
    // restored by the host, after Load, through SetReference at the index
    // that RemapRefOnLoad answers for the saved index.
    virtual IOResult Save(ISave* isave);
    virtual IOResult Load(ILoad* iload);
    virtual int RemapRefOnLoad(int iref) { return iref; }

    // Makes reference `which` point to `newTarget` (may be null). With
    // delOld, the old target is deleted when this was its last real
    // reference. REF_FAIL for a negative index.
    RefResult ReplaceReference(int which, RefTargetHandle newTarget, BOOL delOld = TRUE);
    RefResult DeleteReference(int which);
    // Drops every reference this maker holds.
    RefResult DeleteAllRefsFromMe();
    // DeleteAllRefsFromMe, and for a target also every reference to it.
    virtual RefResult DeleteAllRefs();

    // Calls proc for this maker, then (for a target) for its dependents and
    // theirs, depth first in the order in which they started to reference.
    // Each maker is visited once; makers deleted but kept for undo
    // (A_IS_DELETED) are passed over. Answers true when proc halted the walk.
    bool DoEnumDependents(DependentEnumProc* proc);

    // The target the host has linked at index `which` (its own record of the
    // link, which SetReference cannot bypass); null when none.
    RefTargetHandle HostReference(int which) const;
    // The indices this maker references `target` at, ascending.
    std::vector<int> ReferenceIndicesOf(const ReferenceTarget* target) const;

    virtual bool IsRefTarget() { return false; }

    // Passes the enumeration on to every referenced target, each target once
    // per outermost call even when it is reached along several paths.
    void EnumAuxFiles(AssetEnumCallback& assetEnum, DWORD flags) override;

protected:
    virtual void SetReference(int i, RefTargetHandle rtarg);

private:
    friend class ReferenceTarget;
    friend class RefChangeRestore;
    friend class ReferenceSystem;
    struct Link {
        int index;
        ReferenceTarget* target;
    };
    std::vector<Link> m_links;  // sorted by index
    std::uint64_t m_serial;     // tells a live maker from a new one at a freed address
};

// A walker over dependents (ReferenceMaker::DoEnumDependents). proc answers
// DEP_ENUM_CONTINUE, DEP_ENUM_SKIP or DEP_ENUM_HALT.
class DependentEnumProc {
public:
    virtual ~DependentEnumProc() = default;
    virtual int proc(ReferenceMaker* rmaker) = 0;
};
