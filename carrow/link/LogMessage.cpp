/*
 * Formats the text into a fixed stack buffer, then hands the prefixed line to the host's log if
 * there is one.
 */
#include "link/LogMessage.h"

#include "host/Interface.h"
#include "host/LogSys.h"
#include "link/BoundedText.h"

#include <cstdarg>
#include <string>

void LogMessage(DWORD type, const char* format, ...)
{
    char text[kBoundedTextSize];
    va_list args;
    va_start(args, format);
    FormatBounded(text, format, args);
    va_end(args);

    Interface* ip = GetCOREInterface();
    LogSys* log = ip != nullptr ? ip->Log() : nullptr;
    if (log == nullptr)
        return;
    const std::string line = std::string("Carrow: ") + text;
    // The line is an argument of "%s" because LogEntry expands its own format.
    log->LogEntry(type, NO_DIALOG, nullptr, "%s", line.c_str());
}
