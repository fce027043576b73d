/*
 * Wraps a UTF-16 string whose lengths and positions count 16-bit units, and converts to and from
 * UTF-8 where it meets CStr and char text. Conversion, case mapping and formatting are handed to
 * hosttext. Positions out of range give an empty string or no change.
 */
#include "host/WStr.h"

#include "host/TextCodec.h"

#include <algorithm>

WStr::WStr(const char16_t* s, int n)
{
    if (!s || n <= 0)
        return;
    int len = 0;
    // The count is tested before the unit is read, so s needs no terminator within n units. With n
    // = 5, "ab" and its terminator give a length of 2.
    while (len < n && s[len])
        ++len;
    m_s.assign(s, static_cast<std::size_t>(len));
}

WStr::WStr(const char* s)
{
    if (s)
        m_s = hosttext::Utf8ToUtf16(s);
}

WStr::WStr(const CStr& s) : m_s(hosttext::Utf8ToUtf16(s.str())) {}

WStr& WStr::operator=(const CStr& s)
{
    m_s = hosttext::Utf8ToUtf16(s.str());
    return *this;
}

void WStr::Resize(int n)
{
    m_s.resize(static_cast<std::size_t>(std::max(n, 0)));
}

int WStr::first(char16_t c) const
{
    const auto i = m_s.find(c);
    return i == std::u16string::npos ? -1 : static_cast<int>(i);
}

int WStr::last(char16_t c) const
{
    const auto i = m_s.rfind(c);
    return i == std::u16string::npos ? -1 : static_cast<int>(i);
}

WStr WStr::Substr(int start, int n) const
{
    if (start < 0 || start >= Length() || n <= 0)
        return WStr();
    return WStr(m_s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(n)));
}

void WStr::remove(int pos)
{
    if (pos >= 0 && pos < Length())
        m_s.erase(static_cast<std::size_t>(pos));
}

void WStr::remove(int pos, int n)
{
    if (pos >= 0 && pos < Length() && n > 0)
        m_s.erase(static_cast<std::size_t>(pos), static_cast<std::size_t>(n));
}

void WStr::toUpper() { m_s = hosttext::ToUpperUtf16(m_s); }
void WStr::toLower() { m_s = hosttext::ToLowerUtf16(m_s); }

CStr WStr::ToCStr() const
{
    return CStr(hosttext::Utf16ToUtf8(m_s));
}

int WStr::printf(const char16_t* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    const int n = vprintf(fmt, ap);
    va_end(ap);
    return n;
}

int WStr::vprintf(const char16_t* fmt, va_list args)
{
    const std::string narrowFmt = fmt ? hosttext::Utf16ToUtf8(fmt) : std::string();
    // Format finishes before m_s is assigned, so an argument may point into this very string.
    m_s = hosttext::Utf8ToUtf16(hosttext::Format(true, narrowFmt.c_str(), args));
    return Length();
}

int WStr::Compare(const WStr& o) const
{
    // Orders by 16-bit unit, so a surrogate pair sorts below U+E000 to U+FFFF; CompareNoCase goes
    // by code point instead.
    const int c = m_s.compare(o.m_s);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int WStr::CompareNoCase(const WStr& o) const
{
    return hosttext::CompareNoCase(m_s, o.m_s);
}
