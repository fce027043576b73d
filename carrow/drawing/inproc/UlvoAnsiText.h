#pragma once
// Conversions between 8-bit text in the thread's ANSI code page and 16-bit
// text, as the in-process capture and material wrapper hand them on. A
// null source gives an empty string; text that cannot be converted gives
// an empty string too.

#include "win/WinText.h"

#include <string>

inline std::u16string UlvoAnsiToWide(const char* text)
{
    if (text == nullptr || *text == '\0')
        return {};
    const int n = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
    if (n <= 1)
        return {};
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    if (MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, out.data(), n) != n)
        return {};
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
}

inline std::string UlvoWideToAnsi(const char16_t* text)
{
    if (text == nullptr || *text == u'\0')
        return {};
    const int n = WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    if (WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, out.data(), n, nullptr, nullptr) != n)
        return {};
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
}
