// The host's bookkeeping behind ReferenceMaker and ReferenceTarget: which
// makers are alive, the one path every reference change takes, the restore
// object that records a change, and the deferred deletion of targets that
// restore objects still mention. Private to platform/host.
#pragma once

#include "host/Hold.h"
#include "host/ReferenceTarget.h"

#include <cstdint>
#include <vector>

// A maker pointer with the serial it had when it was taken, so a walk can
// tell whether it still points at that maker.
struct MakerHandle {
    ReferenceMaker* maker = nullptr;
    std::uint64_t serial = 0;
    // The count of makers freed when the handle was taken: while it has not
    // moved, the maker is alive without asking the registry.
    std::uint64_t freedBefore = 0;
    bool Alive() const;
};

class ReferenceSystem {
public:
    static std::uint64_t Register(ReferenceMaker* maker);
    static void Unregister(ReferenceMaker* maker);
    static bool IsAlive(const ReferenceMaker* maker, std::uint64_t serial);
    // Whether a maker is alive at this address (perhaps another than before).
    static bool IsRegistered(const ReferenceMaker* maker);
    static MakerHandle Handle(ReferenceMaker* maker);
    // Moves whenever a maker is freed or a link is cut; a walk that saw it
    // unchanged knows every maker and link it listed is still there.
    static std::uint64_t FreedCount();
    static std::uint64_t CutCount();

    // The one path of every reference change. record: put a restore object
    // when theHold is holding and not suspended. delOld: delete the old
    // target when this was its last real reference.
    static RefResult Change(ReferenceMaker* maker, int which, ReferenceTarget* target, bool delOld, bool record);

    // Restore objects keep the targets they mention from being freed.
    static void Keep(ReferenceMaker* maker);
    static void Unkeep(const MakerHandle& handle);
    static void MaybeAutoDelete(ReferenceTarget* target);

    // Frees a graph that the scene loader made but could not finish: the
    // links of its members are cut (their SetReference sees null), targets
    // outside the graph that lose their last real reference are deleted as
    // usual, and then each member is freed with DeleteThis.
    static void FreeGraph(const std::vector<ReferenceTarget*>& members);
    // Deletes the members that no maker references and that are not in
    // `keep`; members in `keep` are not deleted either when an orphan that
    // referenced them goes (the loader's plain pointers may name them).
    static void DeleteOrphans(const std::vector<ReferenceTarget*>& members,
                              const std::vector<ReferenceTarget*>& keep);

    static void LinkRaw(ReferenceMaker* maker, int which, ReferenceTarget* target);
    static ReferenceTarget* UnlinkRaw(ReferenceMaker* maker, int which);
};

// Records one reference change; undo puts the old target back, redo the new.
class RefChangeRestore : public RestoreObj {
public:
    RefChangeRestore(ReferenceMaker* maker, int which, ReferenceTarget* oldTarget, ReferenceTarget* newTarget);
    ~RefChangeRestore() override;
    void Restore(int isUndo) override;
    void Redo() override;
    int Size() override { return static_cast<int>(sizeof(*this)); }
    CStr Description() override;

private:
    void Set(const MakerHandle& to);
    MakerHandle m_maker;
    int m_which;
    MakerHandle m_old;
    MakerHandle m_new;
};
