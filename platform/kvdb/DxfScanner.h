// The DXF reader's tokenizer: yields the groups of a DXF file (ASCII or
// binary) straight from the file's bytes, without copying them. Used by the
// reader only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

struct DxfGroup {
    std::string_view text;     // ASCII value line, or a binary string or chunk
    double real = 0.0;         // binary numeric value
    std::int64_t integer = 0;  // binary integer value
    std::uint32_t line = 0;    // ASCII: line of the group code; binary: byte offset
    std::int16_t code = 0;
    bool binaryNumber = false; // the value is in real or integer, not in text
    bool binaryReal = false;
};

class DxfScanner {
public:
    DxfScanner(const char* data, std::size_t size, bool mapped = false);
    // Lets the system drop the mapped pages before this point (they are
    // read again from the file if a kept view touches them).
    void releaseBefore(const char* point);

    bool isBinary() const { return m_binary; }
    // Next group; false at the end of the data or on an error (see failed()).
    bool next(DxfGroup& g);
    // Groups into out[0..room): comments (code 999) are passed over and a
    // group of code 0 ends the run (stored, with zero set). Answers the
    // count stored; short of room without zero, the data ended or failed.
    // lastLine takes the line of every group read, comments too.
    std::size_t nextRun(DxfGroup* out, std::size_t room, bool& zero, std::uint32_t& lastLine);
    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }
    std::uint32_t errorLine() const { return m_errorLine; }
    bool atEnd() const { return m_pos >= m_end; }

private:
    bool nextAscii(DxfGroup& g);
    bool nextAsciiSlow(DxfGroup& g);
    bool nextBinary(DxfGroup& g);
    bool fail(std::uint32_t line, std::string message);
    bool readLine(std::string_view& out);

    const char* m_begin;
    const char* m_pos;
    const char* m_end;
    std::uint32_t m_line = 0;
    bool m_binary = false;
    bool m_mapped = false;
    const char* m_released;
    bool m_shortCodes = false; // binary files of R12 and older give codes in one byte
    std::string m_error;
    std::uint32_t m_errorLine = 0;
};

// Trimmed numeric parsing of ASCII values (and binary values as they are).
bool dxfParseDoubleSlow(std::string_view text, double& out);
bool dxfParseInt(std::string_view text, std::int64_t& out);
bool dxfGroupIntSlow(const DxfGroup& g, std::int64_t& out);
// Handles are hexadecimal texts; empty or non-hex texts answer false.
bool dxfParseHandle(std::string_view text, std::uint64_t& out);

// The hot paths stay inline: they run once or twice per group of a file.

