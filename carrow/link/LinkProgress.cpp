/*
 * Turns a count of processed items into the host's progress bar and asks the user to confirm a
 * cancel. The caller runs Step for each item and CheckCancel between items, and End closes the
 * display once.
 */
#include "link/LinkProgress.h"

#include "host/Interface.h"
#include "link/CarrowHold.h"
#include "link/MessageBoxes.h"
#include "win/WinMessageBox.h"

#include <algorithm>
#include <cstdint>

namespace {

// ProgressStart wants a function to run; the work is done by the caller's own walk, so this one
// does nothing.
DWORD NoWork(void*)
{
    return 0;
}

}  // namespace

LinkProgress::LinkProgress(Interface* host, const char* title, int total, ImportLinkFlags word)
    : m_host(host), m_total(total), m_word(word), m_lastClock(std::clock())
{
    if (m_host != nullptr)
        m_host->ProgressStart(title != nullptr ? title : "", TRUE, NoWork, nullptr);
}

void LinkProgress::Step()
{
    ++m_count;
    // Items that were not counted (viewports) can be stepped while the total
    // is 0: nothing to divide by.
    int percent = 0;
    if (m_total > 0) {
        // The product is 64-bit because an int would overflow from 21474837 items on. The count
        // may pass the total: 250 of 200 gives 125, shown as 100.
        const std::int64_t p = static_cast<std::int64_t>(m_count) * 100 / m_total;
        percent = static_cast<int>(std::clamp<std::int64_t>(p, 0, 100));
    }
    const std::clock_t now = std::clock();
    // A clock that went backwards counts from 0 again, so updates do not stall.
    if (now < m_lastClock)
        m_lastClock = 0;
    const std::clock_t since = now >= m_lastClock ? now - m_lastClock : m_lastClock - now;
    if (percent - m_lastPercent >= 2 || since > 5000) {
        if (m_host != nullptr)
            m_host->ProgressUpdate(percent, TRUE, nullptr);
        m_lastPercent = percent;
        m_lastClock = now;
    }
    if (m_count % 1000 == 0)
        carrowHold.CheckMemoryExhaustion();
}

bool LinkProgress::CheckCancel()
{
    if (m_cancelled)
        return true;
    if (m_host == nullptr || m_host->GetCancel() == FALSE)
        return false;
    const bool import = (m_word & kLinkImport) != 0;
    const int answer = CarrowMessageBox(nullptr, import ? 20828 : 20716, import ? 20826 : 20690,
                                        MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) {
        m_cancelled = true;
        return true;
    }
    m_host->SetCancel(FALSE);
    return false;
}

void LinkProgress::End()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_host != nullptr)
        m_host->ProgressEnd();
}
