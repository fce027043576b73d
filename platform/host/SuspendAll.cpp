/*
 * Suspends the chosen recorders on construction and resumes just those, once.
 */
#include "host/SuspendAll.h"

#include "host/Hold.h"
#include "host/Interface.h"

SuspendAll::SuspendAll(BOOL holdSuspend, BOOL macroRecorder)
    : m_hold(holdSuspend != FALSE), m_macro(macroRecorder != FALSE)
{
    if (m_hold)
        theHold.Suspend();
    if (m_macro)
        GetCOREInterface()->SuspendMacroRecorder();
}

SuspendAll::~SuspendAll()
{
    Resume();
}

void SuspendAll::Resume()
{
    if (m_hold)
        theHold.Resume();
    if (m_macro)
        GetCOREInterface()->ResumeMacroRecorder();
    // Cleared so that the destructor, after an explicit Resume, does not resume a second time.
    m_hold = false;
    m_macro = false;
}
