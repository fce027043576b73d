// Text conversion between a drawing file's bytes and the library's UTF-16
// strings. Used by the reader and the writer only.
#pragma once

#include <string>
#include <string_view>

// Files of 2007 and later are UTF-8; older ones are in their code page,
// which this reader takes as UTF-8 when the bytes are valid UTF-8 and as
// Windows-1252 otherwise. "\U+XXXX" escapes and the caret notation of
// control characters ("^J") are decoded in both.
std::u16string dxfDecodeText(std::string_view bytes);
// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD).
std::string dxfUtf8(std::u16string_view text);
// UTF-16 to the text of an ASCII file: UTF-8 with control characters and
// carets written as "^J" and "^ " so that each value stays on its line.
std::string dxfEncodeText(std::u16string_view text);
// Upper-case ASCII copy of a name, the key for comparisons without case.
std::string dxfNameKey(std::string_view name);
std::string dxfNameKey(std::u16string_view name);
