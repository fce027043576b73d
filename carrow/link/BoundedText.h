#pragma once
// Formatting into the fixed 512-byte texts of the log and the message box:
// at most 511 bytes, always terminated, and a cut never ends inside a UTF-8
// sequence (the ANSI code page here), so the host never receives broken text.

#include <cstdarg>
#include <cstddef>

inline constexpr std::size_t kBoundedTextSize = 512;

void FormatBounded(char (&text)[kBoundedTextSize], const char* format, va_list args);
