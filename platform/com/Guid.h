// COM stand-in: 128-bit identifiers of classes, interfaces and libraries.
// The text form is the registry's: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
// hex digits in either case on input, upper case on output. Ordering compares
// the 16 bytes as unsigned bytes in memory order, so it is stable across runs
// and usable as a map key.
#pragma once

#include "com/HResult.h"

#include <cstring>
#include <string>

struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline bool operator<(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

// Parses the braced text form, with nothing before or after it. False, with
// `out` untouched, for anything else.
[[nodiscard]] bool GuidFromString(const char* text, GUID& out);
[[nodiscard]] bool GuidFromString(const std::string& text, GUID& out);

// The braced upper-case text form, 38 characters.
std::string GuidToString(REFGUID guid);

// Wide forms under their platform names. CLSIDFromString answers
// CO_E_CLASSSTRING for malformed text and E_POINTER for null arguments;
// StringFromGUID2 answers the characters written including the NUL, or 0
// when the buffer is shorter than 39.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out);
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity);
