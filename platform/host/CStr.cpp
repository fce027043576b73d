/*
 * Implements the string on top of a std::string of UTF-8 bytes, leaving conversion, case mapping
 * and formatting to the hosttext functions. Positions and lengths are therefore in bytes, not
 * characters, and a cut can fall inside a multi-byte character.
 */
#include "host/CStr.h"

#include "host/TextCodec.h"
#include "host/WStr.h"

#include <algorithm>
#include <cstring>

CStr::CStr(const char* s, int n)
{
    // Stops at a NUL within the first n bytes, so s needs no terminator if n bytes can be read:
    // "abc" with n = 5 gives "abc".
    if (s && n > 0)
        m_s.assign(s, ::strnlen(s, static_cast<std::size_t>(n)));
}

CStr::CStr(const char16_t* s)
{
    if (s)
        m_s = hosttext::Utf16ToUtf8(s);
}

CStr::CStr(const WStr& w) : m_s(hosttext::Utf16ToUtf8(w.str())) {}

CStr& CStr::operator=(const WStr& w)
{
    m_s = hosttext::Utf16ToUtf8(w.str());
    return *this;
}

void CStr::Resize(int n)
{
    m_s.resize(static_cast<std::size_t>(std::max(n, 0)));
}

int CStr::first(char c) const
{
    const auto i = m_s.find(c);
    return i == std::string::npos ? -1 : static_cast<int>(i);
}

int CStr::last(char c) const
{
    const auto i = m_s.rfind(c);
    return i == std::string::npos ? -1 : static_cast<int>(i);
}

CStr CStr::Substr(int start, int n) const
{
    // Handled here because std::string::substr throws for a start past the end. A count that is
    // too large is clipped by substr itself.
    if (start < 0 || start >= Length() || n <= 0)
        return CStr();
    return CStr(m_s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(n)));
}

void CStr::remove(int pos)
{
    if (pos >= 0 && pos < Length())
        m_s.erase(static_cast<std::size_t>(pos));
}

void CStr::remove(int pos, int n)
{
    if (pos >= 0 && pos < Length() && n > 0)
        m_s.erase(static_cast<std::size_t>(pos), static_cast<std::size_t>(n));
}

void CStr::toUpper() { m_s = hosttext::ToUpperUtf8(m_s); }
void CStr::toLower() { m_s = hosttext::ToLowerUtf8(m_s); }

WStr CStr::ToWStr() const
{
    return WStr(hosttext::Utf8ToUtf16(m_s));
}

int CStr::printf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    const int n = vprintf(fmt, ap);
    va_end(ap);
    return n;
}

int CStr::vprintf(const char* fmt, va_list args)
{
    // The text is complete before it replaces m_s, so an argument may point into this string's old
    // text.
    m_s = hosttext::Format(false, fmt, args);
    return Length();
}

int CStr::Compare(const CStr& o) const
{
    const int c = m_s.compare(o.m_s);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CStr::CompareNoCase(const CStr& o) const
{
    return hosttext::CompareNoCase(m_s, o.m_s);
}
