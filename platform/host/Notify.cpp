/*
 * Keeps one process-wide list of callbacks in registration order and calls those that match a
 * broadcast code. The list is touched only under its lock, while callbacks run from a copy with
 * the lock released. Ids link the copy back to the live list.
 */
#include "host/Notify.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

struct Registration {
    NOTIFYPROC proc;
    void* param;
    int code;
    // Tells a registration from a later one with the same three values. A callback that
    // unregisters and registers again during a broadcast gets a new id, so its old entry in the
    // copy no longer matches.
    std::uint64_t id;
};

struct NotifyList {
    std::mutex lock;
    std::vector<Registration> entries;
    std::uint64_t nextId = 1;

    bool Contains(std::uint64_t id)
    {
        std::lock_guard<std::mutex> guard(lock);
        return std::any_of(entries.begin(), entries.end(), [id](const Registration& r) { return r.id == id; });
    }
};

NotifyList& List()
{
    // Never deleted, so the list can still be used by destructors of static objects at program
    // exit.
    static NotifyList* list = new NotifyList;
    return *list;
}

}  // namespace

int RegisterNotification(NOTIFYPROC proc, void* param, int code)
{
    if (proc == nullptr)
        return 0;
    NotifyList& list = List();
    std::lock_guard<std::mutex> guard(list.lock);
    for (const Registration& r : list.entries) {
        if (r.proc == proc && r.param == param && r.code == code)
            return 0;
    }
    list.entries.push_back(Registration{proc, param, code, list.nextId++});
    return 1;
}

int UnRegisterNotification(NOTIFYPROC proc, void* param, int code)
{
    NotifyList& list = List();
    std::lock_guard<std::mutex> guard(list.lock);
    auto it = std::find_if(list.entries.begin(), list.entries.end(), [&](const Registration& r) {
        return r.proc == proc && r.param == param && r.code == code;
    });
    if (it == list.entries.end())
        return 0;
    list.entries.erase(it);
    return 1;
}

int UnRegisterNotification(NOTIFYPROC proc, void* param)
{
    NotifyList& list = List();
    std::lock_guard<std::mutex> guard(list.lock);
    const auto before = list.entries.size();
    list.entries.erase(std::remove_if(list.entries.begin(), list.entries.end(),
                                      [&](const Registration& r) { return r.proc == proc && r.param == param; }),
                       list.entries.end());
    return list.entries.size() != before ? 1 : 0;
}

void BroadcastNotification(int code)
{
    BroadcastNotification(code, nullptr);
}

void BroadcastNotification(int code, void* callParam)
{
    NotifyList& list = List();
    // The mutex is not recursive: a callback that registered or unregistered with the lock held
    // would block on it, and would change the vector being walked.
    std::vector<Registration> snapshot;
    {
        std::lock_guard<std::mutex> guard(list.lock);
        for (const Registration& r : list.entries) {
            if (r.code == code)
                snapshot.push_back(r);
        }
    }
    for (const Registration& r : snapshot) {
        // An earlier callback may have unregistered this one.
        if (!list.Contains(r.id))
            continue;
        // Made anew for each callback, so one that changes the struct does not affect the next;
        // what callParam points to is shared by all.
        NotifyInfo info;
        info.intcode = code;
        info.callParam = callParam;
        // One failing listener must not keep the others from hearing.
        try {
            r.proc(r.param, &info);
        } catch (...) {
        }
    }
}
