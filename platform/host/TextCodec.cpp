/*
 * Converts text between UTF-8 and UTF-16, changes and compares case, and expands printf-style
 * formats. Text is handled one code point at a time: a decoder reads from the input and advances
 * the caller's index, a case mapping may be applied, and an encoder appends to the output. Broken
 * input turns into U+FFFD instead of an error, so callers get no failure signal. The formatter
 * parses directives itself, chooses the type each argument is read as, and passes numbers to the C
 * library one by one; its result is a byte string even under wide conventions.
 */
#include "host/TextCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace hosttext {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The first byte carries the length mark and the top bits, and each later byte carries six more.
// U+20AC takes three bytes: E2, 82, AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // What is left after the subtraction fits in 20 bits, split ten and ten over the pair.
        // U+1F600 leaves 0xF600, which gives D83D and DE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// Decodes one code point at s[i], advancing i past it (past the maximal
// invalid subpart when the sequence is broken).
char32_t DecodeUtf8(std::string_view s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80)
        return b0;
    int need;
    char32_t c;
    // The allowed range for the next byte. Some first bytes narrow it for the second byte alone,
    // which rejects overlong forms, surrogates and values past U+10FFFF before they are assembled.
    char32_t lo = 0x80;
    char32_t hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        c = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0;  // overlong
        if (b0 == 0xED)
            hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        c = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;  // overlong
        if (b0 == 0xF4)
            hi = 0x8F;  // above U+10FFFF
    } else {
        // A stray continuation byte, C0, C1, or F5 and above cannot start a sequence; just that
        // one byte is consumed.
        return kReplacement;
    }
    for (int k = 0; k < need; ++k) {
        if (i >= s.size())
            return kReplacement;
        const auto b = static_cast<unsigned char>(s[i]);
        // The offending byte is not consumed, since it may start a character of its own: E2 41
        // decodes to U+FFFD and then A.
        if (b < lo || b > hi)
            return kReplacement;
        // The narrowed range applied to the second byte only; the rest take the full 80..BF.
        lo = 0x80;
        hi = 0xBF;
        c = (c << 6) | (b & 0x3F);
        ++i;
    }
    return c;
}

char32_t DecodeUtf16(std::u16string_view s, std::size_t& i)
{
    const char16_t u = s[i++];
    if (u < 0xD800 || u > 0xDFFF)
        return u;
    // A low half first, a high half at the end, or a high half without a low one after it gives
    // U+FFFD. The unit after it stays unread, so it is decoded by itself next.
    if (u >= 0xDC00 || i >= s.size() || s[i] < 0xDC00 || s[i] > 0xDFFF)
        return kReplacement;
    const char16_t v = s[i++];
    // Reverses the split in AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
    return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (static_cast<char32_t>(v) - 0xDC00);
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    // Enough for the whole result, because no UTF-8 sequence yields more units than it has bytes.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();)
        AppendUtf16(out, DecodeUtf8(s, i));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    // Only a starting size: a single unit can need three bytes, so the string may still grow.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();)
        AppendUtf8(out, DecodeUtf16(s, i));
    return out;
}

// Maps one code point to one code point for ASCII, Latin-1, Latin Extended-A, basic Greek and part
// of Cyrillic; the rest comes back unchanged. Letters whose capital is a sequence, such as U+00DF,
// therefore stay as they are.
char32_t ToUpper(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c < 0x80)
        return c;
    // F7 is the division sign, which sits among the letters and has no capital.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 32;
    if (c == 0xFF)
        return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // Dotless i shares its capital with plain i, so lowering the result gives i and not
        // U+0131.
        if (c == 0x131)
            return 'I';
        // In this block capitals are mostly even with the small letter right after, but these two
        // runs are shifted by one and have odd capitals: U+013A goes to U+0139, while U+0101 goes
        // to U+0100.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c % 2 == 0) ? c - 1 : c;
        if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x178 || c == 0x17F)
            return c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return c - 32;
    // Final sigma has no capital of its own; subtracting 32 would give the unassigned U+03A2.
    if (c == 0x3C2)
        return 0x3A3;
    // Accented Greek vowels do not keep the 32 offset of the plain letters, so they are mapped
    // separately from here to U+03CE.
    if (c == 0x3AC)
        return 0x386;
    if (c >= 0x3AD && c <= 0x3AF)
        return c - 37;
    if (c == 0x3CC)
        return 0x38C;
    if (c == 0x3CD || c == 0x3CE)
        return c - 63;
    if (c >= 0x430 && c <= 0x44F)
        return c - 32;
    if (c >= 0x450 && c <= 0x45F)
        return c - 80;
    return c;
}

