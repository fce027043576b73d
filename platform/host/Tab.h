// Host stand-in: Tab<T>, the host's growable array. Indices and counts are
// int, as the host gives them. Operations with an index or a count outside
// the table do nothing and answer what they did (-1 or 0) instead of writing
// out of bounds; operator[] asserts, since an index there is the caller's.
#pragma once

#include <algorithm>
#include <cassert>
#include <type_traits>
#include <vector>

template <class T>
class Tab {
    static_assert(!std::is_same_v<T, bool>, "Tab keeps addressable items; use BitArray for flags");

public:
    // qsort-style comparator: negative, zero or positive.
    using CompareFnc = int (*)(const void* a, const void* b);

    Tab() = default;

    int Count() const { return static_cast<int>(m_items.size()); }
    bool empty() const { return m_items.empty(); }

    // Clears the table; the storage is kept for reuse.
    void ZeroCount() { m_items.clear(); }

    // Sets the number of items; new items are value-initialised (zero for the
    // plain types the host keeps). A negative count is refused.
    int SetCount(int n, bool resize = true)
    {
        if (n < 0)
            return Count();
        m_items.resize(static_cast<std::size_t>(n));
        if (resize && m_items.capacity() > m_items.size() * 2)
            m_items.shrink_to_fit();
        return Count();
    }

    // Reserves room for n items; never drops items.
    int Resize(int n)
    {
        if (n > Count())
            m_items.reserve(static_cast<std::size_t>(n));
        return 1;
    }
    void Shrink() { m_items.shrink_to_fit(); }
    int Capacity() const { return static_cast<int>(m_items.capacity()); }

    // Appends num items copied from el (value-initialised ones when el is
    // null) and reserves allocExtra more. Answers the index of the first new
    // item, or -1 when num is negative.
    int Append(int num, const T* el, int allocExtra = 0)
    {
        if (num < 0)
            return -1;
        const int at = Count();
        if (allocExtra > 0)
            m_items.reserve(m_items.size() + static_cast<std::size_t>(num) + static_cast<std::size_t>(allocExtra));
        if (el)
            m_items.insert(m_items.end(), el, el + num);
        else
            m_items.resize(m_items.size() + static_cast<std::size_t>(num));
        return at;
    }

    // Inserts num items at index at (0..Count()). Answers at, or -1 when the
    // place or the count is out of range.
    int Insert(int at, int num, const T* el)
    {
        if (at < 0 || at > Count() || num < 0)
            return -1;
        if (el)
            m_items.insert(m_items.begin() + at, el, el + num);
        else
            m_items.insert(m_items.begin() + at, static_cast<std::size_t>(num), T{});
        return at;
    }

    // Deletes num items from start; a range running past the end is cut at
    // the end. Answers the new count.
    int Delete(int start, int num)
    {
        if (start < 0 || start >= Count() || num <= 0)
            return Count();
        const int n = std::min(num, Count() - start);
        m_items.erase(m_items.begin() + start, m_items.begin() + start + n);
        return Count();
    }

    T* Addr(int i)
    {
        if (i < 0 || i >= Count())
            return nullptr;
        return &m_items[static_cast<std::size_t>(i)];
    }
    const T* Addr(int i) const
    {
        if (i < 0 || i >= Count())
            return nullptr;
        return &m_items[static_cast<std::size_t>(i)];
    }

    T& operator[](int i)
    {
        assert(i >= 0 && i < Count() && "Tab index out of range");
        return m_items[static_cast<std::size_t>(i)];
    }
    const T& operator[](int i) const
    {
        assert(i >= 0 && i < Count() && "Tab index out of range");
        return m_items[static_cast<std::size_t>(i)];
    }

    // Stable, so equal items keep their order whatever the comparator.
    void Sort(CompareFnc cmp)
    {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [cmp](const T& a, const T& b) { return cmp(&a, &b) < 0; });
    }

    T* begin() { return m_items.data(); }
    T* end() { return m_items.data() + m_items.size(); }
    const T* begin() const { return m_items.data(); }
    const T* end() const { return m_items.data() + m_items.size(); }

private:
    std::vector<T> m_items;
};
