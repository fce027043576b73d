#include "link/DynamicReloadLock.h"

#include "win/WinThread.h"

namespace {

// Made on first use and never freed: watch threads may still leave it while
// the module's statics are being destroyed.
CRITICAL_SECTION& DynamicReloadLock()
{
    static CRITICAL_SECTION* lock = [] {
        auto* cs = new CRITICAL_SECTION;
        InitializeCriticalSection(cs);
        return cs;
    }();
    return *lock;
}

}  // namespace

DynamicReloadGuard::DynamicReloadGuard()
{
    EnterCriticalSection(&DynamicReloadLock());
}

DynamicReloadGuard::~DynamicReloadGuard()
{
    LeaveCriticalSection(&DynamicReloadLock());
}

bool TryEnterDynamicReloadLock()
{
    return TryEnterCriticalSection(&DynamicReloadLock()) != FALSE;
}

void LeaveDynamicReloadLock()
{
    LeaveCriticalSection(&DynamicReloadLock());
}
