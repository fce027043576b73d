/*
 * Converts drawing-file bytes to UTF-16 and back, and makes the keys by which names are compared
 * without case. Decoding first settles on one encoding for the whole string, then walks it byte by
 * byte, resolving escapes before plain characters. Encoding goes through dxfUtf8 and escapes
 * carets and control bytes afterwards, so that decoding can undo it. Nothing here keeps state or
 * reports an error: malformed UTF-8 is read as Windows-1252, and unpaired surrogates become U+FFFD
 * on the way out.
 */
#include "kvdb/DxfText.h"

#include <cstdint>

namespace {

// Windows-1252 at 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// isValidUtf8 looks at byte shapes only, so surrogate values and values from 0x110000 up can
// arrive here; they become U+FFFD.
void appendCodePoint(std::u16string& out, std::uint32_t cp)
{
    if (cp >= 0x110000 || (cp >= 0xD800 && cp < 0xE000))
        cp = 0xFFFD;
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // Example: U+1F600 less 0x10000 is 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 +
        // 0x200 = 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

bool isValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte asks for; 99 marks a byte that
        // cannot lead. 0xC0 and 0xC1 are refused because they would spell ASCII in two bytes.
        std::size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 99;
        if (n == 99 || (n == 1 && c < 0xC2))
            return false;
        // A sequence cut off by the end of the string is refused, which is why dxfDecodeText can
        // read s[i + k] without a bound check.
        if (i + n >= s.size() && n > 0)
            return false;
        for (std::size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2)
                return false;
        i += n + 1;
    }
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::u16string dxfDecodeText(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    bool ascii = true;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    // One invalid sequence anywhere sends all the high bytes of the string through Windows-1252.
    bool utf8 = ascii || isValidUtf8(s);
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // "\U+00E9" gives the digits 0, 0, 14, 9, hence 0xE9, and skips seven bytes. With a bad
        // digit the backslash stays as plain text.
        if (c == '\\' && i + 6 < s.size() && (s[i + 1] == 'U' || s[i + 1] == 'u') && s[i + 2] == '+') {
            int h[4] = {hexValue(s[i + 3]), hexValue(s[i + 4]), hexValue(s[i + 5]), hexValue(s[i + 6])};
            if (h[0] >= 0 && h[1] >= 0 && h[2] >= 0 && h[3] >= 0) {
                out.push_back(static_cast<char16_t>(h[0] << 12 | h[1] << 8 | h[2] << 4 | h[3]));
                i += 7;
                continue;
            }
        }
        if (c == '^' && i + 1 < s.size()) {
            // Control characters of ASCII files: "^J" is a line feed, "^ " a caret.
            char n = s[i + 1];
            if (n == ' ') {
                out.push_back(u'^');
                i += 2;
                continue;
            }
            // "^J" gives 'J' - '@' = 10, a line feed. A caret before any other character falls
            // through and is kept.
            if (n >= '@' && n <= '_') {
                out.push_back(static_cast<char16_t>(n - '@'));
                i += 2;
                continue;
            }
        }
        if (c < 0x80) {
            out.push_back(c);
            ++i;
        } else if (!utf8) {
            out.push_back(c < 0xA0 ? kCp1252High[c - 0x80] : static_cast<char16_t>(c));
            ++i;
        } else {
            std::size_t n = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : 3;
            std::uint32_t cp = c & (n == 1 ? 0x1F : n == 2 ? 0x0F : 0x07);
            for (std::size_t k = 1; k <= n; ++k)
                cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            appendCodePoint(out, cp);
            i += n + 1;
        }
    }
    return out;
}

std::string dxfUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::uint32_t cp = s[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | cp >> 6));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | cp >> 12));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | cp >> 18));
            out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Only a to z change; the bytes of other letters stay, so their case still counts in a comparison.
std::string dxfNameKey(std::string_view name)
{
    std::string k(name);
    for (char& c : k)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return k;
}

std::string dxfNameKey(std::u16string_view name)
{
    return dxfNameKey(dxfUtf8(name));
}

// The caret has to be escaped too: "A^J" as plain text becomes "A^ J", or decoding would turn it
// into a line feed.
std::string dxfEncodeText(std::u16string_view text)
{
    std::string utf8 = dxfUtf8(text);
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        auto u = static_cast<unsigned char>(c);
        if (c == '^') {
            out += "^ ";
        } else if (u < 0x20) {
            out.push_back('^');
            out.push_back(static_cast<char>(u + '@'));
        } else {
            out.push_back(c);
        }
    }
    return out;
}
