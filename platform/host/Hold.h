// Host stand-in: the undo hold (theHold) and the host's undo stack.
//
// Between Begin and Accept the host collects restore objects (Put); Accept
// (name) closes the hold and pushes the collected objects onto the undo stack
// as one entry under that name (an accepted hold with nothing in it leaves no
// entry), Cancel undoes them at once, newest first, and discards them. Begin
// nests: an inner Accept keeps its objects for the outer hold, an inner Cancel
// undoes only what was put since its own Begin. Undo and Redo work on whole
// entries. Every reference change made while holding and not suspended is
// recorded automatically (ReferenceMaker::ReplaceReference).
//
// Ownership: Put always takes the restore object; when it cannot be held (not
// holding, or suspended) it is deleted at once. Restore objects, and the
// targets they keep alive, are freed when their entry leaves the stack, so a
// host clears the undo buffer before it unloads a plug-in module. Not
// thread-safe: the caller serialises its use.
#pragma once

#include "host/CStr.h"
#include "win/WinTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class RestoreObj {
public:
    RestoreObj() = default;
    virtual ~RestoreObj() = default;
    RestoreObj(const RestoreObj&) = delete;
    RestoreObj& operator=(const RestoreObj&) = delete;

    virtual void* GetInterface(ULONG id);
    // isUndo is 1 when an undo runs the restore (a redo may follow, so the
    // object keeps what it needs for Redo) and 0 when a cancel does.
    virtual void Restore(int isUndo) = 0;
    virtual void Redo() = 0;
    // Approximate bytes the object keeps, summed against the memory limit.
    virtual int Size() { return 1; }
    // The hold that holds this object was accepted.
    virtual void EndHold() {}
    virtual CStr Description();
    virtual INT_PTR Execute(int cmd, ULONG_PTR arg1 = 0, ULONG_PTR arg2 = 0, ULONG_PTR arg3 = 0);
};

class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    void Begin();
    void Accept(const char* name);
    void Cancel();
    // Closes one level without an undo entry: at the outermost level the
    // collected objects are discarded and the changes stay.
    void End();
    void Suspend();
    void Resume();
    int IsSuspended() const { return m_suspend > 0; }
    // Non-zero between Begin and its Accept, Cancel or End.
    int Holding() const { return m_depth > 0; }
    // True while an undo, redo or cancel runs restore objects.
    bool Restoring() const { return m_restoring; }
    void Put(RestoreObj* rob);
    // Discards what the current hold collected, without restoring it.
    void Release();
    // Sum of Size of what the current hold collected.
    int Size() const;

    // The undo stack. Undo and Redo answer false when there is nothing to do
    // or a hold is open.
    bool Undo();
    bool Redo();
    int NumUndoEntries() const { return static_cast<int>(m_undo.size()); }
    int NumRedoEntries() const { return static_cast<int>(m_redo.size()); }
    // Entry names, 0 being the next to undo or redo; null beyond the stack.
    const char* UndoName(int i) const;
    const char* RedoName(int i) const;
    void ClearUndoBuffer();

    // Undo memory limit in Size units: when the stack holds more, the oldest
    // entries are discarded.
    std::size_t GetMaxMem() const { return m_maxMem; }
    void SetMaxMem(std::size_t bytes);

private:
    struct Entry {
        std::string name;
        std::vector<std::unique_ptr<RestoreObj>> objects;
        std::size_t size = 0;
    };
    void Trim();
    void Discard(std::vector<std::unique_ptr<RestoreObj>>& objects);
    void RestoreRange(std::size_t from);

    int m_depth = 0;
    int m_suspend = 0;
    bool m_restoring = false;
    std::vector<std::size_t> m_levelStart;
    std::vector<std::unique_ptr<RestoreObj>> m_current;
    // How many of m_current Size() has added up, and to what.
    mutable std::size_t m_sized = 0;
    mutable std::size_t m_sizedBytes = 0;
    std::vector<Entry> m_undo;  // back() is the next to undo
    std::vector<Entry> m_redo;  // back() is the next to redo
    std::size_t m_maxMem;
};

// The host's one hold, shared by the host program and every plug-in.
extern Hold theHold;
