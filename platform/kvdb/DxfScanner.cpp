/*
 * Cuts a DXF buffer, text or binary, into groups of a code and a value, and turns value text into
 * numbers and handles. The constructor settles the format once; nextRun then fills the caller's
 * slots, trying the inline text path first and falling back to nextAsciiSlow, or going to
 * nextBinary for each group of a binary file. The place and line members are shared by these
 * steps, so they must be current before a fallback runs. Text values are views into the buffer,
 * which must outlive the groups. The first error is kept and ends the scan; number parsers just
 * return false and leave the reporting to their caller.
 */
#include "kvdb/DxfScanner.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The tail of the sentinel that opens a binary DXF file (it starts at byte 8
// of the 22-byte sentinel).
constexpr char kBinaryTail[] = "Binary DXF\r\n\x1a";
constexpr std::size_t kBinarySentinelSize = 22;

// A carriage return is stripped only at the back, where a line ending can leave one. Text made up
// of blanks gives an empty view, which callers test for.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// How a value is stored in a binary file: text up to a zero byte, a chunk with a one-byte length
// in front, or a number of fixed width. Without the kind, the start of the next group can't be
// found, so kInvalid has to end the read.
enum class BinKind { kString, kDouble, kInt16, kInt32, kInt64, kBool, kChunk, kInvalid };

// The tests run in ascending order and each relies on the ones before it having returned, so a
// range must not be moved. Code 62, for example, passes the tests up to 59 and is caught by the
// one up to 79, giving kInt16. Negative codes fall out as kInvalid at the second test.
BinKind binaryKind(int code)
{
    if (code >= 0 && code <= 9) return BinKind::kString;
    if (code <= 59) return code >= 10 ? BinKind::kDouble : BinKind::kInvalid;
    if (code <= 79) return BinKind::kInt16;
    if (code <= 89) return BinKind::kInvalid;
    if (code <= 99) return BinKind::kInt32;
    if (code == 100 || code == 101 || code == 102 || code == 105) return BinKind::kString;
    if (code <= 109) return BinKind::kInvalid;
    if (code <= 149) return BinKind::kDouble;
    if (code <= 159) return BinKind::kInvalid;
    if (code <= 169) return BinKind::kInt64;
    if (code <= 179) return BinKind::kInt16;
    if (code <= 209) return BinKind::kInvalid;
    if (code <= 239) return BinKind::kDouble;
    if (code <= 269) return BinKind::kInvalid;
    if (code <= 289) return BinKind::kInt16;
    if (code <= 299) return BinKind::kBool;
    if (code <= 309) return BinKind::kString;
    if (code <= 319) return BinKind::kChunk;
    if (code <= 369) return BinKind::kString;
    if (code <= 389) return BinKind::kInt16;
    if (code <= 399) return BinKind::kString;
    if (code <= 409) return BinKind::kInt16;
    if (code <= 419) return BinKind::kString;
    if (code <= 429) return BinKind::kInt32;
    if (code <= 439) return BinKind::kString;
    if (code <= 459) return BinKind::kInt32;
    if (code <= 469) return BinKind::kDouble;
    if (code <= 481) return BinKind::kString;
    if (code == 999) return BinKind::kString;
    if (code >= 1000 && code <= 1003) return BinKind::kString;
    if (code == 1004) return BinKind::kChunk;
    if (code >= 1005 && code <= 1009) return BinKind::kString;
    if (code >= 1010 && code <= 1059) return BinKind::kDouble;
    if (code >= 1060 && code <= 1070) return BinKind::kInt16;
    if (code == 1071) return BinKind::kInt32;
    return BinKind::kInvalid;
}

// Values in the buffer have no alignment, so the bytes are copied rather than read through a cast
// pointer. They are taken in the machine's own order, which presumes a little-endian host.
template <class T> T readLE(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

} // namespace

