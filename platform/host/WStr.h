// Host stand-in: WStr, the host's 16-bit string of UTF-16 code units in
// char16_t. Converting to and from 8-bit (UTF-8) text keeps every character,
// surrogate pairs included; unpaired surrogates become U+FFFD. Ordering is
// by code unit. printf takes a 16-bit format and follows the Windows
// runtime's wide conventions: %s takes 16-bit text, %hs and %S 8-bit text.
#pragma once

#include "host/CStr.h"

#include <cstdarg>
#include <functional>
#include <string>

class WStr {
public:
    WStr() = default;
    WStr(const char16_t* s) : m_s(s ? s : u"") {}
    WStr(const char16_t* s, int n);
    WStr(const char* s);
    WStr(const CStr& s);
    WStr(const std::u16string& s) : m_s(s) {}

    const char16_t* data() const { return m_s.c_str(); }
    operator const char16_t*() const { return m_s.c_str(); }
    const std::u16string& str() const { return m_s; }

    // Length in 16-bit units.
    int Length() const { return static_cast<int>(m_s.size()); }
    int length() const { return Length(); }
    bool isNull() const { return m_s.empty(); }
    void Resize(int n);

    char16_t& operator[](int i) { return m_s[static_cast<std::size_t>(i)]; }
    char16_t operator[](int i) const { return m_s[static_cast<std::size_t>(i)]; }

    WStr& operator=(const char16_t* s) { m_s = s ? s : u""; return *this; }
    WStr& operator=(const CStr& s);
    WStr& operator+=(const WStr& s) { m_s += s.m_s; return *this; }
    WStr& operator+=(const char16_t* s) { if (s) m_s += s; return *this; }
    WStr& operator+=(char16_t c) { m_s.push_back(c); return *this; }
    WStr& Append(const WStr& s) { return *this += s; }
    WStr operator+(const WStr& s) const { WStr r = *this; r += s; return r; }

    int first(char16_t c) const;
    int last(char16_t c) const;
    WStr Substr(int start, int n) const;
    void remove(int pos);
    void remove(int pos, int n);
    void toUpper();
    void toLower();

    CStr ToCStr() const;

    int printf(const char16_t* fmt, ...);
    int vprintf(const char16_t* fmt, va_list args);

    int Compare(const WStr& o) const;
    int CompareNoCase(const WStr& o) const;
    bool operator==(const WStr& o) const { return m_s == o.m_s; }
    bool operator!=(const WStr& o) const { return m_s != o.m_s; }
    bool operator==(const char16_t* o) const { return m_s == (o ? o : u""); }
    bool operator!=(const char16_t* o) const { return !(*this == o); }
    bool operator<(const WStr& o) const { return m_s < o.m_s; }
    bool operator>(const WStr& o) const { return m_s > o.m_s; }
    bool operator<=(const WStr& o) const { return m_s <= o.m_s; }
    bool operator>=(const WStr& o) const { return m_s >= o.m_s; }

private:
    std::u16string m_s;
};

inline bool operator==(const char16_t* a, const WStr& b) { return b == a; }
inline bool operator!=(const char16_t* a, const WStr& b) { return b != a; }

template <>
struct std::hash<WStr> {
    std::size_t operator()(const WStr& s) const noexcept { return std::hash<std::u16string>()(s.str()); }
};