// Exact powers of ten: a decimal of at most 15 digits divided by one of
// these is the correctly rounded double (both operands are exact).
inline constexpr double kDxfPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common case of drawing files, "-123.4567", without the general parser:
// exact when the digits fit in 53 bits and the fraction in 22 places.
// Anything else (spaces, a plus sign, exponents, long digit runs) is left to
// the general parser, which answers the same for what this one takes.
// Eight digits at p, if the eight bytes there are all digits.
[[gnu::always_inline]] inline bool dxfEightDigits(const char* p, std::uint64_t& value)
{
    std::uint64_t w;
    std::memcpy(&w, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap64(w);
#endif
    // Every byte 0x30..0x39: its high nibble is 3, and adding 6 keeps it 3.
    if ((((w & 0xF0F0F0F0F0F0F0F0ull) | (((w + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4))) !=
        0x3333333333333333ull)
        return false;
    w -= 0x3030303030303030ull;
    // Pairs, then quads, then all eight (the first digit is the lowest byte).
    w = (w * 10) + (w >> 8);
    w = (((w & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
         (((w >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
        32;
    value = w & 0xFFFFFFFFull;
    return true;
}

// Appends the digits at p to mantissa; p stops at the first other byte.
// Long runs (fractions of ten places are common) go eight at a time.
template <bool kLongRuns> [[gnu::always_inline]] inline void dxfDigits(const char*& p, const char* e, std::uint64_t& mantissa)
{
    std::uint64_t eight;
    while (kLongRuns && e - p >= 8 && dxfEightDigits(p, eight)) {
        mantissa = mantissa * 100000000u + eight;
        p += 8;
    }
    unsigned d;
    while (p < e && (d = static_cast<unsigned char>(*p) - static_cast<unsigned>('0')) < 10) {
        mantissa = mantissa * 10 + d;
        ++p;
    }
}

[[gnu::always_inline]] inline bool dxfFastDecimal(std::string_view s, double& out)
{
    const char* p = s.data();
    const char* e = p + s.size();
    if (p == e)
        return false;
    bool negative = *p == '-';
    p += negative;
    if (e - p > 20)
        return false;
    const char* start = p;
    std::uint64_t mantissa = 0;
    dxfDigits<false>(p, e, mantissa);
    std::ptrdiff_t digits = p - start;
    int fraction = 0;
    if (p < e && *p == '.') {
        const char* f = ++p;
        dxfDigits<true>(p, e, mantissa);
        fraction = static_cast<int>(p - f);
        digits += fraction;
    }
    if (p != e || digits == 0 || digits > 19 || mantissa > (std::uint64_t(1) << 53))
        return false;
    double v = static_cast<double>(mantissa) / kDxfPow10[fraction];
    out = negative ? -v : v;
    return true;
}

[[gnu::always_inline]] inline bool dxfParseDouble(std::string_view text, double& out)
{
    return dxfFastDecimal(text, out) || dxfParseDoubleSlow(text, out);
}

[[gnu::always_inline]] inline bool dxfGroupReal(const DxfGroup& g, double& out)
{
    if (g.binaryNumber) {
        out = g.binaryReal ? g.real : static_cast<double>(g.integer);
        return true;
    }
    return dxfParseDouble(g.text, out);
}

// The end of the line that starts at p, or e when no line feed follows:
// eight bytes at a time, as most values are shorter than that.
// Flags, counts and colours: a few plain digits, read without the general
// parser, which answers the same for them.
[[gnu::always_inline]] inline bool dxfGroupInt(const DxfGroup& g, std::int64_t& out)
{
    const char* p = g.text.data();
    std::size_t n = g.text.size();
    if (!g.binaryNumber && n > 0 && n <= 9) {
        bool negative = *p == '-';
        std::size_t k = negative;
        std::int64_t v = 0;
        unsigned d = 10;
        for (; k < n && (d = static_cast<unsigned char>(p[k]) - static_cast<unsigned>('0')) < 10; ++k)
            v = v * 10 + d;
        if (k == n && d < 10) {
            out = negative ? -v : v;
            return true;
        }
    }
    return dxfGroupIntSlow(g, out);
}

[[gnu::always_inline]] inline const char* dxfLineEnd(const char* p, const char* e)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    constexpr std::uint64_t kFeeds = 0x0A0A0A0A0A0A0A0Aull;
    while (e - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        w ^= kFeeds; // a line feed becomes a zero byte
        // The lowest marked byte is the first zero byte (higher marks may be false).
        std::uint64_t zero = (w - kOnes) & ~w & kHigh;
        if (zero)
            return p + (__builtin_ctzll(zero) >> 3);
        p += 8;
    }
#endif
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(e - p)));
    return nl ? nl : e;
}

// The common shape of an ASCII group, "  10\n12.5\n", in one pass, with at
// least eight bytes left; false (nothing moved) for anything else, which
// the careful road reads.
[[gnu::always_inline]] inline bool dxfQuickGroup(const char*& pos, const char* e, std::uint32_t& line, DxfGroup& g)
{
    const char* p = pos;
    if (e - p < 8)
        return false;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    {
        // Most groups, "10\n0.05\n", from one load of eight bytes: a code of
        // one to four digits ended by a line feed.
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        std::uint64_t f = w ^ 0x0A0A0A0A0A0A0A0Aull;
        // Exactly the line feeds' bytes marked (no borrows between bytes).
        std::uint64_t feeds = ~(((f & kLow7) + kLow7) | f | kLow7);
        unsigned k = feeds ? static_cast<unsigned>(__builtin_ctzll(feeds)) >> 3 : 8;
        if (k >= 1 && k <= 4) {
            std::uint64_t x = w - 0x3030303030303030ull;
            std::uint64_t mask = (std::uint64_t(1) << (8 * k)) - 1;
            // A byte below '0' wraps high, above '9' carries into the high bit; a
            // borrow or carry moves only upwards, past the first bad byte.
            if ((((x + 0x7676767676767676ull) | x) & 0x8080808080808080ull & mask) == 0) {
                std::uint64_t y = (x << (8 * (4 - k))) & 0xFFFFFFFFull;
                y = y * 10 + (y >> 8); // pairs of digits in bytes 0 and 2
                int code = static_cast<int>((((y & 0x00FF00FFull) * (1 + (100ull << 16))) >> 16) & 0xFFFF);
                if (code <= 1071) {
                    const char* v = p + k + 1;
                    std::uint64_t rest = feeds & (feeds - 1);
                    const char* nl = rest ? p + (__builtin_ctzll(rest) >> 3) : dxfLineEnd(p + 8, e);
                    const char* last = nl;
                    if (last > v && last[-1] == '\r')
                        --last;
                    g.code = static_cast<std::int16_t>(code);
                    g.line = line + 1;
                    g.text = std::string_view(v, static_cast<std::size_t>(last - v));
                    g.binaryNumber = false;
                    g.binaryReal = false;
                    line += 2;
                    pos = nl < e ? nl + 1 : e;
                    return true;
                }
            }
        }
    }
#endif
    while (*p == ' ' && e - p > 8)
        ++p;
    bool negative = *p == '-';
    p += negative;
    // At least eight bytes are left here, so the code and its line end can be looked at.
    unsigned d = static_cast<unsigned char>(p[0]) - static_cast<unsigned>('0');
    if (d > 9)
        return false;
    int code = static_cast<int>(d);
    ++p;
    for (int k = 0; k < 3; ++k) {
        d = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
        if (d > 9)
            break;
        code = code * 10 + static_cast<int>(d);
        ++p;
    }
    if (*p == '\r')
        ++p;
    if (*p != '\n' || (negative && code > 5) || code > 1071 || e - p < 2)
        return false;
    ++p;
    const char* nl = dxfLineEnd(p, e);
    const char* last = nl;
    if (last > p && last[-1] == '\r')
        --last;
    g.code = static_cast<std::int16_t>(negative ? -code : code);
    g.line = line + 1;
    g.text = std::string_view(p, static_cast<std::size_t>(last - p));
    g.binaryNumber = false;
    g.binaryReal = false;
    line += 2;
    pos = nl < e ? nl + 1 : e;
    return true;
}

[[gnu::always_inline]] inline bool DxfScanner::nextAscii(DxfGroup& g)
{
    return dxfQuickGroup(m_pos, m_end, m_line, g) || nextAsciiSlow(g);
}


[[gnu::always_inline]] inline bool DxfScanner::next(DxfGroup& g)
{
    if (!m_error.empty())
        return false;
    return m_binary ? nextBinary(g) : nextAscii(g);
}
