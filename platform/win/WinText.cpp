/*
 * Converts between UTF-8 and UTF-16, compares strings without regard to case, and formats
 * printf-style text by Windows conventions, in a narrow and a 16-bit form. Conversion decodes one
 * code point at a time and encodes it again, and the formatter and the lstrcmpi pair reuse those
 * steps. The formatter writes through a Sink that hides the unit type of the output. The full text
 * is built in memory first, and one of three delivery helpers then decides how much of it reaches
 * the caller's buffer. Apart from the last-error value set by the converters, the state kept
 * between calls is one locale object, made on first need.
 */
#include "win/WinText.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <string>
#include <type_traits>

namespace {

// Stands in for malformed input wherever the caller did not ask for strict conversion.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at s[i..n). Answers false for a malformed one
// and then advances i past its maximal ill-formed part, as the Unicode
// replacement practice asks.
bool DecodeUtf8(const unsigned char* s, std::size_t n, std::size_t& i, char32_t& cp)
{
    // The caller guarantees i < n; this byte is read without a check.
    const unsigned char b0 = s[i];
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    }
    int extra = 0;
    char32_t value = 0;
    // Range allowed for the second byte. Four lead bytes narrow it below; later bytes may use the
    // full 80..BF.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        value = b0 & 0x0F;
        // E0 needs A0 or more next, or the value would fit in two bytes; ED allows at most 9F,
        // which keeps out the surrogates D800..DFFF.
        if (b0 == 0xE0) {
            lo = 0xA0;
        } else if (b0 == 0xED) {
            hi = 0x9F;
        }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        value = b0 & 0x07;
        // F0 needs 90 or more next, or three bytes would do; F4 allows at most 8F, which caps the
        // result at 10FFFF.
        if (b0 == 0xF0) {
            lo = 0x90;
        } else if (b0 == 0xF4) {
            hi = 0x8F;
        }
    } else {
        // A stray continuation byte or an impossible lead byte is an error of its own, one byte
        // long.
        ++i;
        return false;
    }
    std::size_t j = i + 1;
    for (int k = 0; k < extra; ++k, ++j) {
        if (j >= n) {
            i = j;
            return false;
        }
        const unsigned char b = s[j];
        const unsigned char low = k == 0 ? lo : 0x80;
        const unsigned char high = k == 0 ? hi : 0xBF;
        if (b < low || b > high) {
            // The offending byte is not consumed, since it may start a valid sequence: E2 82 41
            // gives one failure and then 'A'.
            i = j;
            return false;
        }
        value = (value << 6) | (b & 0x3F);
    }
    i = j;
    cp = value;
    return true;
}

// Decodes one UTF-16 code point; a lone surrogate is malformed.
bool DecodeUtf16(const char16_t* s, std::size_t n, std::size_t& i, char32_t& cp)
{
    // The unit is consumed even on failure, so a caller's loop always moves on; after a lone high
    // surrogate the following unit is decoded by itself.
    const char16_t u = s[i++];
    if (u < 0xD800 || u > 0xDFFF) {
        cp = u;
        return true;
    }
    if (u <= 0xDBFF && i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600 (hex).
        cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i] - 0xDC00);
        ++i;
        return true;
    }
    return false;
}

// Appends one code point in its shortest form, e.g. 20AC becomes E2 82 AC. The value is not
// checked, so callers pass only decoded code points or the replacement.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reverse of the pair arithmetic in DecodeUtf16: 1F600 less 10000 is F600, whose upper bits 3D and
// lower ten bits 200 give D83D DE00.
void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Appends to out without clearing it, which lets a Sink convert straight into its text. Zero bytes
// are converted like any other, so a terminator counted in n comes out as a unit. In strict mode
// the first malformed part answers false and leaves what was converted so far in out; otherwise
// each malformed part becomes one U+FFFD.
bool Utf8ToUtf16(const char* s, std::size_t n, bool strict, std::u16string& out)
{
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    for (std::size_t i = 0; i < n;) {
        char32_t cp = 0;
        if (!DecodeUtf8(u, n, i, cp)) {
            if (strict) {
                return false;
            }
            cp = kReplacement;
        }
        AppendUtf16(out, cp);
    }
    return true;
}

