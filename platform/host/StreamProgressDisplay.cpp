/*
 * Draws progress as text, either as one line rewritten in place or as separate lines for a log.
 * Start opens the display and draws 0%, Update redraws while it is open, and End closes it, after
 * which updates are ignored until the next Start.
 */
#include "host/StreamProgressDisplay.h"

#include <algorithm>

StreamProgressDisplay::StreamProgressDisplay(std::FILE* out, bool interactive, int width)
    : m_out(out), m_interactive(interactive), m_width(std::clamp(width, 1, 200))
{}

void StreamProgressDisplay::Start(const std::string& title, bool showBar)
{
    m_title = title;
    m_showBar = showBar;
    m_open = true;
    // No real tenth is -1, so the first line is printed even at 0%.
    m_lastTenth = -1;
    Draw(0, true);
}

void StreamProgressDisplay::Update(int percent, bool showPercent, const std::string& title)
{
    if (!m_open)
        return;
    m_title = title;
    Draw(std::clamp(percent, 0, 100), showPercent);
}

void StreamProgressDisplay::End()
{
    if (!m_open || !m_out)
        return;
    m_open = false;
    // The bar's line has no newline of its own, so later output would continue on it.
    if (m_interactive)
        std::fputc('\n', m_out);
    std::fflush(m_out);
}

void StreamProgressDisplay::Draw(int percent, bool showPercent)
{
    if (!m_out)
        return;
    if (!m_interactive) {
        int tenth = percent / 10;
        // In log mode 10 to 19 all give tenth 1, so one line is printed for them; a new title
        // within the same tenth prints nothing.
        if (tenth == m_lastTenth)
            return;
        m_lastTenth = tenth;
    }
    std::string line = m_interactive ? "\r" : "";
    line += m_title;
    if (m_showBar) {
        // Rounds down: 55% of width 30 gives 16 marks and 14 spaces. Percent must be 0..100 here,
        // or one of the two counts would go negative.
        int filled = percent * m_width / 100;
        line += " [" + std::string(static_cast<size_t>(filled), '#') +
                std::string(static_cast<size_t>(m_width - filled), ' ') + "]";
    }
    if (showPercent)
        line += " " + std::to_string(percent) + "%";
    if (!m_interactive)
        line += "\n";
    std::fputs(line.c_str(), m_out);
    std::fflush(m_out);
}
