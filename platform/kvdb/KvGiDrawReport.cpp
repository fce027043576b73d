/*
 * Keeps the log function and the record of notes already sent, shared by the whole process, and
 * the status of the last refused drawing, kept per thread. A mutex guards the shared part; the
 * status needs none because each thread sees its own copy.
 */
#include "kvdb/KvGiDrawReport.h"

#include <mutex>

namespace {

struct NoteState {
    std::mutex lock;
    KvGiLogFunction log = nullptr;
    bool sent[static_cast<int>(KvGiNote::kCount)] = {};
};

NoteState& notes()
{
    // Built on first use, so notes can be raised during static initialisation.
    static NoteState s;
    return s;
}

thread_local Kv::ErrorStatus t_drawStatus = Kv::eOk;

} // namespace

KvGiLogFunction kvgiSetLogFunction(KvGiLogFunction log)
{
    NoteState& s = notes();
    std::lock_guard<std::mutex> guard(s.lock);
    KvGiLogFunction old = s.log;
    s.log = log;
    return old;
}

const char16_t* kvgiNoteText(KvGiNote note)
{
    switch (note) {
    case KvGiNote::kModelerEntityNotDrawn:
        return u"3D solids, bodies and regions are not drawn: their modelling-kernel data is not decoded.";
    case KvGiNote::kProxyGraphicsNotDecoded:
        return u"Proxy entities with full graphics are not drawn: their graphics data is not decoded.";
    case KvGiNote::kRecursiveBlock:
        return u"A block that inserts itself was not drawn again inside itself.";
    case KvGiNote::kBadEntityData:
        return u"Entities whose data breaks their own counts or indices were not drawn.";
    case KvGiNote::kCount:
        break;
    }
    return u"";
}

void kvgiNoteOnce(KvGiNote note)
{
    const int index = static_cast<int>(note);
    if (index < 0 || index >= static_cast<int>(KvGiNote::kCount))
        return;
    NoteState& s = notes();
    KvGiLogFunction log = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.sent[index])
            return;
        // Marked even when no log function is set: such a note is not delivered later unless
        // kvgiResetNotes runs.
        s.sent[index] = true;
        log = s.log;
    }
    // Called after the lock is released, so a log function may itself call kvgiSetLogFunction or
    // kvgiNoteOnce without deadlocking on the mutex.
    if (log)
        log(kvgiNoteText(note));
}

void kvgiResetNotes()
{
    NoteState& s = notes();
    std::lock_guard<std::mutex> guard(s.lock);
    for (bool& b : s.sent)
        b = false;
}

Kv::ErrorStatus kvgiLastDrawStatus() { return t_drawStatus; }
void kvgiClearDrawStatus() { t_drawStatus = Kv::eOk; }
void kvgiSetDrawStatus(Kv::ErrorStatus status) { t_drawStatus = status; }
