// Windows stand-in: code-page conversion, case-insensitive comparison and
// formatting with the Windows C runtime's conventions.
//
// 8-bit text is in the ANSI code page, which here is UTF-8: CP_ACP and
// CP_THREAD_ACP behave as CP_UTF8. 16-bit text is UTF-16 in char16_t.
#pragma once

#include "win/WinError.h"
#include "win/WinTypes.h"

#include <cstdarg>
#include <cstddef>

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_THREAD_ACP 3u
#define CP_UTF8 65001u

#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_ERR_INVALID_CHARS 0x00000080u

// Conversions. cbMultiByte / cchWideChar of -1 take the source up to and
// including its terminating zero (which is then counted in the answer).
// A destination size of 0 asks for the size needed and writes nothing. A
// destination too small answers 0 with ERROR_INSUFFICIENT_BUFFER (what fits
// may have been written). Malformed input becomes U+FFFD, or fails with
// ERROR_NO_UNICODE_TRANSLATION when the ERR_INVALID_CHARS flag is given.
// Code pages other than the ANSI and UTF-8 ones fail with
// ERROR_INVALID_PARAMETER; so does a default character for UTF-8, as on
// Windows (lpDefaultChar and lpUsedDefaultChar must be null).
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);

// Length of a 16-bit string in code units.
std::size_t WideLength(LPCWSTR s);

// Case-insensitive comparisons: < 0, 0 or > 0. The runtime forms
// (_stricmp, _strnicmp, _wcsicmp, _wcsnicmp) fold A-Z only, as in the "C"
// locale, and compare the lower-case values. lstrcmpiA and lstrcmpiW fold
// letters beyond ASCII too (8-bit text is taken as UTF-8) and compare code
// point by code point; they do not apply a language's sorting rules.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, std::size_t count);
int _wcsicmp(LPCWSTR a, LPCWSTR b);
int _wcsnicmp(LPCWSTR a, LPCWSTR b, std::size_t count);
int lstrcmpiA(LPCSTR a, LPCSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
inline int lstrcmpi(LPCSTR a, LPCSTR b)
{
    return lstrcmpiA(a, b);
}

// Formatting with the Windows runtime's conventions:
// - %I64d %I64u %I64x, %I32d, %Id (pointer-sized), %lld, %zu as usual; %ld is
//   32 bits (LONG);
// - in 8-bit formats %s and %hs take char*, %ls, %ws and %S take a 16-bit
//   string (converted to UTF-8), %c a char, %lc and %C a 16-bit character;
// - in 16-bit formats %s, %ls and %ws take a 16-bit string, %hs and %S take
//   char* (UTF-8, converted), %c a 16-bit character, %hc and %C a char;
// - a null string prints "(null)"; %p prints the address as 16 upper-case
//   hexadecimal digits; %n is refused (nothing is printed for it).
//
// sprintf_s / swprintf_s: the whole text or nothing: when it does not fit
// (with its terminating zero) the buffer holds an empty string and the
// answer is -1. _snprintf / _snwprintf: at most count characters; the
// terminating zero is written only when there is room, and -1 is answered
// when the text was cut. _snprintf_s / _snwprintf_s with count _TRUNCATE:
// cut to fit, always terminated, -1 when cut. A null buffer, a null format
// or a size of 0 answers -1 (EINVAL in the runtime).
#define _TRUNCATE (static_cast<std::size_t>(-1))

int vsprintf_s(char* buffer, std::size_t size, const char* format, va_list args);
int sprintf_s(char* buffer, std::size_t size, const char* format, ...);
template <std::size_t N>
int sprintf_s(char (&buffer)[N], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vsprintf_s(buffer, N, format, args);
    va_end(args);
    return n;
}
int _vsnprintf(char* buffer, std::size_t count, const char* format, va_list args);
int _snprintf(char* buffer, std::size_t count, const char* format, ...);
int _vsnprintf_s(char* buffer, std::size_t size, std::size_t count, const char* format, va_list args);
int _snprintf_s(char* buffer, std::size_t size, std::size_t count, const char* format, ...);
// Length the text would have, without the terminating zero.
int _vscprintf(const char* format, va_list args);
int _scprintf(const char* format, ...);

int vswprintf_s(char16_t* buffer, std::size_t size, const char16_t* format, va_list args);
int swprintf_s(char16_t* buffer, std::size_t size, const char16_t* format, ...);
template <std::size_t N>
int swprintf_s(char16_t (&buffer)[N], const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vswprintf_s(buffer, N, format, args);
    va_end(args);
    return n;
}
int _vsnwprintf(char16_t* buffer, std::size_t count, const char16_t* format, va_list args);
int _snwprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...);
int _vsnwprintf_s(char16_t* buffer, std::size_t size, std::size_t count, const char16_t* format, va_list args);
int _snwprintf_s(char16_t* buffer, std::size_t size, std::size_t count, const char16_t* format, ...);
int _vscwprintf(const char16_t* format, va_list args);
int _scwprintf(const char16_t* format, ...);
