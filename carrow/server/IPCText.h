#pragma once
// Strings at the client boundary: a BSTR the program owns (an "out" string
// of the client, or one made to pass in) ends with its holder.

#include "com/BStr.h"

#include <string>
#include <utility>

class IPCBstr {
public:
    IPCBstr() = default;
    explicit IPCBstr(const char16_t* text) : m_text(text ? SysAllocString(text) : nullptr) {}
    explicit IPCBstr(const std::string& utf8) : m_text(SysAllocStringFromUtf8(utf8)) {}
    IPCBstr(const IPCBstr&) = delete;
    IPCBstr& operator=(const IPCBstr&) = delete;
    ~IPCBstr() { SysFreeString(m_text); }

    BSTR get() const { return m_text; }
    // For an "out" parameter: frees what was held first.
    BSTR* out()
    {
        SysFreeString(std::exchange(m_text, nullptr));
        return &m_text;
    }
    bool empty() const { return SysStringLen(m_text) == 0; }
    std::u16string wide() const { return m_text ? std::u16string(m_text, SysStringLen(m_text)) : std::u16string(); }
    std::string utf8() const { return Utf8FromBstr(m_text); }

private:
    BSTR m_text = nullptr;
};