// Counterpart of Utf8ToUtf16 with the same append and strict rules; without strict, a lone
// surrogate comes out as EF BF BD.
bool Utf16ToUtf8(const char16_t* s, std::size_t n, bool strict, std::string& out)
{
    for (std::size_t i = 0; i < n;) {
        char32_t cp = 0;
        if (!DecodeUtf16(s, n, i, cp)) {
            if (strict) {
                return false;
            }
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return true;
}

// All three values mean UTF-8 here; the converters refuse any other code page.
bool KnownCodePage(UINT cp)
{
    return cp == CP_ACP || cp == CP_THREAD_ACP || cp == CP_UTF8;
}

// Hands a finished conversion to the caller with Windows' length rules. No terminator is added:
// one is present only if the input length covered it. With five units of text, dstLen 0 answers 5
// and stores nothing, dstLen 3 stores the first three, sets ERROR_INSUFFICIENT_BUFFER and answers
// 0, and dstLen 5 stores all and answers 5.
template <class Out>
int Deliver(const Out& text, typename Out::value_type* dst, int dstLen)
{
    // The result is an int, so a longer text could not be reported.
    if (text.size() > static_cast<std::size_t>(0x7FFFFFFF)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int need = static_cast<int>(text.size());
    if (dstLen == 0) {
        return need;
    }
    if (need > dstLen) {
        std::memcpy(dst, text.data(), static_cast<std::size_t>(dstLen) * sizeof(typename Out::value_type));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, text.data(), text.size() * sizeof(typename Out::value_type));
    return need;
}

// Lowers A to Z only and ignores the locale, so results do not depend on the user's settings.
char32_t FoldAscii(char32_t c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Lowers a single code point by the C.UTF-8 tables, whatever locale the program has set. Mappings
// are one to one, so a letter never expands into several.
char32_t FoldUnicode(char32_t c)
{
    if (c < 0x80) {
        return FoldAscii(c);
    }
    // Created once, on the first non-ASCII character, and kept until the process ends; the
    // language makes this initialisation thread-safe.
    static locale_t utf8 = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l;
    }();
    // Without that locale only ASCII letters are folded, and other characters compare by their
    // exact value.
    if (utf8 == static_cast<locale_t>(0)) {
        return c;
    }
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
}

// Compares instead of subtracting, because the values are unsigned and a difference could wrap.
int CompareFolded(char32_t a, char32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Shared by the four _stricmp-style functions. It compares units, not code points, up to count of
// them or to the terminator; a count of 0 makes any two strings equal. "ABC" and "abd" are equal
// for count 2 and give -1 for count 3.
template <class CharT>
int CompareAsciiFolded(const CharT* a, const CharT* b, std::size_t count)
{
    using U = std::make_unsigned_t<CharT>;
    for (std::size_t i = 0; i < count; ++i) {
        // The unsigned conversion keeps bytes from 80 up at their own value, so they sort after
        // ASCII even where char is signed.
        const char32_t ca = FoldAscii(static_cast<U>(a[i]));
        const char32_t cb = FoldAscii(static_cast<U>(b[i]));
        if (ca != cb) {
            return CompareFolded(ca, cb);
        }
        // Both strings end here, since ca equals cb. If only one had ended, the difference above
        // would have returned already.
        if (ca == 0) {
            return 0;
        }
    }
    return 0;
}

// ---- formatting ----

template <class CharT>
struct Sink;

// Narrow output. Narrow text is copied byte for byte without validation, while wide text is
// converted leniently. size and insertPad count bytes, so a field width counts bytes too: a
// two-byte letter in a width of 3 gets one space.
template <>
struct Sink<char>
{
    std::string text;
    void unit(char32_t ascii) { text += static_cast<char>(ascii); }
    void codePoint(char32_t cp) { AppendUtf8(text, cp); }
    void narrow(const char* s, std::size_t n) { text.append(s, n); }
    void wide(const char16_t* s, std::size_t n) { Utf16ToUtf8(s, n, false, text); }
    std::size_t size() const { return text.size(); }
    void insertPad(std::size_t at, std::size_t count) { text.insert(at, count, ' '); }
};

// 16-bit output, the mirror of the narrow Sink: here narrow text is converted and wide text copied
// as it is. Sizes and widths count UTF-16 units, so a surrogate pair takes two columns.
template <>
struct Sink<char16_t>
{
    std::u16string text;
    void unit(char32_t ascii) { text += static_cast<char16_t>(ascii); }
    void codePoint(char32_t cp) { AppendUtf16(text, cp); }
    void narrow(const char* s, std::size_t n) { Utf8ToUtf16(s, n, false, text); }
    void wide(const char16_t* s, std::size_t n) { text.append(s, n); }
    std::size_t size() const { return text.size(); }
    void insertPad(std::size_t at, std::size_t count) { text.insert(at, count, u' '); }
};

// Units of a narrow string that a precision lets through, not splitting a
// UTF-8 sequence.
std::size_t NarrowPrefix(const char* s, std::size_t limit)
{
    // Stops at the terminator or the limit, whichever comes first.
    std::size_t n = 0;
    while (n < limit && s[n] != '\0') {
        ++n;
    }
    if (s[n] != '\0') {
        // The cut fell inside a sequence if the next byte is a continuation, so step back to the
        // sequence's first byte. With 'a' C3 A9 and a limit of 2, n goes from 2 to 1 and only 'a'
        // is printed.
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) {
            --n;
        }
    }
    return n;
}

// The same for UTF-16: counts units up to the limit, and gives up a high surrogate that would be
// the last unit before a cut.
std::size_t WidePrefix(const char16_t* s, std::size_t limit)
{
    std::size_t n = 0;
    while (n < limit && s[n] != 0) {
        ++n;
    }
    if (n > 0 && s[n] != 0 && s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF) {
        --n;
    }
    return n;
}

// Length modifier of a directive. For integers it picks the argument's width: Int64 and Pointer
// read 64 bits, the others an int, which Char and Short then narrow. For characters and strings,
// Short means narrow and Long32 or Wide means wide.
enum class Size
{
    Default,
    Char,
    Short,
    Long32,
    Int64,
    Pointer,
    LongDouble,
    Wide,
};

// Expands the format into the sink. Arguments are taken strictly in directive order, a '*' width
// first, then a '*' precision, then the value, so one argument of the wrong type can upset all
// that follow.
template <class CharT>
void Format(Sink<CharT>& out, const CharT* f, va_list args)
{
    constexpr bool kWideOut = sizeof(CharT) == 2;
    while (*f != 0) {
        if (*f != '%') {
            // Literal text goes through unit by unit, so multi-byte characters in the format
            // arrive unchanged.
            out.unit(static_cast<std::make_unsigned_t<CharT>>(*f));
            ++f;
            continue;
        }
        const CharT* start = f++;
        if (*f == '%') {
            out.unit('%');
            ++f;
            continue;
        }
        std::string flags;
        while (*f == '-' || *f == '+' || *f == ' ' || *f == '#' || *f == '0') {
            flags += static_cast<char>(*f++);
        }
        int width = -1;
        if (*f == '*') {
            width = va_arg(args, int);
            ++f;
            // A negative '*' width means left-aligned: -8 becomes the flag '-' and width 8.
            if (width < 0) {
                flags += '-';
                width = -width;
            }
        } else {
            while (*f >= '0' && *f <= '9') {
                // The first digit replaces the -1 that marks "no width", so "12" runs through 1 to
                // 12.
                width = (width < 0 ? 0 : width) * 10 + (*f++ - '0');
                // The cap keeps the next multiplication by ten within int, however many digits
                // follow.
                if (width > 100000) {
                    width = 100000;
                }
            }
        }
        int precision = -1;
        if (*f == '.') {
            ++f;
            // A point without digits is precision 0, which differs from no precision at all.
            precision = 0;
            if (*f == '*') {
                precision = va_arg(args, int);
                ++f;
                // A negative '*' precision counts as if none had been given.
                if (precision < 0) {
                    precision = -1;
                }
            } else {
                while (*f >= '0' && *f <= '9') {
                    precision = precision * 10 + (*f++ - '0');
                    if (precision > 100000) {
                        precision = 100000;
                    }
                }
            }
        }
        Size size = Size::Default;
        // Order matters here: I64 and I32 must be tried before a bare I, hh before h and ll before
        // l, because the first match wins.
        if (f[0] == 'I' && f[1] == '6' && f[2] == '4') {
            size = Size::Int64;
            f += 3;
        } else if (f[0] == 'I' && f[1] == '3' && f[2] == '2') {
            size = Size::Default;
            f += 3;
        } else if (f[0] == 'I') {
            size = Size::Pointer;
            ++f;
        } else if (f[0] == 'h' && f[1] == 'h') {
            size = Size::Char;
            f += 2;
        } else if (f[0] == 'h') {
            size = Size::Short;
            ++f;
        } else if (f[0] == 'l' && f[1] == 'l') {
            size = Size::Int64;
            f += 2;
        } else if (f[0] == 'l') {
            size = Size::Long32;
            ++f;
        } else if (f[0] == 'w') {
            size = Size::Wide;
            ++f;
        } else if (f[0] == 'z' || f[0] == 'j' || f[0] == 't') {
            size = Size::Pointer;
            ++f;
        } else if (f[0] == 'L') {
            size = Size::LongDouble;
            ++f;
        }
        const CharT conv = *f;
        // The format ended inside a directive: the unfinished part is dropped and the text so far
        // is kept.
        if (conv == 0) {
            break;
        }
        ++f;
        const bool left = flags.find('-') != std::string::npos;
        // Marks where this field starts, so that pad can measure what the conversion wrote.
        const std::size_t before = out.size();
        // Fills the field with spaces, after the text for '-', otherwise in front of it: "%5s"
        // with "ab" inserts three at the start of the field. Numbers do not use it, because
        // snprintf receives the width in its own directive.
        auto pad = [&]() {
            const std::size_t written = out.size() - before;
            if (width > 0 && written < static_cast<std::size_t>(width)) {
                const std::size_t n = static_cast<std::size_t>(width) - written;
                if (left) {
                    for (std::size_t k = 0; k < n; ++k) {
                        out.unit(' ');
                    }
                } else {
                    out.insertPad(before, n);
                }
            }
        };
        // Rebuilds the directive for the C library without Windows' size modifier. "%*I64d" with
        // width -6 becomes "%-6", to which the branch below adds "lld".
        std::string directive = "%" + flags;
        if (width >= 0) {
            directive += std::to_string(width);
        }
        if (precision >= 0) {
            directive += "." + std::to_string(precision);
        }
        // Prints in two passes, first to learn the length and then into a buffer with one byte
        // more for the terminator. The result is copied unit by unit, so it serves both sinks.
        auto printNumber = [&](const std::string& full, auto value) {
            const int n = std::snprintf(nullptr, 0, full.c_str(), value);
            // Covers an error as well as an empty result, such as "%.0d" with the value 0.
            if (n <= 0) {
                return;
            }
            std::string buf(static_cast<std::size_t>(n) + 1, '\0');
            std::snprintf(buf.data(), buf.size(), full.c_str(), value);
            for (int k = 0; k < n; ++k) {
                out.unit(static_cast<unsigned char>(buf[static_cast<std::size_t>(k)]));
            }
        };
        switch (conv) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            const bool isSigned = conv == 'd' || conv == 'i';
            const std::string c(1, static_cast<char>(conv));
            // Pointer-sized integers are read as 64 bits.
            if (size == Size::Int64 || size == Size::Pointer) {
                if (isSigned) {
                    printNumber(directive + "ll" + c, static_cast<long long>(va_arg(args, long long)));
                } else {
                    printNumber(directive + "ll" + c, static_cast<unsigned long long>(va_arg(args, unsigned long long)));
                }
            } else {
                // int, short, char and Windows' 32-bit long all arrive as int.
                const int raw = va_arg(args, int);
                // Narrowing comes after the int is fetched: "%hd" with 65535 prints -1, and "%hhu"
                // with 300 prints 44.
                if (isSigned) {
                    const int v = size == Size::Short ? static_cast<short>(raw)
                                  : size == Size::Char ? static_cast<signed char>(raw)
                                                       : raw;
                    printNumber(directive + c, v);
                } else {
                    const unsigned v = size == Size::Short ? static_cast<unsigned short>(raw)
                                       : size == Size::Char ? static_cast<unsigned char>(raw)
                                                            : static_cast<unsigned>(raw);
                    printNumber(directive + c, v);
                }
            }
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            const std::string c(1, static_cast<char>(conv));
            if (size == Size::LongDouble) {
                // The Windows runtime's long double is a double.
                printNumber(directive + c, static_cast<double>(va_arg(args, long double)));
            } else {
                printNumber(directive + c, va_arg(args, double));
            }
            break;
        }
        case 'p': {
            const auto v = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
            char buf[32];
            // Always sixteen upper-case digits without a prefix, as in 0000000000001A2B. Flags and
            // precision do not change the digits; only width and '-' act, through pad.
            std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(v));
            for (const char* p = buf; *p; ++p) {
                out.unit(static_cast<unsigned char>(*p));
            }
            pad();
            break;
        }
        case 'c':
        case 'C': {
            const int raw = va_arg(args, int);
            // Upper-case C takes the width opposite to the output. For lower-case c the modifier
            // decides, and without one the argument has the output's own width.
            const bool wideArg = conv == 'C' ? !kWideOut : (size == Size::Long32 || size == Size::Wide) ? true
                                                       : size == Size::Short                          ? false
                                                                                                      : kWideOut;
            if (wideArg) {
                const char16_t u = static_cast<char16_t>(raw);
                // One unit cannot carry a pair, so a surrogate is replaced and no half pair
                // reaches the output.
                out.codePoint(u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
            } else {
                const char ch = static_cast<char>(raw);
                // For 16-bit output the byte is decoded alone, so one from 80 up becomes U+FFFD.
                // Narrow output keeps the raw byte, which lets a caller emit a sequence one "%c"
                // at a time.
                if constexpr (kWideOut) {
                    out.narrow(&ch, 1);
                } else {
                    out.text += ch;
                }
            }
            pad();
            break;
        }
        case 's':
        case 'S': {
            // Same choice of argument width as for characters, with S as the opposite of the
            // output.
            const bool wideArg = conv == 'S' ? !kWideOut : (size == Size::Long32 || size == Size::Wide) ? true
                                                       : size == Size::Short                          ? false
                                                                                                      : kWideOut;
            // Precision counts units of the argument, not of the output; without one the limit is
            // the largest size_t and the terminator ends the string.
            const std::size_t limit = precision >= 0 ? static_cast<std::size_t>(precision) : static_cast<std::size_t>(-1);
            if (wideArg) {
                const char16_t* s = va_arg(args, const char16_t*);
                // A null string prints as "(null)", still subject to precision: "%.3s" gives
                // "(nu".
                if (s == nullptr) {
                    s = u"(null)";
                }
                out.wide(s, WidePrefix(s, limit));
            } else {
                const char* s = va_arg(args, const char*);
                if (s == nullptr) {
                    s = "(null)";
                }
                out.narrow(s, NarrowPrefix(s, limit));
            }
            pad();
            break;
        }
        // The pointer is still taken from the list, so that later directives find their own
        // arguments.
        case 'n':
            // Writing through the argument is refused, as the runtime does by default.
            (void)va_arg(args, void*);
            break;
        // An unknown conversion is echoed from its '%' on, so "%5y" prints as "%5y", and no value
        // is fetched for it.
        default:
            for (const CharT* p = start; p != f; ++p) {
                out.unit(static_cast<std::make_unsigned_t<CharT>>(*p));
            }
            break;
        }
    }
}

// Formats from a copy of args, which leaves the caller's list where it was, ready for a second use
// such as measuring first and printing after.
template <class CharT>
std::basic_string<CharT> FormatToString(const CharT* format, va_list args)
{
    Sink<CharT> sink;
    va_list copy;
    va_copy(copy, args);
    Format(sink, format, copy);
    va_end(copy);
    return std::move(sink.text);
}

// Delivery for the sprintf_s family, where size includes the terminator. "abcd" fits size 5 and
// answers 4; with size 4 the buffer becomes an empty string and the answer is -1. For a null
// buffer, null format or zero size nothing is written.
template <class CharT>
int WholeOrNothing(CharT* buffer, std::size_t size, const CharT* format, va_list args)
{
    if (buffer == nullptr || size == 0 || format == nullptr) {
        return -1;
    }
    const std::basic_string<CharT> text = FormatToString(format, args);
    if (text.size() + 1 > size || text.size() > 0x7FFFFFFF) {
        buffer[0] = 0;
        return -1;
    }
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(CharT));
    return static_cast<int>(text.size());
}

