// Host stand-in: a progress display that draws a text bar on a stream (the
// host program gives it its terminal). A cancel asked for from elsewhere
// (a signal handler, another thread) is answered to the next cancel query.
#pragma once

#include "host/Interface.h"

#include <atomic>
#include <cstdio>
#include <string>

class StreamProgressDisplay : public ProgressDisplay {
public:
    // out is not owned; with interactive, the bar is redrawn in place
    // (carriage return), otherwise one line per change of ten percent.
    explicit StreamProgressDisplay(std::FILE* out, bool interactive = true, int width = 30);

    void Start(const std::string& title, bool showBar) override;
    void Update(int percent, bool showPercent, const std::string& title) override;
    void End() override;
    bool CancelRequested() override { return m_cancel.exchange(false); }

    // Safe to call from a signal handler.
    void RequestCancel() { m_cancel.store(true); }

private:
    void Draw(int percent, bool showPercent);

    std::FILE* m_out;
    bool m_interactive;
    int m_width;
    bool m_showBar = true;
    bool m_open = false;
    int m_lastTenth = -1;
    std::string m_title;
    std::atomic<bool> m_cancel{false};
};
