#include "host/BitArray.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int kWordBits = 64;

std::size_t WordsFor(int bits)
{
    return static_cast<std::size_t>((bits + kWordBits - 1) / kWordBits);
}

}  // namespace

void BitArray::SetSize(int n, bool keep)
{
    n = std::max(n, 0);
    if (!keep)
        m_words.assign(WordsFor(n), 0);
    else
        m_words.resize(WordsFor(n), 0);
    m_size = n;
    MaskTail();
}

void BitArray::MaskTail()
{
    const int rem = m_size % kWordBits;
    if (rem != 0 && !m_words.empty())
        m_words.back() &= (std::uint64_t{1} << rem) - 1;
}

void BitArray::Set(int i)
{
    if (i < 0)
        return;
    if (i >= m_size)
        SetSize(i + 1, true);
    m_words[static_cast<std::size_t>(i / kWordBits)] |= std::uint64_t{1} << (i % kWordBits);
}

void BitArray::Clear(int i)
{
    if (i < 0 || i >= m_size)
        return;
    m_words[static_cast<std::size_t>(i / kWordBits)] &= ~(std::uint64_t{1} << (i % kWordBits));
}

void BitArray::SetAll()
{
    std::fill(m_words.begin(), m_words.end(), ~std::uint64_t{0});
    MaskTail();
}

void BitArray::ClearAll()
{
    std::fill(m_words.begin(), m_words.end(), 0);
}

bool BitArray::operator[](int i) const
{
    if (i < 0 || i >= m_size)
        return false;
    return (m_words[static_cast<std::size_t>(i / kWordBits)] >> (i % kWordBits)) & 1u;
}

int BitArray::NumberSet() const
{
    int n = 0;
    for (std::uint64_t w : m_words)
        n += std::popcount(w);
    return n;
}

BitArray& BitArray::operator|=(const BitArray& b)
{
    const std::size_t n = std::min(m_words.size(), b.m_words.size());
    for (std::size_t i = 0; i < n; ++i)
        m_words[i] |= b.m_words[i];
    MaskTail();
    return *this;
}

BitArray& BitArray::operator&=(const BitArray& b)
{
    for (std::size_t i = 0; i < m_words.size(); ++i)
        m_words[i] &= i < b.m_words.size() ? b.m_words[i] : 0;
    return *this;
}

BitArray& BitArray::operator^=(const BitArray& b)
{
    const std::size_t n = std::min(m_words.size(), b.m_words.size());
    for (std::size_t i = 0; i < n; ++i)
        m_words[i] ^= b.m_words[i];
    MaskTail();
    return *this;
}

BitArray BitArray::operator~() const
{
    BitArray r = *this;
    for (std::uint64_t& w : r.m_words)
        w = ~w;
    r.MaskTail();
    return r;
}

bool BitArray::operator==(const BitArray& b) const
{
    return m_size == b.m_size && m_words == b.m_words;
}

std::vector<std::uint8_t> BitArray::SaveBytes() const
{
    std::vector<std::uint8_t> out(4 + static_cast<std::size_t>((m_size + 7) / 8), 0);
    const auto n = static_cast<std::uint32_t>(m_size);
    for (int k = 0; k < 4; ++k)
        out[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(n >> (8 * k));
    for (int i = 0; i < m_size; ++i)
        if ((*this)[i])
            out[4 + static_cast<std::size_t>(i / 8)] |= static_cast<std::uint8_t>(1u << (i % 8));
    return out;
}

bool BitArray::LoadBytes(const void* data, std::size_t length)
{
    if (!data || length < 4)
        return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    const std::uint32_t n = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                            (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    if (n > kMaxLoadBits || length != 4 + (static_cast<std::size_t>(n) + 7) / 8)
        return false;
    BitArray loaded(static_cast<int>(n));
    for (std::uint32_t i = 0; i < n; ++i)
        if (p[4 + i / 8] & (1u << (i % 8)))
            loaded.Set(static_cast<int>(i));
    *this = std::move(loaded);
    return true;
}
