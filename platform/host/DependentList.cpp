/*
 * Keeps live makers and blanked slots in one vector, and finds a maker by scanning while the list
 * is short or through a hash index once it passes kIndexFrom entries. Release and Remove both end
 * in Blank, which leaves a hole so the order stands, and Blank calls Sweep when the holes outweigh
 * the live entries or none is left. A position from Find is good only until the next Blank, since
 * a sweep moves entries.
 */
#include "host/DependentList.h"

std::size_t DependentList::Find(const ReferenceMaker* maker) const
{
    // Blanked entries hold null, so a search for null would match one of them.
    if (maker == nullptr)
        return kNone;
    if (!m_index.empty() || m_entries.size() > kIndexFrom) {
        auto it = m_index.find(maker);
        return it == m_index.end() ? kNone : it->second;
    }
    for (std::size_t i = m_first; i < m_entries.size(); ++i) {
        if (m_entries[i].maker == maker)
            return i;
    }
    return kNone;
}

void DependentList::Add(ReferenceMaker* maker)
{
    const std::size_t i = Find(maker);
    if (i != kNone) {
        ++m_entries[i].count;
        return;
    }
    m_entries.push_back(Entry{maker, 1});
    ++m_live;
    if (!m_index.empty()) {
        m_index.emplace(maker, m_entries.size() - 1);
    } else if (m_entries.size() > kIndexFrom) {
        for (std::size_t k = 0; k < m_entries.size(); ++k) {
            if (m_entries[k].maker != nullptr)
                m_index.emplace(m_entries[k].maker, k);
        }
    }
}

void DependentList::Release(const ReferenceMaker* maker)
{
    const std::size_t i = Find(maker);
    if (i != kNone && --m_entries[i].count <= 0)
        Blank(i);
}

void DependentList::Remove(const ReferenceMaker* maker)
{
    const std::size_t i = Find(maker);
    if (i != kNone)
        Blank(i);
}

ReferenceMaker* DependentList::Front() const
{
    for (std::size_t i = m_first; i < m_entries.size(); ++i) {
        if (m_entries[i].maker != nullptr)
            return m_entries[i].maker;
    }
    return nullptr;
}

void DependentList::Blank(std::size_t i)
{
    // The index key is read from the entry, so this must come before the pointer is nulled.
    if (!m_index.empty())
        m_index.erase(m_entries[i].maker);
    m_entries[i].maker = nullptr;
    --m_live;
    while (m_first < m_entries.size() && m_entries[m_first].maker == nullptr)
        ++m_first;
    const std::size_t blanks = m_entries.size() - m_live;
    // With 40 entries, 20 departures leave 20 blanks and 20 live, and nothing moves; one more
    // makes it 21 against 19 and sweeps.
    if (m_live == 0 || (blanks > kIndexFrom && blanks > m_live))
        Sweep();
}

void DependentList::Sweep()
{
    std::size_t next = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].maker != nullptr)
            m_entries[next++] = m_entries[i];
    }
    m_entries.resize(next);
    m_first = 0;
    m_index.clear();
    if (m_entries.size() > kIndexFrom) {
        for (std::size_t k = 0; k < m_entries.size(); ++k)
            m_index.emplace(m_entries[k].maker, k);
    }
}
