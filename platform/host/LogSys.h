// Host stand-in: the host's system log. Entries carry a level type; the log
// keeps its lines in memory (the newest kMaxLines) so that tests and the
// host program can read them, and appends them to a file when one is set.
// A plug-in adds its own prefix; the log adds none. Thread-safe: watch
// threads log too.
#pragma once

#include "win/WinTypes.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

inline constexpr DWORD SYSLOG_ERROR = 0x1;
inline constexpr DWORD SYSLOG_WARN = 0x2;
inline constexpr DWORD SYSLOG_INFO = 0x4;
inline constexpr DWORD SYSLOG_DEBUG = 0x8;

inline constexpr BOOL NO_DIALOG = FALSE;
inline constexpr BOOL DISPLAY_DIALOG = TRUE;

struct LogLine {
    DWORD type = 0;
    std::string text;
};

class LogSys {
public:
    static constexpr size_t kMaxLines = 10000;

    LogSys() = default;
    ~LogSys();
    LogSys(const LogSys&) = delete;
    LogSys& operator=(const LogSys&) = delete;

    // printf-style. Headless: a dialogue request is recorded with the line,
    // nothing is shown.
    void LogEntry(DWORD type, BOOL dialogue, const char* title, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

    std::vector<LogLine> Lines() const;
    void Clear();
    // Appends every later line to path; an empty path stops writing. False
    // when the file cannot be opened (lines are still kept in memory).
    bool SetLogFile(const std::string& path);

private:
    mutable std::mutex m_lock;
    std::deque<LogLine> m_lines;
    std::FILE* m_file = nullptr;
};

// Name of a level type as it is written to the log file.
const char* LogTypeName(DWORD type);
