// The host's progress display in a terminal: one line with the title, a bar
// and the percentage, redrawn in place and cleared at the end. Off (nothing
// written) when the output is not a terminal. Ctrl-C while a progress runs
// asks the work to cancel (the cancel query answers it) instead of ending
// the program. Safe to use from any thread.
#pragma once

#include "host/ProgressDisplay.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

class TerminalProgress : public ProgressDisplay {
public:
    static constexpr int kBarWidth = 30;

    // enabled false: nothing is drawn (the output is not a terminal).
    // onUpdate runs after every redraw request, drawn or not (the host
    // program echoes its log there).
    TerminalProgress(std::FILE* out, bool enabled, std::function<void()> onUpdate = {});
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void Start(const std::string& title, bool showBar) override;
    void Update(int percent, bool showPercent, const std::string& title) override;
    void End() override;
    bool CancelRequested() override;

    // The line as drawn, without the carriage return.
    static std::string FormatLine(const std::string& title, bool showBar, int percent, bool showPercent);

private:
    void Draw(const std::string& line);

    std::FILE* m_out;
    bool m_enabled;
    std::function<void()> m_onUpdate;
    std::mutex m_lock;
    bool m_showBar = true;
    size_t m_drawnWidth = 0;
};
