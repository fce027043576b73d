// The set of geometry ids an object keeps (the ids the geometry sink makes
// for captured pieces): each id once, listed through a cached table of
// pointers into the set that is rebuilt on demand after every change.
#pragma once

#include "host/CStr.h"
#include "host/IOResult.h"
#include "host/Tab.h"
#include "win/WinTypes.h"

#include <string>
#include <unordered_set>

class ILoad;
class ISave;

class UniqueIdSet {
public:
    UniqueIdSet() = default;
    // A copy lists its own members, never the original's.
    UniqueIdSet(const UniqueIdSet& o) : m_ids(o.m_ids) {}
    UniqueIdSet& operator=(const UniqueIdSet& o)
    {
        if (this != &o) {
            m_ids = o.m_ids;
            m_tab.ZeroCount();
        }
        return *this;
    }

    // False when the id was present already (the set is unchanged).
    bool Insert(const CStr& id);
    void Clear();
    int Count() const { return static_cast<int>(m_ids.size()); }
    bool Contains(const CStr& id) const;
    // The ids in the set's own order; the pointers live until the next change.
    Tab<const CStr*> GetTab();

    // One `itemChunk` chunk per id, holding the id as a text string; the
    // first failing write ends the save with its result.
    [[nodiscard]] IOResult Save(ISave* isave, USHORT itemChunk) const;
    // Reads the `itemChunk` chunks of the current level into the set (other
    // chunks are passed over); IO_ERROR for a broken one.
    [[nodiscard]] IOResult Load(ILoad* iload, USHORT itemChunk);

private:
    struct Hash {
        std::size_t operator()(const CStr& s) const { return std::hash<std::string>()(std::string(s.data())); }
    };
    std::unordered_set<CStr, Hash> m_ids;
    Tab<const CStr*> m_tab;
};
