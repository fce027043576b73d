/*
 * Prints into the fixed text and, only when the output was truncated, walks back from the end to
 * remove a split character.
 */
#include "link/BoundedText.h"

#include "win/WinText.h"

#include <cstring>

void FormatBounded(char (&text)[kBoundedTextSize], const char* format, va_list args)
{
    text[0] = '\0';
    if (format == nullptr)
        return;
    if (_vsnprintf_s(text, kBoundedTextSize, _TRUNCATE, format, args) >= 0)
        return;
    // Cut: drop a lead byte whose sequence lost its continuation bytes.
    std::size_t n = std::strlen(text);
    std::size_t start = n;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return;
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    std::size_t need = 1;
    if ((lead & 0xE0) == 0xC0)
        need = 2;
    else if ((lead & 0xF0) == 0xE0)
        need = 3;
    else if ((lead & 0xF8) == 0xF0)
        need = 4;
    // A text cut after E2 82 has its lead at n - 2 and need 3; 2 < 3, so the terminator overwrites
    // E2.
    if (lead >= 0x80 && n - (start - 1) < need)
        text[start - 1] = '\0';
}
