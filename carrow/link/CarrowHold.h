#pragma once
// The one wrapper through which the module records undo (carrowHold, over
// the host's theHold). It counts nesting, can switch recording off as a whole
// (BlockUndoRecording), stops recording for the rest of an operation once the
// host's undo memory limit is reached, and deletes at once a restore object
// it cannot hand to the host, so a caller of Put never keeps ownership.
//
// CarrowHoldSentry is the scope guard of a scene-changing operation: only the
// outermost sentry begins the host hold, and only its Accept accepts it; an
// inner sentry's Accept marks the inner part done and leaves the hold open
// for the rest of the outer operation. An outermost sentry left without
// Accept cancels the host hold, undoing the whole operation. When memory ran
// out during the operation, the outermost sentry ends the hold, clears the
// host's undo buffer (no partial entry remains) and resets the wrapper.
//
// No lock: used on the user-interface thread and by the file-watch thread of
// a dynamic reload, which holds the reload lock.

class RestoreObj;

class CarrowHold {
public:
    CarrowHold() = default;
    CarrowHold(const CarrowHold&) = delete;
    CarrowHold& operator=(const CarrowHold&) = delete;

    void Begin();
    void Suspend();
    void Resume();
    int IsSuspended() const;
    int Holding() const;
    void End();
    int Size() const;
    void Put(RestoreObj* rob);
    void Accept(const char* name);
    void Cancel();

    void BlockUndoRecording() { m_flags &= ~kEnabled; }
    void RestoreUndoRecording() { m_flags |= kEnabled; }
    bool IsUndoRecordingBlocked() const { return (m_flags & kEnabled) == 0; }

    void MemoryExhausted();
    bool IsMemoryExhausted() const { return (m_flags & kExhausted) != 0; }
    void CheckMemoryExhaustion();
    void ResetHoldSystem();

    int BeginDepth() const { return m_beginDepth; }
    int SuspendDepth() const { return m_suspendDepth; }

private:
    friend class CarrowHoldSentry;
    static constexpr unsigned kEnabled = 0x1;
    static constexpr unsigned kExhausted = 0x2;

    bool Enabled() const { return (m_flags & kEnabled) != 0; }
    // Clears the exhausted bit and resumes the suspensions this wrapper made.
    void ResumeOwnSuspensions();

    unsigned m_flags = kEnabled;
    int m_beginDepth = 0;
    int m_suspendDepth = 0;
    int m_ownSuspends = 0;
};

extern CarrowHold carrowHold;

class CarrowHoldSentry {
public:
    CarrowHoldSentry();
    ~CarrowHoldSentry();
    CarrowHoldSentry(const CarrowHoldSentry&) = delete;
    CarrowHoldSentry& operator=(const CarrowHoldSentry&) = delete;

    // The operation succeeded; name is the undo entry's name (outermost
    // sentry only). Does nothing while memory is exhausted.
    void Accept(const char* name);
    bool Accepted() const { return m_accepted; }

    // Live sentries in the process.
    static int SentryDepth();

private:
    bool m_accepted = false;
    bool m_outermost = false;
};

// Suspends carrowHold for its scope.
class CarrowHoldSuspender {
public:
    CarrowHoldSuspender() { carrowHold.Suspend(); }
    ~CarrowHoldSuspender() { carrowHold.Resume(); }
    CarrowHoldSuspender(const CarrowHoldSuspender&) = delete;
    CarrowHoldSuspender& operator=(const CarrowHoldSuspender&) = delete;
};
