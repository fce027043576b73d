// Host stand-in: what shows the host's progress (Interface::ProgressStart
// and friends call it on the thread that reports progress).
#pragma once

#include <string>

// What the host shows while a progress runs: the host program plugs in a
// terminal bar; without a display progress is only recorded.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void Start(const std::string& title, bool showBar) = 0;
    virtual void Update(int percent, bool showPercent, const std::string& title) = 0;
    virtual void End() = 0;
    // Asked by the cancel query; true once the user asked to cancel.
    virtual bool CancelRequested() { return false; }
};