// Delivery for the _snprintf family, where count leaves no extra room for a terminator. For
// "abcd", count 5 stores it with a zero and answers 4, count 4 stores four units without a zero
// and still answers 4, and count 3 stores "abc" without a zero and answers -1. Callers must
// terminate the buffer themselves unless the answer is below count.
template <class CharT>
int CountLimited(CharT* buffer, std::size_t count, const CharT* format, va_list args)
{
    if (format == nullptr || (buffer == nullptr && count > 0)) {
        return -1;
    }
    const std::basic_string<CharT> text = FormatToString(format, args);
    if (text.size() > count) {
        std::memcpy(buffer, text.data(), count * sizeof(CharT));
        return -1;
    }
    std::memcpy(buffer, text.data(), text.size() * sizeof(CharT));
    if (text.size() < count) {
        buffer[text.size()] = 0;
    }
    return static_cast<int>(text.size());
}

// Delivery for the _snprintf_s family: size is the capacity with terminator, count the most units
// wanted. Whatever it writes ends in a zero. For "abcdef", size 10 and count 3 give "abc" and -1,
// while size 3 and count 3 give an empty string and -1, as the three units leave no room for the
// zero.
template <class CharT>
int SafeLimited(CharT* buffer, std::size_t size, std::size_t count, const CharT* format, va_list args)
{
    if (buffer == nullptr || size == 0 || format == nullptr) {
        return -1;
    }
    const std::basic_string<CharT> text = FormatToString(format, args);
    // _TRUNCATE asks for as much as fits: "abcdef" in size 4 becomes "abc" with -1. It has to be
    // told apart from an ordinary count, which would empty the buffer instead.
    if (count == _TRUNCATE) {
        if (text.size() + 1 > size) {
            std::memcpy(buffer, text.data(), (size - 1) * sizeof(CharT));
            buffer[size - 1] = 0;
            return -1;
        }
    } else {
        const std::size_t take = text.size() < count ? text.size() : count;
        if (take + 1 > size) {
            buffer[0] = 0;
            return -1;
        }
        std::memcpy(buffer, text.data(), take * sizeof(CharT));
        buffer[take] = 0;
        return take < text.size() ? -1 : static_cast<int>(take);
    }
    // Reached only with _TRUNCATE when the whole text fits, terminator included.
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(CharT));
    return static_cast<int>(text.size());
}

} // namespace

