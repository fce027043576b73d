// COM stand-in: counted wide strings. A BSTR points at UTF-16 code units that
// are preceded by a 32-bit byte length and followed by a NUL, as the platform
// lays them out, so SysStringLen is O(1) and embedded NULs survive. A null
// BSTR is the empty string everywhere. Whoever receives a BSTR from an "out"
// parameter frees it with SysFreeString.
#pragma once

#include "com/Guid.h"

#include <string>
#include <string_view>

using BSTR = OLECHAR*;

// A copy of a NUL-terminated string; null for a null argument or when out of
// memory.
BSTR SysAllocString(const OLECHAR* text);
// `length` characters copied from `text` (or left zero when text is null),
// plus the terminating NUL. Null when the length cannot be represented.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// Replaces *target by a copy of `text`; FALSE and *target untouched when out
// of memory.
BOOL SysReAllocString(BSTR* target, const OLECHAR* text);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// Conversions at the boundary with 8-bit text (UTF-8, the ANSI code page
// here). Malformed UTF-8 becomes U+FFFD; an unpaired surrogate becomes U+FFFD
// in the other direction.
BSTR SysAllocStringFromUtf8(std::string_view text);
std::string Utf8FromBstr(BSTR text);
std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);
