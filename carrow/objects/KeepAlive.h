// A reference held for the length of one operation, so that a target that
// re-points the nodes showing it is not deleted half-way by the last node
// letting go. Destroying the holder releases the reference, which deletes
// the target when nothing else holds it.
#pragma once

#include "host/Hold.h"
#include "host/ReferenceMaker.h"
#include "host/ReferenceTarget.h"

// The reference is not undo history, so the hold does not see it.
class KeepAlive : public ReferenceMaker {
public:
    explicit KeepAlive(ReferenceTarget* target)
    {
        theHold.Suspend();
        ReplaceReference(0, target);
        theHold.Resume();
    }
    ~KeepAlive() override
    {
        theHold.Suspend();
        DeleteAllRefsFromMe();
        theHold.Resume();
    }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;
    int NumRefs() override { return 1; }
    RefTargetHandle GetReference(int i) override { return i == 0 ? m_target : nullptr; }

protected:
    void SetReference(int i, RefTargetHandle rtarg) override
    {
        if (i == 0)
            m_target = rtarg;
    }

private:
    ReferenceTarget* m_target = nullptr;
};