// The whole input is converted before the buffer is looked at, so a size query and the copy after
// it agree. Empty input is refused and every accepted input yields at least one unit, so 0 always
// means failure.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar)
{
    if (!KnownCodePage(CodePage) || lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && lpWideCharStr == nullptr) || (dwFlags & ~MB_ERR_INVALID_CHARS) != 0) {
        // A bad flag wins over a bad parameter when both are present.
        SetLastError((dwFlags & ~MB_ERR_INVALID_CHARS) != 0 ? ERROR_INVALID_FLAGS : ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A length of -1 takes in the terminator, so "ab" answers 3; with an explicit length the
    // output is terminated only if the input was.
    const std::size_t n = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<std::size_t>(cbMultiByte);
    std::u16string out;
    // Strict conversion fails before anything is written to the caller's buffer.
    if (!Utf8ToUtf16(lpMultiByteStr, n, (dwFlags & MB_ERR_INVALID_CHARS) != 0, out)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return Deliver(out, lpWideCharStr, cchWideChar);
}

// Mirror of MultiByteToWideChar, with lengths in UTF-16 units going in and bytes coming out. A
// default character or used-default flag is refused, as Windows does for UTF-8. Parameters are
// checked before flags here, so with both wrong the error is ERROR_INVALID_PARAMETER.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar)
{
    if (!KnownCodePage(CodePage) || lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && lpMultiByteStr == nullptr) || lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((dwFlags & ~WC_ERR_INVALID_CHARS) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // As above, -1 includes the terminator in the count that is converted and answered.
    const std::size_t n = cchWideChar == -1 ? WideLength(lpWideCharStr) + 1 : static_cast<std::size_t>(cchWideChar);
    std::string out;
    if (!Utf16ToUtf8(lpWideCharStr, n, (dwFlags & WC_ERR_INVALID_CHARS) != 0, out)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return Deliver(out, lpMultiByteStr, cbMultiByte);
}

// Counts 16-bit units before the terminator, so a surrogate pair counts as two. The pointer is
// read at once and must not be null.
std::size_t WideLength(LPCWSTR s)
{
    std::size_t n = 0;
    while (s[n] != 0) {
        ++n;
    }
    return n;
}

// Folds ASCII letters only: upper and lower case of an accented letter differ here, whereas
// lstrcmpiA can match them. The largest size_t as count leaves the terminator as the only end.
int _stricmp(const char* a, const char* b)
{
    return CompareAsciiFolded(a, b, static_cast<std::size_t>(-1));
}

// count is in bytes, so it may end inside a UTF-8 sequence; this does no harm, as bytes are
// compared singly.
int _strnicmp(const char* a, const char* b, std::size_t count)
{
    return CompareAsciiFolded(a, b, count);
}

// Orders by UTF-16 unit, so a surrogate pair sorts before E000..FFFF, while lstrcmpiW orders by
// code point.
int _wcsicmp(LPCWSTR a, LPCWSTR b)
{
    return CompareAsciiFolded(a, b, static_cast<std::size_t>(-1));
}

int _wcsnicmp(LPCWSTR a, LPCWSTR b, std::size_t count)
{
    return CompareAsciiFolded(a, b, count);
}

// Compares decoded code points after Unicode folding. A malformed part counts as U+FFFD, so two
// strings that differ only in which invalid byte they hold compare equal. Neither pointer may be
// null.
int lstrcmpiA(LPCSTR a, LPCSTR b)
{
    const auto* ua = reinterpret_cast<const unsigned char*>(a);
    const auto* ub = reinterpret_cast<const unsigned char*>(b);
    const std::size_t na = std::strlen(a);
    const std::size_t nb = std::strlen(b);
    std::size_t i = 0;
    std::size_t j = 0;
    // The two positions advance separately, because matching characters may differ in encoded
    // length.
    while (i < na && j < nb) {
        char32_t ca = 0;
        char32_t cb = 0;
        if (!DecodeUtf8(ua, na, i, ca)) {
            ca = kReplacement;
        }
        if (!DecodeUtf8(ub, nb, j, cb)) {
            cb = kReplacement;
        }
        const int c = CompareFolded(FoldUnicode(ca), FoldUnicode(cb));
        if (c != 0) {
            return c;
        }
    }
    // One string is a prefix of the other, or they are equal; the one with text left is the
    // greater, so "abc" against "ab" gives 1.
    return i < na ? 1 : (j < nb ? -1 : 0);
}

// UTF-16 version of lstrcmpiA, with lone surrogates in the role of malformed bytes.
int lstrcmpiW(LPCWSTR a, LPCWSTR b)
{
    const std::size_t na = WideLength(a);
    const std::size_t nb = WideLength(b);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < na && j < nb) {
        char32_t ca = 0;
        char32_t cb = 0;
        if (!DecodeUtf16(a, na, i, ca)) {
            ca = kReplacement;
        }
        if (!DecodeUtf16(b, nb, j, cb)) {
            cb = kReplacement;
        }
        const int c = CompareFolded(FoldUnicode(ca), FoldUnicode(cb));
        if (c != 0) {
            return c;
        }
    }
    return i < na ? 1 : (j < nb ? -1 : 0);
}

int vsprintf_s(char* buffer, std::size_t size, const char* format, va_list args)
{
    return WholeOrNothing(buffer, size, format, args);
}

int sprintf_s(char* buffer, std::size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = WholeOrNothing(buffer, size, format, args);
    va_end(args);
    return n;
}

// May leave the buffer without a terminator; see CountLimited.
int _vsnprintf(char* buffer, std::size_t count, const char* format, va_list args)
{
    return CountLimited(buffer, count, format, args);
}

int _snprintf(char* buffer, std::size_t count, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = CountLimited(buffer, count, format, args);
    va_end(args);
    return n;
}

int _vsnprintf_s(char* buffer, std::size_t size, std::size_t count, const char* format, va_list args)
{
    return SafeLimited(buffer, size, count, format, args);
}

int _snprintf_s(char* buffer, std::size_t size, std::size_t count, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = SafeLimited(buffer, size, count, format, args);
    va_end(args);
    return n;
}

// Answers the length without the terminator, so a buffer for the text needs one more; a null
// format gives -1. The text is really formatted, so the length matches what the printing functions
// produce.
int _vscprintf(const char* format, va_list args)
{
    if (format == nullptr) {
        return -1;
    }
    return static_cast<int>(FormatToString(format, args).size());
}

int _scprintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = _vscprintf(format, args);
    va_end(args);
    return n;
}

// For the 16-bit functions from here on, size and count are in char16_t units, not bytes.
int vswprintf_s(char16_t* buffer, std::size_t size, const char16_t* format, va_list args)
{
    return WholeOrNothing(buffer, size, format, args);
}

int swprintf_s(char16_t* buffer, std::size_t size, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = WholeOrNothing(buffer, size, format, args);
    va_end(args);
    return n;
}

int _vsnwprintf(char16_t* buffer, std::size_t count, const char16_t* format, va_list args)
{
    return CountLimited(buffer, count, format, args);
}

int _snwprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = CountLimited(buffer, count, format, args);
    va_end(args);
    return n;
}

int _vsnwprintf_s(char16_t* buffer, std::size_t size, std::size_t count, const char16_t* format, va_list args)
{
    return SafeLimited(buffer, size, count, format, args);
}

int _snwprintf_s(char16_t* buffer, std::size_t size, std::size_t count, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = SafeLimited(buffer, size, count, format, args);
    va_end(args);
    return n;
}

// Length in UTF-16 units without the terminator, or -1 for a null format.
int _vscwprintf(const char16_t* format, va_list args)
{
    if (format == nullptr) {
        return -1;
    }
    return static_cast<int>(FormatToString(format, args).size());
}

int _scwprintf(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = _vscwprintf(format, args);
    va_end(args);
    return n;
}
