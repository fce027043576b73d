// Private to platform/win: the objects behind HANDLE values, the one handle
// table they live in, and the one lock and condition that every wait uses.
//
// A handle is a slot index with a generation number, so a closed or reused
// handle is recognised as stale instead of reaching a freed object. Objects
// are shared: a call that looks a handle up keeps the object alive until it
// returns, even when another thread closes the handle meanwhile.
#pragma once

#include "win/WinTypes.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace winimpl {

enum class ObjectKind
{
    Event,
    Thread,
    ChangeNotification,
    FileMapping,
    File,
};

class KernelObject
{
public:
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject() = default;

    ObjectKind kind() const { return m_kind; }

    // Waitable objects answer these under WaitLock() only.
    virtual bool waitable() const { return false; }
    virtual bool signalledLocked() const { return false; }
    // A wait was satisfied by this object: an auto-reset event resets here.
    virtual void acquiredLocked() {}

protected:
    explicit KernelObject(ObjectKind kind) : m_kind(kind) {}

private:
    ObjectKind m_kind;
};

// The single lock under which every waitable object changes state, and the
// condition every waiter sleeps on. One lock makes wait-all atomic.
std::mutex& WaitLock();
std::condition_variable& WaitCondition();

// Signal changes call this after changing state under WaitLock().
inline void WakeWaiters()
{
    WaitCondition().notify_all();
}

HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
// Null when the handle is not open; sets ERROR_INVALID_HANDLE then.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
// Null with ERROR_INVALID_HANDLE when the handle is not open or is not of the kind.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle, ObjectKind kind);
// Removes the handle; the object dies with its last reference.
std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle);
std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle, ObjectKind kind);

template <class T>
std::shared_ptr<T> LookupAs(HANDLE handle, ObjectKind kind)
{
    return std::static_pointer_cast<T>(LookupHandle(handle, kind));
}

} // namespace winimpl
