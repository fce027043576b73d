/*
 * Converts text between the thread's ANSI code page and UTF-16 with two Windows calls each way,
 * one to measure and one to fill.
 */
#include "drawing/inproc/UlvoText.h"

#include "win/WinText.h"

std::u16string UlvoWiden(const char* text)
{
    if (text == nullptr || *text == '\0')
        return {};
    const int n = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
    // The count includes the terminator because the length is -1: "ab" gives 3, and 0 means
    // failure.
    if (n <= 1)
        return {};
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, out.data(), n);
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
}

std::string UlvoNarrow(const char16_t* text)
{
    if (text == nullptr || *text == u'\0')
        return {};
    const int n = WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
    // Drops the terminator that the call wrote.
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
}
