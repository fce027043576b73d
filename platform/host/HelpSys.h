// Host stand-in: the host's help system (Interface::GetHelpSys).
#pragma once

#include "win/WinTypes.h"

#include <mutex>
#include <string>
#include <vector>

// The host's help system. Headless: a request is recorded (command and
// text) and answered as shown.
class HelpSys {
public:
    struct Request {
        DWORD command = 0;
        std::string text;
    };
    BOOL help(DWORD command, const char* text);
    std::vector<Request> Requests() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<Request> m_requests;
};
