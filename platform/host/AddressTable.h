// A table keyed by object address, open-addressed (linear probing, deletion
// by shifting entries back): for bookkeeping that every object made or
// reached passes through, where a node-based map would allocate for each.
// Private to platform/host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <class V>
class AddressTable {
public:
    // The value stored for `key`, or null.
    V* Find(const void* key)
    {
        if (m_slots.empty())
            return nullptr;
        for (std::size_t i = Home(key); m_slots[i].key != nullptr; i = Next(i))
            if (m_slots[i].key == key)
                return &m_slots[i].value;
        return nullptr;
    }
    // Stores `value` for `key`; answers whether the key was new.
    bool Set(const void* key, V value)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            Grow();
        std::size_t i = Home(key);
        while (m_slots[i].key != nullptr && m_slots[i].key != key)
            i = Next(i);
        const bool added = m_slots[i].key == nullptr;
        if (added)
            ++m_count;
        m_slots[i] = Slot{key, value};
        return added;
    }
    void Erase(const void* key)
    {
        if (m_slots.empty())
            return;
        std::size_t i = Home(key);
        while (m_slots[i].key != key) {
            if (m_slots[i].key == nullptr)
                return;
            i = Next(i);
        }
        // Later entries of the run move back into the hole unless their home
        // lies between the hole and them.
        for (std::size_t j = Next(i); m_slots[j].key != nullptr; j = Next(j)) {
            const std::size_t home = Home(m_slots[j].key);
            const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (!between) {
                m_slots[i] = m_slots[j];
                i = j;
            }
        }
        m_slots[i] = Slot{};
        --m_count;
    }

private:
    struct Slot {
        const void* key = nullptr;
        V value{};
    };
    std::size_t Home(const void* key) const
    {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>(((bits >> 4) * 0x9e3779b97f4a7c15ull) >> 20) & (m_slots.size() - 1);
    }
    std::size_t Next(std::size_t i) const { return (i + 1) & (m_slots.size() - 1); }
    void Grow()
    {
        std::vector<Slot> old(m_slots.empty() ? 32 : m_slots.size() * 2);
        old.swap(m_slots);
        m_count = 0;
        for (const Slot& s : old)
            if (s.key != nullptr)
                Set(s.key, s.value);
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};
