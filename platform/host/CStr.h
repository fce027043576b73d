// Host stand-in: CStr, the host's 8-bit string. Text is UTF-8 (the ANSI code
// page here); converting to and from 16-bit text is exact for valid text, and
// invalid sequences become U+FFFD. Compare is by bytes (so equal to code
// point order); CompareNoCase folds case for the common European scripts.
// printf follows the Windows runtime: %s takes 8-bit text, %ls, %ws and %S
// 16-bit (char16_t) text, %I64d / %I64u 64-bit integers.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

class WStr;

class CStr {
public:
    CStr() = default;
    CStr(const char* s) : m_s(s ? s : "") {}
    CStr(const char* s, int n);
    CStr(const char16_t* s);
    CStr(const WStr& w);
    CStr(const std::string& s) : m_s(s) {}

    const char* data() const { return m_s.c_str(); }
    operator const char*() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }

    int Length() const { return static_cast<int>(m_s.size()); }
    int length() const { return Length(); }
    bool isNull() const { return m_s.empty(); }
    // Sets the length in bytes; new bytes are NULs.
    void Resize(int n);

    char& operator[](int i) { return m_s[static_cast<std::size_t>(i)]; }
    char operator[](int i) const { return m_s[static_cast<std::size_t>(i)]; }

    CStr& operator=(const char* s) { m_s = s ? s : ""; return *this; }
    CStr& operator=(const WStr& w);
    CStr& operator+=(const CStr& s) { m_s += s.m_s; return *this; }
    CStr& operator+=(const char* s) { if (s) m_s += s; return *this; }
    CStr& operator+=(char c) { m_s.push_back(c); return *this; }
    CStr& Append(const CStr& s) { return *this += s; }
    CStr operator+(const CStr& s) const { CStr r = *this; r += s; return r; }

    // Byte index of the first or last occurrence, -1 when absent.
    int first(char c) const;
    int last(char c) const;
    // Up to n bytes from start (clipped to the string).
    CStr Substr(int start, int n) const;
    // Removes from pos to the end, or n bytes from pos.
    void remove(int pos);
    void remove(int pos, int n);
    void toUpper();
    void toLower();

    WStr ToWStr() const;

    int printf(const char* fmt, ...);
    int vprintf(const char* fmt, va_list args);

    int Compare(const CStr& o) const;
    int CompareNoCase(const CStr& o) const;
    bool operator==(const CStr& o) const { return m_s == o.m_s; }
    bool operator!=(const CStr& o) const { return m_s != o.m_s; }
    bool operator==(const char* o) const { return m_s == (o ? o : ""); }
    bool operator!=(const char* o) const { return !(*this == o); }
    bool operator<(const CStr& o) const { return m_s < o.m_s; }
    bool operator>(const CStr& o) const { return m_s > o.m_s; }
    bool operator<=(const CStr& o) const { return m_s <= o.m_s; }
    bool operator>=(const CStr& o) const { return m_s >= o.m_s; }

private:
    std::string m_s;
};

// Text on the left compares as text too, not as pointers.
inline bool operator==(const char* a, const CStr& b) { return b == a; }
inline bool operator!=(const char* a, const CStr& b) { return b != a; }

template <>
struct std::hash<CStr> {
    std::size_t operator()(const CStr& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
