/*
 * Collects restore objects while a hold is open and moves them between the undo and redo stacks as
 * whole entries. Begin, Accept, Cancel and End work on a stack of start indexes into one shared
 * list, so nested holds need no lists of their own. Restore code and the freeing of objects run
 * suspended, which makes Put delete what it is given instead of recording it. Each Begin needs one
 * closing call, and each Suspend one Resume.
 */
#include "host/Hold.h"

#include <utility>

Hold theHold;

namespace {

// The host's default undo memory, in RestoreObj::Size units.
constexpr std::size_t kDefaultMaxMem = 64u * 1024u * 1024u;

// A restore object that throws must not stop the others: the rest of the
// entry is still put back.
void RunRestore(RestoreObj& rob, int isUndo)
{
    try {
        rob.Restore(isUndo);
    } catch (...) {
    }
}

void RunRedo(RestoreObj& rob)
{
    try {
        rob.Redo();
    } catch (...) {
    }
}

std::size_t SizeOf(const std::vector<std::unique_ptr<RestoreObj>>& objects, std::size_t from = 0)
{
    std::size_t total = 0;
    for (std::size_t i = from; i < objects.size(); ++i) {
        const int s = objects[i]->Size();
        // Zero and negative sizes count as nothing; a negative one cast directly would become a
        // huge unsigned number.
        total += s > 0 ? static_cast<std::size_t>(s) : 0u;
    }
    return total;
}

}  // namespace

void* RestoreObj::GetInterface(ULONG)
{
    return nullptr;
}

CStr RestoreObj::Description()
{
    return CStr("---");
}

INT_PTR RestoreObj::Execute(int, ULONG_PTR, ULONG_PTR, ULONG_PTR)
{
    return 0;
}

Hold::Hold() : m_maxMem(kDefaultMaxMem) {}

Hold::~Hold()
{
    Discard(m_current);
    ClearUndoBuffer();
}

void Hold::Begin()
{
    // With three objects already held, an inner Begin stores 3; its Cancel then restores from
    // index 3 on and leaves 0 to 2 to the outer hold.
    m_levelStart.push_back(m_current.size());
    ++m_depth;
}

void Hold::Accept(const char* name)
{
    if (m_depth == 0)
        return;
    --m_depth;
    m_levelStart.pop_back();
    // An inner Accept only drops its start index, which hands its objects to the outer level. An
    // empty outermost hold returns here too, so it leaves the redo stack intact.
    if (m_depth > 0 || m_current.empty())
        return;
    Entry entry;
    entry.name = name != nullptr ? name : "";
    entry.objects = std::move(m_current);
    m_current.clear();
    m_sized = m_sizedBytes = 0;
    // Measured once, before EndHold runs; Trim relies on this stored figure and does not ask the
    // objects again.
    entry.size = SizeOf(entry.objects);
    for (auto& rob : entry.objects)
        rob->EndHold();
    // A new entry ends what could be redone.
    for (auto& e : m_redo)
        Discard(e.objects);
    m_redo.clear();
    m_undo.push_back(std::move(entry));
    Trim();
}

void Hold::Cancel()
{
    if (m_depth == 0)
        return;
    const std::size_t start = m_levelStart.back();
    m_levelStart.pop_back();
    --m_depth;
    RestoreRange(start);
}

void Hold::End()
{
    if (m_depth == 0)
        return;
    --m_depth;
    m_levelStart.pop_back();
    if (m_depth == 0) {
        Discard(m_current);
        m_sized = m_sizedBytes = 0;
    }
}

void Hold::Suspend()
{
    ++m_suspend;
}

void Hold::Resume()
{
    if (m_suspend > 0)
        --m_suspend;
}

void Hold::Put(RestoreObj* rob)
{
    if (rob == nullptr)
        return;
    if (!Holding() || IsSuspended()) {
        // The destructor may change references, and those changes must not be recorded.
        Suspend();
        delete rob;
        Resume();
        return;
    }
    m_current.emplace_back(rob);
}

void Hold::Release()
{
    Discard(m_current);
    m_sized = m_sizedBytes = 0;
    // The list is now empty, so older start indexes would point past its end; from 0, a later
    // Cancel restores whatever is put after this.
    for (auto& start : m_levelStart)
        start = 0;
}

