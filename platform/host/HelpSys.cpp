/*
 * Keeps help requests under one lock and hands out a copy, so readers never touch the live list.
 */
#include "host/HelpSys.h"

BOOL HelpSys::help(DWORD command, const char* text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.push_back({command, text ? text : ""});
    return TRUE;
}

std::vector<HelpSys::Request> HelpSys::Requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void HelpSys::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.clear();
}
