// Host stand-in: a scope in which the host records nothing: the undo hold
// and the macro recorder are suspended from construction until Resume or
// the end of the scope.
#pragma once

#include "win/WinTypes.h"

class SuspendAll {
public:
    explicit SuspendAll(BOOL holdSuspend = TRUE, BOOL macroRecorder = TRUE);
    ~SuspendAll();
    SuspendAll(const SuspendAll&) = delete;
    SuspendAll& operator=(const SuspendAll&) = delete;

    void Resume();

private:
    bool m_hold;
    bool m_macro;
};
