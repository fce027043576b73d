// Host stand-in: NameTab, a table of owned names in the host's 16-bit text.
// Names may be given and read as 8-bit (UTF-8) text too. FindName compares
// without regard to case, as the host does for names.
//
// Save form (the content of one scene chunk): a 32-bit little-endian count,
// then for each name a 32-bit length in 16-bit units followed by that many
// little-endian units. LoadBytes checks every count and length against the
// bytes given and leaves the table untouched when it refuses.
#pragma once

#include "host/CStr.h"
#include "host/WStr.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class NameTab {
public:
    NameTab() = default;

    int Count() const { return static_cast<int>(m_names.size()); }
    // The growth step the host uses when the table fills; kept as a hint.
    void SetTabSizeHint(int step) { m_step = step > 0 ? step : 1; }

    // Answers the index of the new name.
    int AddName(const char16_t* name);
    int AddName(const char* name) { return AddName(WStr(name).data()); }
    // Replaces name i; false when i is out of range.
    bool SetName(int i, const char16_t* name);
    // Index of the first name equal to name ignoring case, or -1.
    int FindName(const char16_t* name) const;
    int FindName(const char* name) const { return FindName(WStr(name).data()); }
    void RemoveName(int i);
    // Sets the count; new names are empty.
    void SetSize(int n);
    void ZeroCount() { m_names.clear(); }

    // Name i, or an empty text when i is out of range.
    const char16_t* operator[](int i) const;
    CStr GetNameA(int i) const { return CStr((*this)[i]); }

    std::vector<std::uint8_t> SaveBytes() const;
    [[nodiscard]] bool LoadBytes(const void* data, std::size_t length);

private:
    std::vector<WStr> m_names;
    int m_step = 1;
};