int Hold::Size() const
{
    // Asked after every entity of a long import: only what was put since the
    // last answer is added up.
    if (m_sized > m_current.size())
        m_sized = m_sizedBytes = 0;
    // With 3 objects counted and 5 held, only indexes 3 and 4 are asked. An object that grows
    // after it was counted is not measured again until the counters are reset.
    m_sizedBytes += SizeOf(m_current, m_sized);
    m_sized = m_current.size();
    return static_cast<int>(m_sizedBytes);
}

void Hold::RestoreRange(std::size_t from)
{
    if (from > m_current.size())
        from = m_current.size();
    std::vector<std::unique_ptr<RestoreObj>> undone;
    for (std::size_t i = from; i < m_current.size(); ++i)
        undone.push_back(std::move(m_current[i]));
    m_current.resize(from);
    m_sized = m_sizedBytes = 0;
    // Saved rather than simply cleared afterwards: a Cancel made by restore code inside an Undo
    // must leave the flag set for that Undo.
    const bool wasRestoring = m_restoring;
    m_restoring = true;
    Suspend();
    for (auto it = undone.rbegin(); it != undone.rend(); ++it)
        RunRestore(**it, 0);
    Resume();
    m_restoring = wasRestoring;
    Discard(undone);
}

bool Hold::Undo()
{
    // The last test refuses a nested call from restore code that is itself being run by an undo,
    // redo or cancel.
    if (Holding() || m_undo.empty() || m_restoring)
        return false;
    // Taken off the stack before it runs, so restore code that clears the undo buffer cannot free
    // the entry in use.
    Entry entry = std::move(m_undo.back());
    m_undo.pop_back();
    m_restoring = true;
    Suspend();
    for (auto it = entry.objects.rbegin(); it != entry.objects.rend(); ++it)
        RunRestore(**it, 1);
    Resume();
    m_restoring = false;
    m_redo.push_back(std::move(entry));
    return true;
}

bool Hold::Redo()
{
    if (Holding() || m_redo.empty() || m_restoring)
        return false;
    Entry entry = std::move(m_redo.back());
    m_redo.pop_back();
    m_restoring = true;
    Suspend();
    // Oldest first, the order in which the changes were made; Undo runs the same list backwards.
    for (auto& rob : entry.objects)
        RunRedo(*rob);
    Resume();
    m_restoring = false;
    m_undo.push_back(std::move(entry));
    return true;
}

const char* Hold::UndoName(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_undo.size())
        return nullptr;
    // With three entries, 0 maps to index 2 and 2 to index 0. The text belongs to the entry, so a
    // caller must copy it before the stack changes.
    return m_undo[m_undo.size() - 1 - static_cast<std::size_t>(i)].name.c_str();
}

const char* Hold::RedoName(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_redo.size())
        return nullptr;
    return m_redo[m_redo.size() - 1 - static_cast<std::size_t>(i)].name.c_str();
}

void Hold::ClearUndoBuffer()
{
    // Both stacks are emptied first, so destructors that call back find no half-freed entries.
    std::vector<Entry> undo = std::move(m_undo);
    std::vector<Entry> redo = std::move(m_redo);
    m_undo.clear();
    m_redo.clear();
    // The redo stack has its latest operation at the front, so going forwards here and backwards
    // through undo frees entries from newest to oldest.
    for (auto& e : redo)
        Discard(e.objects);
    for (auto it = undo.rbegin(); it != undo.rend(); ++it)
        Discard(it->objects);
}

void Hold::SetMaxMem(std::size_t bytes)
{
    m_maxMem = bytes;
    Trim();
}

void Hold::Trim()
{
    // The newest entry stays even when it alone is over the limit, so the
    // last operation can always be undone.
    std::size_t total = 0;
    for (const Entry& e : m_undo)
        total += e.size;
    // With a limit of 100 and entries of 60, 50 and 30, the total of 140 drops to 80 once the
    // oldest goes, and the loop stops.
    while (m_undo.size() > 1 && total > m_maxMem) {
        Entry oldest = std::move(m_undo.front());
        m_undo.erase(m_undo.begin());
        total -= oldest.size;
        Discard(oldest.objects);
    }
}

void Hold::Discard(std::vector<std::unique_ptr<RestoreObj>>& objects)
{
    // Freeing restore objects may free targets they kept alive; that must not
    // be recorded anywhere.
    std::vector<std::unique_ptr<RestoreObj>> doomed = std::move(objects);
    objects.clear();
    Suspend();
    // Popped singly from the back so the newest object goes first; a vector's own clear promises
    // no such order.
    while (!doomed.empty())
        doomed.pop_back();
    Resume();
}
