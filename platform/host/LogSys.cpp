/*
 * Formats each entry, appends it to an optional file and keeps it in a bounded list in memory. One
 * mutex guards both the list and the file handle, and readers get a copy of the lines.
 */
#include "host/LogSys.h"

#include <cstdarg>

namespace {

std::string FormatV(const char* format, va_list args)
{
    if (!format)
        return {};
    // Measuring consumes an argument list, so the first pass uses a copy and the second the
    // original.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return {};
    // The extra byte holds the terminator: "abc" needs 4 bytes, then shrinks to 3.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

} // namespace

const char* LogTypeName(DWORD type)
{
    // The gravest bit wins: type 0x3 gives "error".
    if (type & SYSLOG_ERROR)
        return "error";
    if (type & SYSLOG_WARN)
        return "warning";
    if (type & SYSLOG_INFO)
        return "info";
    if (type & SYSLOG_DEBUG)
        return "debug";
    return "log";
}

LogSys::~LogSys()
{
    if (m_file)
        std::fclose(m_file);
}

void LogSys::LogEntry(DWORD type, BOOL, const char*, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Formatting happens before locking, which keeps the lock short.
    LogLine line{type, FormatV(format, args)};
    va_end(args);

    std::lock_guard<std::mutex> guard(m_lock);
    if (m_file) {
        std::fprintf(m_file, "%s: %s\n", LogTypeName(type), line.text.c_str());
        std::fflush(m_file);
    }
    m_lines.push_back(std::move(line));
    if (m_lines.size() > kMaxLines)
        m_lines.pop_front();
}

std::vector<LogLine> LogSys::Lines() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return {m_lines.begin(), m_lines.end()};
}

void LogSys::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.clear();
}

bool LogSys::SetLogFile(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (path.empty())
        return true;
    m_file = std::fopen(path.c_str(), "a");
    return m_file != nullptr;
}
