// Private to platform/win: the text conversions of the user-interface half.
// 8-bit texts are UTF-8, wide texts UTF-16. Broken input never stops a
// conversion: a byte that starts no valid sequence becomes U+FFFD.
#pragma once

#include "win/WinTypes.h"

#include <string>
#include <string_view>

namespace winui {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Length of a zero-terminated wide text.
std::size_t WideLength(LPCWSTR text);

// Copies text into a buffer of bufferMax units with a terminating zero,
// cut so that no UTF-8 sequence (or surrogate pair) is split; answers the
// number of units copied. Nothing is written when bufferMax is not positive.
int CopyTextOut(std::string_view text, LPSTR buffer, int bufferMax);
int CopyTextOut(std::u16string_view text, LPWSTR buffer, int bufferMax);

// Case-insensitive comparison of ASCII letters, as window class names and
// resource types compare.
bool EqualNoCase(std::string_view a, std::string_view b);

} // namespace winui