DxfScanner::DxfScanner(const char* data, std::size_t size, bool mapped)
    : m_begin(data), m_pos(data), m_end(data + size), m_mapped(mapped), m_released(data)
{
    // The size test must come first: the comparison reads bytes 8 to 20 and the last condition
    // reads byte 21.
    if (size >= kBinarySentinelSize && std::memcmp(data + 8, kBinaryTail, sizeof(kBinaryTail) - 1) == 0 &&
        data[21] == 0) {
        m_binary = true;
        m_pos = data + kBinarySentinelSize;
        // Group 0 "SECTION" comes first: one zero byte then text for short
        // codes, two zero bytes for the later versions' 16-bit codes.
        m_shortCodes = m_pos + 1 < m_end && m_pos[0] == 0 && m_pos[1] != 0;
    } else if (size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
               static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF) {
        m_pos += 3; // a byte-order mark some writers put before the first group
    }
}

// Keeps the first error only, since later ones may just follow from it. Moving the place to the
// end makes further reads stop, and returning false lets callers write "return fail(...)".
bool DxfScanner::fail(std::uint32_t line, std::string message)
{
    if (m_error.empty()) {
        m_error = std::move(message);
        m_errorLine = line;
    }
    m_pos = m_end;
    return false;
}


// Hands out the next line without its line feed and without one carriage return before it. A last
// line with no line feed still counts as a line. False means the end of the data and sets no
// error, so the caller decides whether ending there is allowed.
bool DxfScanner::readLine(std::string_view& out)
{
    if (m_pos >= m_end)
        return false;
    const char* nl = static_cast<const char*>(std::memchr(m_pos, '\n', static_cast<std::size_t>(m_end - m_pos)));
    const char* stop = nl ? nl : m_end;
    const char* last = stop;
    if (last > m_pos && last[-1] == '\r')
        --last;
    out = std::string_view(m_pos, static_cast<std::size_t>(last - m_pos));
    m_pos = nl ? nl + 1 : m_end;
    ++m_line;
    return true;
}

