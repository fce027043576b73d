/*
 * Converts GUIDs to and from the braced text form. The narrow parser does the checking; the
 * std::string and wide entry points rule out input that would not survive the hand-over, then call
 * it. The wide writer builds on GuidToString, and nothing is stored between calls.
 */
#include "com/Guid.h"

#include <cstdio>

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos]; false on any non-hex character.
bool ReadHex(const char* text, size_t pos, int digits, std::uint32_t& value)
{
    value = 0;
    // The caller has checked the length, so text[pos + i] is in bounds. Each digit shifts in four
    // bits: 1F gives 1, then 0x1F, and eight digits just fill the 32 bits.
    for (int i = 0; i < digits; ++i) {
        const int v = HexValue(text[pos + i]);
        if (v < 0)
            return false;
        value = (value << 4) | static_cast<std::uint32_t>(v);
    }
    return true;
}

} // namespace

bool GuidFromString(const char* text, GUID& out)
{
    if (!text)
        return false;
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (std::strlen(text) != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-'
        || text[19] != '-' || text[24] != '-')
        return false;
    // Built in a local so that out keeps its old value when a later digit is bad.
    GUID g{};
    std::uint32_t v = 0;
    if (!ReadHex(text, 1, 8, v))
        return false;
    g.Data1 = v;
    if (!ReadHex(text, 10, 4, v))
        return false;
    g.Data2 = static_cast<WORD>(v);
    if (!ReadHex(text, 15, 4, v))
        return false;
    g.Data3 = static_cast<WORD>(v);
    // Where each byte's two digits start; 25 follows 22 because a dash stands at 24.
    static const size_t kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, kBytePos[i], 2, v))
            return false;
        g.Data4[i] = static_cast<BYTE>(v);
    }
    out = g;
    return true;
}

bool GuidFromString(const std::string& text, GUID& out)
{
    // c_str() would end at the first NUL, and a valid GUID followed by a NUL and more text would
    // pass.
    if (text.find('\0') != std::string::npos)
        return false;
    return GuidFromString(text.c_str(), out);
}

std::string GuidToString(REFGUID g)
{
    // 38 characters and the NUL take 39 of the 40 bytes.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
        static_cast<unsigned>(g.Data1), static_cast<unsigned>(g.Data2), static_cast<unsigned>(g.Data3),
        g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buffer;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out)
{
    if (!text || !out)
        return E_POINTER;
    // Room for 38 characters and the NUL: the loop leaves n at 38 at most.
    char narrow[39];
    size_t n = 0;
    for (; text[n] != 0; ++n) {
        // Anything beyond 38 characters or outside ASCII cannot be a GUID.
        if (n >= 38 || text[n] > 0x7F)
            return CO_E_CLASSSTRING;
        narrow[n] = static_cast<char>(text[n]);
    }
    narrow[n] = '\0';
    return GuidFromString(narrow, *out) ? S_OK : CO_E_CLASSSTRING;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity)
{
    if (!buffer || capacity < 39)
        return 0;
    const std::string text = GuidToString(guid);
    for (size_t i = 0; i < text.size(); ++i)
        buffer[i] = static_cast<OLECHAR>(text[i]);
    buffer[text.size()] = 0;
    return static_cast<int>(text.size() + 1);
}
