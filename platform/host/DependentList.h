// The makers that reference one target, in the order they began to, with
// how many of each maker's indices point there. A material or a layer can
// have every node of a large scene as a dependent, so a long list keeps an
// index by maker, and entries that leave are blanked and swept up later
// rather than closed up one by one. Private to platform/host.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

class ReferenceMaker;

class DependentList {
public:
    struct Entry {
        ReferenceMaker* maker;  // null: left, waiting for the sweep
        int count;
    };

    bool Empty() const { return m_live == 0; }
    std::size_t Size() const { return m_live; }

    // Counts one more index of `maker` pointing here.
    void Add(ReferenceMaker* maker);
    // Counts one index fewer; the maker leaves at none.
    void Release(const ReferenceMaker* maker);
    // The maker leaves, whatever its count.
    void Remove(const ReferenceMaker* maker);
    bool Contains(const ReferenceMaker* maker) const { return Find(maker) != kNone; }
    // The first maker, or null.
    ReferenceMaker* Front() const;

    template <class F>
    void ForEach(F&& f) const
    {
        for (std::size_t i = m_first; i < m_entries.size(); ++i) {
            if (m_entries[i].maker != nullptr)
                f(m_entries[i]);
        }
    }

    template <class F>
    bool AnyOf(F&& f) const
    {
        for (std::size_t i = m_first; i < m_entries.size(); ++i) {
            if (m_entries[i].maker != nullptr && f(m_entries[i]))
                return true;
        }
        return false;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kIndexFrom = 16;

    std::size_t Find(const ReferenceMaker* maker) const;
    void Blank(std::size_t i);
    void Sweep();

    std::vector<Entry> m_entries;
    std::size_t m_live = 0;
    std::size_t m_first = 0;  // no live entry before it
    std::unordered_map<const ReferenceMaker*, std::size_t> m_index;  // kept once the list is long
};
