// Text helpers shared by CStr and WStr (this folder only): UTF-8 and UTF-16
// conversion, simple case mapping, and printf-style formatting with the
// Windows C runtime's conventions.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace hosttext {

// Invalid input (stray or truncated sequences, overlong forms, encoded
// surrogates, unpaired surrogates) becomes U+FFFD; nothing is dropped
// silently and nothing reads past the end.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

// Case mapping of ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic; other
// code points map to themselves.
char32_t ToUpper(char32_t c);
char32_t ToLower(char32_t c);
std::string ToUpperUtf8(std::string_view s);
std::string ToLowerUtf8(std::string_view s);
std::u16string ToUpperUtf16(std::u16string_view s);
std::u16string ToLowerUtf16(std::u16string_view s);

// Compare code point by code point after lower-casing; <0, 0 or >0.
int CompareNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);

// Formats into UTF-8. With wide conventions, %s and %c take 16-bit text and
// %hs / %hc 8-bit; without, the reverse (%ls, %ws, %S take 16-bit). %I64 and
// %I32 are length prefixes as in the Windows runtime. %n writes nothing.
std::string Format(bool wideConventions, const char* fmt, va_list args);

}  // namespace hosttext