// Mirrors the ranges of ToUpper, but the two are not exact inverses: capital sigma lowers to the
// ordinary sigma and not to the final form.
char32_t ToLower(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c < 0x80)
        return c;
    // D7 is the multiplication sign, not a letter.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130)
            return 'i';
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c % 2 == 1) ? c + 1 : c;
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 32;
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 37;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 63;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

// The byte length can change, since a two-byte dotless i becomes a one-byte I; do not reuse
// offsets from the input.
std::string ToUpperUtf8(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size();)
        AppendUtf8(out, ToUpper(DecodeUtf8(s, i)));
    return out;
}

std::string ToLowerUtf8(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size();)
        AppendUtf8(out, ToLower(DecodeUtf8(s, i)));
    return out;
}

std::u16string ToUpperUtf16(std::u16string_view s)
{
    std::u16string out;
    for (std::size_t i = 0; i < s.size();)
        AppendUtf16(out, ToUpper(DecodeUtf16(s, i)));
    return out;
}

std::u16string ToLowerUtf16(std::u16string_view s)
{
    std::u16string out;
    for (std::size_t i = 0; i < s.size();)
        AppendUtf16(out, ToLower(DecodeUtf16(s, i)));
    return out;
}

namespace {

// Lower case, with the final sigma taken as sigma so that words compare equal
// whichever form their last letter has.
char32_t Fold(char32_t c)
{
    c = ToLower(c);
    return c == 0x3C2 ? 0x3C3 : c;
}

}  // namespace

// Orders by folded code point, not by language rules. Each side keeps its own index because equal
// letters may differ in byte length. Broken sequences all decode to U+FFFD and so compare equal to
// each other.
int CompareNoCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = Fold(DecodeUtf8(a, i));
        const char32_t cb = Fold(DecodeUtf8(b, j));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // All shared characters matched, so the text with something left over is the greater: "ab"
    // sorts before "ABC".
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

// Compares code points and not raw units, so a surrogate pair sorts above U+FFFF as it does in the
// UTF-8 overload.
int CompareNoCase(std::u16string_view a, std::u16string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = Fold(DecodeUtf16(a, i));
        const char32_t cb = Fold(DecodeUtf16(b, j));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

namespace {

std::string VFormatOne(const char* directive, ...)
{
    va_list ap;
    va_start(ap, directive);
    // The first vsnprintf uses up its list while measuring, so the writing pass needs a copy taken
    // beforehand.
    va_list ap2;
    va_copy(ap2, ap);
    const int n = std::vsnprintf(nullptr, 0, directive, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        // One extra byte for the terminator vsnprintf writes, trimmed off again below. An error or
        // an empty conversion leaves the result empty.
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), directive, ap2);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(ap2);
    return out;
}

// Pads a converted string argument; width counts the units of the target
// encoding (bytes for 8-bit results, 16-bit units for wide ones).
void AppendPadded(std::string& out, const std::string& text, std::size_t units, int width, bool left)
{
    // Text at or past the width is not shortened, and a width of -1 means none was given. Three
    // units in a width of 5 get two spaces.
    const std::size_t pad = width > 0 && static_cast<std::size_t>(width) > units ? width - units : 0;
    if (!left)
        out.append(pad, ' ');
    out += text;
    if (left)
        out.append(pad, ' ');
}

// An explicit h or l/w decides; otherwise %s and %c follow the conventions
// and %S and %C take the other width.
bool WideArgument(char conv, bool wideConventions, bool wideText, bool narrowText)
{
    if (wideText)
        return true;
    if (narrowText)
        return false;
    // Under wide conventions %s takes 16-bit text and %S takes 8-bit text; otherwise it is the
    // reverse.
    return (conv == 'S' || conv == 'C') ? !wideConventions : wideConventions;
}

std::size_t Utf16Units(const std::string& utf8)
{
    return Utf8ToUtf16(utf8).size();
}

}  // namespace

