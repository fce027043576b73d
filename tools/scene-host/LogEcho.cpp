/*
 * Copies the lines a log file has gained to a stream, leaving out those above a chosen level. The
 * constructor notes the file's size, and Flush reads from that offset to the current end. An
 * unfinished last line is held back until its newline arrives. One mutex guards the offset, the
 * held-back text and the last level, which belong together.
 */
#include "scene-host/LogEcho.h"

#include <fstream>
#include <system_error>
#include <filesystem>

LogEcho::LogEcho(std::string path, int level, std::ostream& err)
    : m_path(std::move(path)), m_level(level), m_err(err)
{
    std::error_code ec;
    auto size = std::filesystem::file_size(m_path, ec);
    // A file that does not exist yet counts as empty, so everything later written to it is echoed.
    m_offset = ec ? 0 : static_cast<long long>(size);
}

int LogEcho::LineLevel(const std::string& line)
{
    static const char* const kPrefixes[] = {"error: ", "warning: ", "info: ", "debug: "};
    for (int i = 0; i < 4; ++i)
        if (line.rfind(kPrefixes[i], 0) == 0)
            return i + 1;
    return 0;
}

void LogEcho::Flush()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_level <= 0)
        return;
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return;
    in.seekg(0, std::ios::end);
    const long long end = static_cast<long long>(in.tellg());
    if (end < m_offset) {
        // The file was cut short under us: start over from its beginning.
        m_offset = 0;
        m_partial.clear();
    }
    if (end == m_offset)
        return;
    in.seekg(m_offset);
    std::string chunk(static_cast<size_t>(end - m_offset), '\0');
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // The offset advances by the bytes really read, so a short read is made up by the next Flush.
    chunk.resize(static_cast<size_t>(in.gcount()));
    m_offset += static_cast<long long>(chunk.size());

    m_partial += chunk;
    size_t start = 0;
    for (size_t nl; (nl = m_partial.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = m_partial.substr(start, nl - start);
        int level = LineLevel(line);
        if (level == 0)
            level = m_lastLevel;
        else
            m_lastLevel = level;
        // At level 2 an "info: " line (3) is dropped, and so are the lines without a prefix that
        // follow it.
        if (level > 0 && level <= m_level)
            m_err << line << '\n';
    }
    m_partial.erase(0, start);
    m_err.flush();
}
