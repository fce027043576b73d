/*
 * Draws a progress line over itself in a terminal and turns Ctrl-C into a cancel request while
 * work runs. Start, Update and End change the line under m_lock, then call m_onUpdate. The signal
 * handler cannot take that lock, so it shares only file-wide atomics with them: g_running says
 * whether there is work to cancel, g_cancel carries the request to CancelRequested.
 */
#include "scene-host/TerminalProgress.h"

#include <algorithm>
#include <csignal>

namespace {

std::atomic<bool> g_cancel{false};
std::atomic<int> g_running{0};
struct sigaction g_previous;

void OnInterrupt(int sig)
{
    if (g_running.load() > 0) {
        g_cancel.store(true);
        return;
    }
    // No work to cancel: the interrupt ends the program as it would have.
    sigaction(sig, &g_previous, nullptr);
    // SIGINT is blocked while its handler runs, so this one arrives on return, under the restored
    // action.
    raise(sig);
}

} // namespace

TerminalProgress::TerminalProgress(std::FILE* out, bool enabled, std::function<void()> onUpdate)
    : m_out(out), m_enabled(enabled && out), m_onUpdate(std::move(onUpdate))
{
    if (m_enabled) {
        struct sigaction action = {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &g_previous);
    }
}

TerminalProgress::~TerminalProgress()
{
    if (m_enabled)
        sigaction(SIGINT, &g_previous, nullptr);
}

std::string TerminalProgress::FormatLine(const std::string& title, bool showBar, int percent, bool showPercent)
{
    percent = std::clamp(percent, 0, 100);
    std::string line = title;
    if (showBar) {
        // Rounds down: 45 percent of 30 cells is 13 filled and 17 dots, and only 100 fills the
        // bar.
        const int filled = percent * kBarWidth / 100;
        line += line.empty() ? "[" : " [";
        line.append(static_cast<size_t>(filled), '#');
        line.append(static_cast<size_t>(kBarWidth - filled), '.');
        line += "]";
    }
    if (showPercent) {
        char text[8];
        std::snprintf(text, sizeof text, "%3d%%", percent);
        if (!line.empty())
            line += " ";
        line += text;
    }
    return line;
}

void TerminalProgress::Draw(const std::string& line)
{
    if (!m_enabled)
        return;
    std::string out = "\r" + line;
    // Spaces over what is left of a longer earlier line.
    if (line.size() < m_drawnWidth)
        out.append(m_drawnWidth - line.size(), ' ');
    // Keeps the widest line so far, so End can blank all of it.
    m_drawnWidth = std::max(m_drawnWidth, line.size());
    std::fputs(out.c_str(), m_out);
    std::fflush(m_out);
}

void TerminalProgress::Start(const std::string& title, bool showBar)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_showBar = showBar;
        // Drops a request left from earlier work, which would otherwise cancel this one at once.
        g_cancel.store(false);
        g_running.fetch_add(1);
        Draw(FormatLine(title, showBar, 0, true));
    }
    // Called after the lock is released, since the mutex is not recursive and the callback may use
    // this object.
    if (m_onUpdate)
        m_onUpdate();
}

void TerminalProgress::Update(int percent, bool showPercent, const std::string& title)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Draw(FormatLine(title, m_showBar, percent, showPercent));
    }
    if (m_onUpdate)
        m_onUpdate();
}

void TerminalProgress::End()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // An End without a Start must not push the count below zero, or the next Start would not
        // register as running.
        if (g_running.load() > 0)
            g_running.fetch_sub(1);
        if (m_enabled && m_drawnWidth > 0) {
            std::string blank = "\r" + std::string(m_drawnWidth, ' ') + "\r";
            std::fputs(blank.c_str(), m_out);
            std::fflush(m_out);
        }
        m_drawnWidth = 0;
    }
    if (m_onUpdate)
        m_onUpdate();
}

bool TerminalProgress::CancelRequested()
{
    return g_cancel.load();
}
