#pragma once
// The progress of one import as the host shows it (a bar with its
// percentage) and the user's cancel. The record makes it when its walk
// starts and deletes it in EndProgress. The percentage is shown only when it
// moved by 2 points or when the processor clock moved by more than 5000
// ticks since the last update, so that large drawings do not flood the
// host; every 1000th item checks the undo hold's memory.

#include "link/LinkTableRecord.h"

#include <ctime>

class Interface;

class LinkProgress {
public:
    // Starts the host's progress display with title and the bar shown.
    LinkProgress(Interface* host, const char* title, int total, ImportLinkFlags word);
    LinkProgress(const LinkProgress&) = delete;
    LinkProgress& operator=(const LinkProgress&) = delete;

    // One item more. With a total of 0 (items that were not counted) the
    // percentage stays 0.
    void Step();
    // True when the walk is to stop: the user cancelled through the host and
    // confirmed it (then every later check answers true at once); a cancel
    // that the user takes back is reset in the host.
    bool CheckCancel();
    // Ends the host's progress display.
    void End();

    int Count() const { return m_count; }
    int Total() const { return m_total; }
    bool Cancelled() const { return m_cancelled; }
    int LastPercent() const { return m_lastPercent; }

private:
    Interface* m_host;
    int m_count = 0;
    int m_total = 0;
    bool m_cancelled = false;
    ImportLinkFlags m_word = 0;
    int m_lastPercent = 0;
    std::clock_t m_lastClock = 0;
    bool m_ended = false;
};
