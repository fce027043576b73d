// A pair of restore objects put around a change whose references the host
// undoes itself: the start record puts the old state back after undo, the
// end record the new state after redo. Private to platform/host.
#pragma once

#include "host/Hold.h"

class BracketRestore : public RestoreObj {
public:
    explicit BracketRestore(bool start) : m_start(start) {}
    void Restore(int) override
    {
        if (m_start)
            Apply();
    }
    void Redo() override
    {
        if (!m_start)
            Apply();
    }

protected:
    virtual void Apply() = 0;

private:
    bool m_start;
};
