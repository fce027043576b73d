#pragma once
// The one process-wide lock of the roads that open drawings or change linked
// objects (attach, reload, detach, bind, file name change, and a dynamic
// reload on a file-watch thread), so that a dynamic reload never overlaps
// another road. It is recursive: a road may run inside another on the same
// thread (an attach's import opening the drawing, a reload from a
// notification).

class DynamicReloadGuard {
public:
    DynamicReloadGuard();
    ~DynamicReloadGuard();
    DynamicReloadGuard(const DynamicReloadGuard&) = delete;
    DynamicReloadGuard& operator=(const DynamicReloadGuard&) = delete;
};

// Non-blocking form for tests and watch threads that prefer to skip a
// change: true when the lock was taken (and must be left with
// LeaveDynamicReloadLock).
bool TryEnterDynamicReloadLock();
void LeaveDynamicReloadLock();