// Reads a code line and a value line with full checks. False without an error is a normal end; a
// missing value or a bad code is reported through fail.
bool DxfScanner::nextAsciiSlow(DxfGroup& g)
{
    std::string_view codeText;
    if (!readLine(codeText))
        return false;
    std::uint32_t line = m_line;
    std::string_view t = trim(codeText);
    if (t.empty()) {
        // Blank lines after the last group are tolerated as the end of the file.
        const char* p = m_pos;
        while (p < m_end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
        if (p == m_end) {
            m_pos = m_end;
            return false;
        }
    }
    int code = 0;
    // Five characters at most keep the sum far from overflowing an int; the range test below then
    // narrows the result to -5 to 1071.
    bool ok = !t.empty() && t.size() <= 5;
    std::size_t k = 0;
    bool negative = ok && t[0] == '-';
    if (negative)
        k = 1;
    ok = ok && k < t.size();
    for (; ok && k < t.size(); ++k) {
        char c = t[k];
        ok = c >= '0' && c <= '9';
        code = code * 10 + (c - '0');
    }
    if (negative)
        code = -code;
    if (!ok || code < -5 || code > 1071)
        return fail(line, "invalid group code \"" + std::string(t.substr(0, 40)) + "\"");
    std::string_view value;
    if (!readLine(value))
        return fail(line, "the file ends after group code " + std::to_string(code) + " without its value");
    // The group carries the line of its code, one less than m_line now holds. The numeric fields
    // of the slot are left as they were, so binaryNumber must be false to send readers to the
    // text.
    g.code = static_cast<std::int16_t>(code);
    g.line = line;
    g.text = value;
    g.binaryNumber = false;
    g.binaryReal = false;
    return true;
}

// Fills up to room slots and returns how many hold groups. A group with code 0 ends the run and is
// its last entry, with zero set; a full buffer ends it with zero still false, and the next call
// carries on from there. Groups read before an error are still returned, and the call after that
// gives 0.
std::size_t DxfScanner::nextRun(DxfGroup* out, std::size_t room, bool& zero, std::uint32_t& lastLine)
{
    zero = false;
    if (!m_error.empty())
        return 0;
    // The place and line stay in registers between the groups of a run.
    const char* pos = m_pos;
    const char* const end = m_end;
    std::uint32_t line = m_line;
    std::size_t n = 0;
    while (n < room) {
        DxfGroup& g = out[n];
        if (m_binary || !dxfQuickGroup(pos, end, line, g)) {
            // The slow readers work on the members, so the local copies are written out before the
            // call and fetched again after it. The fetch also carries over the jump to the end
            // made by fail.
            m_pos = pos;
            m_line = line;
            bool ok = m_binary ? nextBinary(g) : nextAsciiSlow(g);
            pos = m_pos;
            line = m_line;
            if (!ok)
                break;
        }
        lastLine = g.line;
        if (g.code == 0) {
            ++n;
            zero = true;
            break;
        }
        // Comment groups, code 999, are read into the slot but not counted, so the next group
        // overwrites them. lastLine still moves past them.
        n += g.code != 999;
    }
    m_pos = pos;
    m_line = line;
    return n;
}

// Reads one group of a binary file. There are no lines here, so errors and g.line carry the byte
// offset of the group's code.
bool DxfScanner::nextBinary(DxfGroup& g)
{
    if (m_pos >= m_end)
        return false;
    auto offset = static_cast<std::uint32_t>(m_pos - m_begin);
    int code;
    if (m_shortCodes) {
        code = static_cast<unsigned char>(*m_pos++);
        // In the one-byte form, 255 announces a 16-bit code: the bytes FF E8 03 give 1000.
        if (code == 255) {
            if (m_end - m_pos < 2)
                return fail(offset, "the file ends inside a group code");
            code = readLE<std::int16_t>(m_pos);
            m_pos += 2;
        }
    } else {
        if (m_end - m_pos < 2)
            return fail(offset, "the file ends inside a group code");
        code = readLE<std::int16_t>(m_pos);
        m_pos += 2;
    }
    BinKind kind = binaryKind(code);
    if (kind == BinKind::kInvalid)
        return fail(offset, "invalid group code " + std::to_string(code));
    g.code = static_cast<std::int16_t>(code);
    g.line = offset;
    g.text = {};
    g.binaryNumber = kind != BinKind::kString && kind != BinKind::kChunk;
    g.binaryReal = kind == BinKind::kDouble;
    std::size_t left = static_cast<std::size_t>(m_end - m_pos);
    // Compares against the bytes left after the code, measured once, so it must be asked before
    // m_pos moves into the value.
    auto need = [&](std::size_t n) {
        if (left < n)
            return fail(offset, "the file ends inside the value of group code " + std::to_string(code));
        return true;
    };
    switch (kind) {
    case BinKind::kString: {
        const char* z = static_cast<const char*>(std::memchr(m_pos, 0, left));
        if (!z)
            return fail(offset, "the file ends inside the text of group code " + std::to_string(code));
        g.text = std::string_view(m_pos, static_cast<std::size_t>(z - m_pos));
        m_pos = z + 1;
        return true;
    }
    case BinKind::kChunk: {
        if (!need(1))
            return false;
        std::size_t n = static_cast<unsigned char>(*m_pos);
        // The length byte itself counts too: a chunk of 3 bytes needs 4 left.
        if (left < n + 1)
            return fail(offset, "the file ends inside the data of group code " + std::to_string(code));
        g.text = std::string_view(m_pos + 1, n);
        m_pos += n + 1;
        return true;
    }
    case BinKind::kDouble:
        if (!need(8))
            return false;
        g.real = readLE<double>(m_pos);
        m_pos += 8;
        if (!std::isfinite(g.real))
            return fail(offset, "group code " + std::to_string(code) + " holds a value that is not a finite number");
        // Returns here instead of breaking, because the shared tail would replace the real with
        // the integer.
        g.integer = 0;
        return true;
    case BinKind::kInt16:
        if (!need(2))
            return false;
        g.integer = readLE<std::int16_t>(m_pos);
        m_pos += 2;
        break;
    case BinKind::kInt32:
        if (!need(4))
            return false;
        g.integer = readLE<std::int32_t>(m_pos);
        m_pos += 4;
        break;
    case BinKind::kInt64:
        if (!need(8))
            return false;
        g.integer = readLE<std::int64_t>(m_pos);
        m_pos += 8;
        break;
    case BinKind::kBool:
        if (!need(1))
            return false;
        g.integer = static_cast<unsigned char>(*m_pos);
        m_pos += 1;
        break;
    case BinKind::kInvalid: break;
    }
    // Whole numbers are stored as a real too, so either field can be read.
    g.real = static_cast<double>(g.integer);
    return true;
}

// The whole trimmed text must be a number, so "1.5x" fails. The plus sign is removed because
// from_chars doesn't accept one, and the finite test turns away "inf" and "nan", which it does
// accept. On false, out may already have been changed.
bool dxfParseDoubleSlow(std::string_view text, double& out)
{
    std::string_view s = trim(text);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

bool dxfParseInt(std::string_view text, std::int64_t& out)
{
    std::string_view s = trim(text);
    // Nine characters can't overflow the sum. Text that fails here, such as "1.0", goes on to the
    // general parser.
    if (!s.empty() && s.size() <= 9) {
        // Short integers (flags, counts, colours) without the general parser.
        std::size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
        std::int64_t v = 0;
        bool ok = i < s.size();
        for (std::size_t k = i; ok && k < s.size(); ++k) {
            ok = s[k] >= '0' && s[k] <= '9';
            v = v * 10 + (s[k] - '0');
        }
        if (ok) {
            out = s[0] == '-' ? -v : v;
            return true;
        }
    }
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec == std::errc() && p == s.data() + s.size())
        return true;
    // Some writers give integers a decimal point ("1.0"); a whole number is accepted.
    double d = 0.0;
    // For "1.0" from_chars stops at the point, then the double 1.0 equals its floor and gives 1;
    // "1.5" is refused. The limit lies below the largest 64-bit integer, so the cast is defined.
    if (!dxfParseDouble(s, d) || d != std::floor(d) || std::fabs(d) > 9.0e18)
        return false;
    out = static_cast<std::int64_t>(d);
    return true;
}


// A real from a binary file is held to the same rule as text: it must be whole and within the
// limit.
bool dxfGroupIntSlow(const DxfGroup& g, std::int64_t& out)
{
    if (g.binaryNumber) {
        if (g.binaryReal) {
            if (g.real != std::floor(g.real) || std::fabs(g.real) > 9.0e18)
                return false;
            out = static_cast<std::int64_t>(g.real);
        } else {
            out = g.integer;
        }
        return true;
    }
    return dxfParseInt(g.text, out);
}

// Handles are hexadecimal without a prefix: "1F" gives 31, while "0x1F" fails at the x. Sixteen
// digits fill 64 bits exactly.
bool dxfParseHandle(std::string_view text, std::uint64_t& out)
{
    std::string_view s = trim(text);
    if (s.empty() || s.size() > 16)
        return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 16);
    return ec == std::errc() && p == s.data() + s.size();
}

// Drops mapped pages that lie wholly before point. Views into them stay valid, as touching a
// dropped page of a file mapping loads it from the file again.
void DxfScanner::releaseBefore(const char* point)
{
    // In steps of 16 MB: reading a file leaves at most that much of it
    // resident besides what the database keeps.
    constexpr std::size_t kStep = std::size_t(16) << 20;
    if (!m_mapped || !point || point < m_released || static_cast<std::size_t>(point - m_released) < kStep)
        return;
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    auto from = reinterpret_cast<std::uintptr_t>(m_released);
    // The end is rounded down to keep the page that holds point, and the start is rounded up to
    // keep a page only partly covered. The mask needs a page size that is a power of two.
    auto to = reinterpret_cast<std::uintptr_t>(point) & ~(page - 1);
    from = (from + page - 1) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    // Continues from the rounded end, not from point, so the page kept now is covered by a later
    // call.
    m_released = reinterpret_cast<const char*>(to);
}
