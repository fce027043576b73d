// Host stand-in: a growable array of bits. Bits at or beyond the size read
// clear; Set beyond the size grows the array to hold the bit.
//
// Save form (what scene-file code writes as the content of one chunk): a
// 32-bit little-endian bit count, then ceil(count / 8) bytes, bit i in byte
// i / 8 at bit i % 8. Unused bits of the last byte are written clear.
// LoadBytes accepts exactly that length and no other, and leaves the array
// untouched when it refuses.
#pragma once

#include "win/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class BitArray {
public:
    BitArray() = default;
    explicit BitArray(int n) { SetSize(n); }

    int GetSize() const { return m_size; }
    // Resizes to n bits (a negative n is taken as 0). With keep the bits below
    // the new size stay; without it every bit is cleared.
    void SetSize(int n, bool keep = false);

    void Set(int i);
    void Set(int i, bool on) { on ? Set(i) : Clear(i); }
    void Clear(int i);
    void SetAll();
    void ClearAll();

    bool operator[](int i) const;
    int NumberSet() const;
    bool IsEmpty() const { return NumberSet() == 0; }
    bool AnyBitSet() const { return NumberSet() != 0; }

    // Bitwise operators over the common length; the result has this size.
    BitArray& operator|=(const BitArray& b);
    BitArray& operator&=(const BitArray& b);
    BitArray& operator^=(const BitArray& b);
    BitArray operator~() const;
    bool operator==(const BitArray& b) const;
    bool operator!=(const BitArray& b) const { return !(*this == b); }

    std::vector<std::uint8_t> SaveBytes() const;
    // Maximum bit count accepted by LoadBytes, so a hostile count cannot
    // make the array allocate without bound.
    static constexpr std::uint32_t kMaxLoadBits = 1u << 30;
    [[nodiscard]] bool LoadBytes(const void* data, std::size_t length);

private:
    void MaskTail();

    std::vector<std::uint64_t> m_words;
    int m_size = 0;
};
