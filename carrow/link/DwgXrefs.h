#pragma once
// External references of a drawing-file record: the stack entries that the
// counting pass adds for them, their resolution to files (stored path,
// paths relative to the parent, a folder search, files the user chose
// before, and the resolution dialog), the cycle check in the xref graph and
// the opening and counting of each referenced drawing.
//
// Threads: as the record's import (the user-interface thread, or a
// file-watch thread during a dynamic reload).

#include "host/CStr.h"
#include "host/Tab.h"
#include "host/WStr.h"
#include "link/LinkTableRecord.h"

#include <cstdint>

class DwgObjAdapter;
class DwgTableRecord;
struct DatabaseStackEntry;
struct ResolvedXrefNames;

// For the length of an import: whether external references may be asked
// about in the resolution dialog. A non-interactive word (0x1) resolves
// only what is found without asking; an entry left over gets status 1.
class XrefPromptScope {
public:
    explicit XrefPromptScope(ImportLinkFlags word);
    ~XrefPromptScope();
    XrefPromptScope(const XrefPromptScope&) = delete;
    XrefPromptScope& operator=(const XrefPromptScope&) = delete;

private:
    bool m_saved;
};
bool XrefPromptsAllowed();

// Counting pass: an attached external reference met in database parent
// (kind kEntryAttachedXref) becomes an entry, or updates the one with its
// short name and parent (the last insert gives the transform).
void AddXrefEntry(DwgTableRecord* record, DwgObjAdapter* adapter, std::int16_t parent, int kind);
// An external reference that cannot be linked: its entry and the entries
// below it are freed and their slots left null.
void RemoveXrefEntry(DwgTableRecord* record, DwgObjAdapter* adapter, std::int16_t parent);
void RemoveChildEntries(Tab<DatabaseStackEntry*>& stack, std::int16_t index);
// Resolves, checks for cycles, opens and counts the external references of
// database parent that still need it; answers the objects counted.
int LoadXrefs(DwgTableRecord* record, int parent);
// Finds the entry's file and binds the entry to it (index becomes the
// entry whose node it shares); false with status 1 when none was found.
bool ResolveXref(DatabaseStackEntry* entry, std::int16_t& index, bool& searchBeforeAsking, bool& stopResolving);
// Before the counting pass of a reload.
void ResetXrefEntries(DwgTableRecord* record);

// Remembered resolutions.
bool FindResolvedXrefName(ResolvedXrefNames* table, const WStr& name, CStr& file);
void RememberResolvedXref(DwgTableRecord* record, const WStr& name, const CStr& file);
// Forgets the pairs that no lookup used since the last prune.
void PruneResolvedXrefNames(ResolvedXrefNames* table);
