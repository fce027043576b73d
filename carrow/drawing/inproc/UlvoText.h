#pragma once
// Text conversions of the in-process back end: 8-bit text is in the thread's
// ANSI code page, the library's text is UTF-16.

#include <string>

std::u16string UlvoWiden(const char* text);
std::string UlvoNarrow(const char16_t* text);
