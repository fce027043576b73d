// Echoes the host log to standard error at a chosen level, by reading what
// the log appended to its file since the echo began (the log writes each
// line as "<level>: <text>"). A line the level leaves out is still in the
// file. Thread-safe; Flush may be called as often as wanted.
#pragma once

#include <mutex>
#include <ostream>
#include <string>

// 0 nothing, 1 errors, 2 and warnings, 3 and information, 4 and debug.
inline constexpr int kLogLevelMax = 4;

class LogEcho {
public:
    LogEcho(std::string path, int level, std::ostream& err);
    LogEcho(const LogEcho&) = delete;
    LogEcho& operator=(const LogEcho&) = delete;

    void Flush();

    // The level (1..4) of a line as the log writes it; 0 when it has no
    // known level prefix (a continuation of a multi-line entry).
    static int LineLevel(const std::string& line);

private:
    std::string m_path;
    int m_level;
    std::ostream& m_err;
    std::mutex m_lock;
    long long m_offset = 0;
    int m_lastLevel = 0;
    std::string m_partial;
};