// Walks the format once, copying plain characters and taking arguments strictly in the order the
// directives name them, so a type mismatch in one directive also upsets those after it. A null
// format gives an empty string.
std::string Format(bool wide, const char* fmt, va_list args)
{
    std::string out;
    if (!fmt)
        return out;
    va_list ap;
    // Reading from a copy leaves the caller's list where it was.
    va_copy(ap, args);
    const char* p = fmt;
    while (*p) {
        if (*p != '%') {
            out.push_back(*p++);
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out.push_back('%');
            ++p;
            continue;
        }
        std::string flags;
        // The test for the end comes first because strchr also finds the terminator. Leading zeros
        // are taken as flags here, so %05d has flag 0 and width 5.
        while (*p && std::strchr("-+ #0", *p))
            flags.push_back(*p++);
        const bool left = flags.find('-') != std::string::npos;
        int width = -1;
        bool leftFromStar = false;
        if (*p == '*') {
            width = va_arg(ap, int);
            if (width < 0) {
                leftFromStar = true;
                width = -width;
            }
            ++p;
        } else if (*p >= '0' && *p <= '9') {
            width = 0;
            while (*p >= '0' && *p <= '9')
                width = std::min(width * 10 + (*p++ - '0'), 1 << 20);
        }
        int precision = -1;
        if (*p == '.') {
            ++p;
            // A dot with no digits means precision 0. A negative value from a star stays negative
            // and counts as no precision.
            precision = 0;
            if (*p == '*') {
                precision = va_arg(ap, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9')
                    precision = std::min(precision * 10 + (*p++ - '0'), 1 << 20);
            }
        }
        enum class Len { None, hh, h, l, ll, L, z, j, t } len = Len::None;
        bool wideText = false, narrowText = false;
        // Longer prefixes are tested before shorter ones: I64 before I, hh before h, ll before l.
        // I32 sets no length, since a plain int is read for it.
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            len = Len::ll;
            p += 3;
        } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
            p += 3;
        } else if (*p == 'I') {
            len = Len::z;
            ++p;
        } else if (p[0] == 'h' && p[1] == 'h') {
            len = Len::hh;
            p += 2;
        } else if (*p == 'h') {
            len = Len::h;
            narrowText = true;
            ++p;
        } else if (p[0] == 'l' && p[1] == 'l') {
            len = Len::ll;
            p += 2;
        } else if (*p == 'l' || *p == 'w') {
            len = Len::l;
            wideText = true;
            ++p;
        } else if (*p == 'L') {
            len = Len::L;
            ++p;
        } else if (*p == 'z') {
            len = Len::z;
            ++p;
        } else if (*p == 'j') {
            len = Len::j;
            ++p;
        } else if (*p == 't') {
            len = Len::t;
            ++p;
        }
        const char conv = *p;
        if (!conv) {
            // The format ended inside a directive, so what there is of it is copied as text:
            // "abc%5" gives "abc%5".
            out.append(start);
            break;
        }
        ++p;
        // A width or precision beyond any real text only asks for memory.
        constexpr int kMaxField = 65536;
        width = std::min(width, kMaxField);
        precision = std::min(precision, kMaxField);
        const bool leftAlign = left || leftFromStar;
        // Rebuilt without the caller's length prefix. Numbers are widened first and get a prefix
        // that fits the widened type, so %-6.2hd is passed on as %-6.2lld.
        std::string directive = "%" + flags;
        if (width >= 0)
            directive += std::to_string(width);
        if (precision >= 0)
            directive += "." + std::to_string(precision);

        switch (conv) {
        case 'd':
        case 'i': {
            long long v;
            switch (len) {
            case Len::l: v = va_arg(ap, long); break;
            case Len::ll: v = va_arg(ap, long long); break;
            case Len::z:
            case Len::t: v = va_arg(ap, std::intptr_t); break;
            case Len::j: v = va_arg(ap, std::intmax_t); break;
            // Types smaller than int arrive promoted to int, so they are read as int and then cut
            // down: 300 under %hhd prints 44.
            case Len::hh: v = static_cast<signed char>(va_arg(ap, int)); break;
            case Len::h: v = static_cast<short>(va_arg(ap, int)); break;
            default: v = va_arg(ap, int); break;
            }
            out += VFormatOne((directive + "lld").c_str(), v);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            unsigned long long v;
            switch (len) {
            case Len::l: v = va_arg(ap, unsigned long); break;
            case Len::ll: v = va_arg(ap, unsigned long long); break;
            case Len::z:
            case Len::t: v = va_arg(ap, std::uintptr_t); break;
            case Len::j: v = va_arg(ap, std::uintmax_t); break;
            // The same narrowing without sign: 65537 under %hu prints 1.
            case Len::hh: v = static_cast<unsigned char>(va_arg(ap, unsigned int)); break;
            case Len::h: v = static_cast<unsigned short>(va_arg(ap, unsigned int)); break;
            default: v = va_arg(ap, unsigned int); break;
            }
            out += VFormatOne((directive + "ll" + conv).c_str(), v);
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // A float argument arrives as double, so L is the one prefix that changes what is
            // read.
            if (len == Len::L)
                out += VFormatOne((directive + 'L' + conv).c_str(), va_arg(ap, long double));
            else
                out += VFormatOne((directive + conv).c_str(), va_arg(ap, double));
            break;
        case 'p':
            out += VFormatOne((directive + 'p').c_str(), va_arg(ap, void*));
            break;
        case 'c':
        case 'C': {
            const bool w = WideArgument(conv, wide, wideText, narrowText);
            const int v = va_arg(ap, int);
            std::string text;
            if (w) {
                // One 16-bit unit cannot hold a whole pair, so half of a surrogate pair comes out
                // as U+FFFD.
                const char16_t u = static_cast<char16_t>(v);
                text = Utf16ToUtf8(std::u16string_view(&u, 1));
            } else {
                text.push_back(static_cast<char>(v));
            }
            AppendPadded(out, text, 1, width, leftAlign);
            break;
        }
        case 's':
        case 'S': {
            const bool w = WideArgument(conv, wide, wideText, narrowText);
            std::string text;
            std::size_t units;
            if (w) {
                const char16_t* s = va_arg(ap, const char16_t*);
                // A null pointer prints as (null), and the precision shortens that text too.
                std::u16string_view sv = s ? std::u16string_view(s) : std::u16string_view(u"(null)");
                if (precision >= 0 && sv.size() > static_cast<std::size_t>(precision))
                    sv = sv.substr(0, static_cast<std::size_t>(precision));
                text = Utf16ToUtf8(sv);
                // Width is counted in the caller's target encoding although the text is held as
                // UTF-8: a two-byte é is one unit under wide conventions and two otherwise.
                units = wide ? sv.size() : text.size();
            } else {
                const char* s = va_arg(ap, const char*);
                std::string_view sv = s ? std::string_view(s) : std::string_view("(null)");
                if (precision >= 0 && sv.size() > static_cast<std::size_t>(precision)) {
                    std::size_t cut = static_cast<std::size_t>(precision);
                    // Never leave half a character behind.
                    while (cut > 0 && (static_cast<unsigned char>(sv[cut]) & 0xC0) == 0x80)
                        --cut;
                    sv = sv.substr(0, cut);
                }
                text = std::string(sv);
                units = wide ? Utf16Units(text) : text.size();
            }
            AppendPadded(out, text, units, width, leftAlign);
            break;
        }
        case 'n':
            // Writing through a caller's pointer from a format string is how
            // format-string attacks work; consume the argument and write nothing.
            (void)va_arg(ap, void*);
            break;
        default:
            // An unknown conversion is copied as written and takes no argument beyond those its
            // stars used.
            out.append(start, p);
            break;
        }
    }
    va_end(ap);
    return out;
}

}  // namespace hosttext
