#include "link/CarrowHold.h"

#include "host/Hold.h"

CarrowHold carrowHold;

namespace {

int g_sentryDepth = 0;

}  // namespace

void CarrowHold::Begin()
{
    ++m_beginDepth;
    if (Enabled())
        theHold.Begin();
}

void CarrowHold::Suspend()
{
    ++m_suspendDepth;
    if (Enabled()) {
        ++m_ownSuspends;
        theHold.Suspend();
    }
}

void CarrowHold::Resume()
{
    --m_suspendDepth;
    // Only what this wrapper suspended is resumed: recording may have been
    // blocked or unblocked between the two calls.
    if (Enabled() && m_ownSuspends > 0) {
        --m_ownSuspends;
        theHold.Resume();
    }
}

int CarrowHold::IsSuspended() const
{
    return Enabled() && theHold.IsSuspended();
}

int CarrowHold::Holding() const
{
    return Enabled() && theHold.Holding();
}

void CarrowHold::End()
{
    --m_beginDepth;
    if (Enabled() && theHold.Holding())
        theHold.End();
}

int CarrowHold::Size() const
{
    return theHold.Size();
}

void CarrowHold::Put(RestoreObj* rob)
{
    if (rob == nullptr)
        return;
    if (Enabled() && !theHold.IsSuspended()) {
        theHold.Put(rob);
        return;
    }
    // Deleting a restore object may free what it kept; nothing of that is
    // recorded.
    theHold.Suspend();
    delete rob;
    theHold.Resume();
}

void CarrowHold::Accept(const char* name)
{
    if (IsMemoryExhausted())
        return;
    --m_beginDepth;
    if (Enabled() && theHold.Holding())
        theHold.Accept(name);
}

void CarrowHold::Cancel()
{
    if (IsMemoryExhausted())
        return;
    --m_beginDepth;
    if (Enabled() && m_beginDepth == 0)
        theHold.Cancel();
}

void CarrowHold::MemoryExhausted()
{
    if (IsMemoryExhausted())
        return;
    ++m_suspendDepth;
    ++m_ownSuspends;
    m_flags |= kExhausted;
    theHold.Suspend();
    theHold.Release();
}

void CarrowHold::CheckMemoryExhaustion()
{
    if (IsMemoryExhausted())
        return;
    if (static_cast<std::size_t>(theHold.Size()) >= theHold.GetMaxMem())
        MemoryExhausted();
}

void CarrowHold::ResumeOwnSuspensions()
{
    m_flags &= ~kExhausted;
    while (m_ownSuspends > 0 && theHold.IsSuspended()) {
        --m_ownSuspends;
        --m_suspendDepth;
        theHold.Resume();
    }
}

void CarrowHold::ResetHoldSystem()
{
    ResumeOwnSuspensions();
    theHold.ClearUndoBuffer();
    m_beginDepth = 0;
    m_suspendDepth = 0;
    m_ownSuspends = 0;
}

CarrowHoldSentry::CarrowHoldSentry()
{
    ++g_sentryDepth;
    if (g_sentryDepth == 1) {
        m_outermost = true;
        ++carrowHold.m_beginDepth;
        if (carrowHold.Enabled())
            theHold.Begin();
    }
}

CarrowHoldSentry::~CarrowHoldSentry()
{
    if (m_outermost) {
        if (carrowHold.IsMemoryExhausted()) {
            // The hold this sentry began is still open on the host: close it
            // (its objects were released already) so that the next operation
            // starts at the outer level, then drop the undo entries that no
            // longer match the scene.
            carrowHold.ResumeOwnSuspensions();
            if (carrowHold.Enabled() && theHold.Holding())
                theHold.End();
            theHold.ClearUndoBuffer();
            carrowHold.m_beginDepth = 0;
            carrowHold.m_suspendDepth = 0;
            carrowHold.m_ownSuspends = 0;
        } else if (!m_accepted) {
            --carrowHold.m_beginDepth;
            if (carrowHold.Enabled() && carrowHold.m_beginDepth == 0)
                theHold.Cancel();
        }
    }
    --g_sentryDepth;
}

void CarrowHoldSentry::Accept(const char* name)
{
    if (carrowHold.IsMemoryExhausted() || m_accepted)
        return;
    m_accepted = true;
    if (!m_outermost)
        return;
    --carrowHold.m_beginDepth;
    if (carrowHold.Enabled() && theHold.Holding())
        theHold.Accept(name);
}

int CarrowHoldSentry::SentryDepth()
{
    return g_sentryDepth;
}
