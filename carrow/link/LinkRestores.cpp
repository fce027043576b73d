/*
 * Moves a link record's state back on undo and forward again on redo, and refreshes the link
 * table's listeners so that their lists follow. For the reload and unload objects the main concern
 * is who owns the drawing database: it sits either in the record's host entry or in one of the two
 * kept pointers, and Restore and Redo pass it between them with TakeHostDatabase and
 * GiveHostDatabase. Whatever is still kept at the end is deleted by the destructor.
 */
#include "link/LinkRestores.h"

#include "drawing/DrawingDatabase.h"
#include "drawing/DrawingHost.h"
#include "link/DwgTableRecord.h"
#include "link/GetLinkTable.h"
#include "link/IOrloLinkTable.h"
#include "link/LinkTableRecord.h"
#include "server/GetDrawingHost.h"

namespace {

void Notify(IOrloLinkTable* table)
{
    if (table != nullptr)
        table->NotifyListeners();
}

}  // namespace

void RefreshFileListOnUndo::Restore(int)
{
    Notify(m_table);
}

void RefreshFileListOnRedo::Redo()
{
    Notify(m_table);
}

WatchFileRestore::WatchFileRestore(LinkTableRecord* record) : m_record(record) {}

void WatchFileRestore::Restore(int isUndo)
{
    // The watch comes back only for an isUndo of 1; a Restore with another value leaves it as it
    // is.
    if (isUndo == 1 && m_record != nullptr)
        m_record->EnableFileWatch();
}

void WatchFileRestore::Redo()
{
    if (m_record != nullptr)
        m_record->DisableFileWatch();
}

LTRFileNameRestore::LTRFileNameRestore(LinkTableRecord* record) : m_record(record)
{
    if (m_record == nullptr)
        return;
    // The old values are read here, so the object has to be made before the record's name is
    // changed.
    m_record->GetFileName(m_oldName);
    m_oldTime = m_record->StoredFileTime();
    m_oldUpToDate = m_record->IsUpToDate();
}

void LTRFileNameRestore::Restore(int isUndo)
{
    if (m_record == nullptr)
        return;
    if (isUndo != 0) {
        // The current name and time have to be read before the old ones replace them, or Redo
        // would have nothing to go forward to.
        m_record->GetFileName(m_redoName);
        m_redoTime = m_record->StoredFileTime();
    }
    m_record->SetFileName(m_oldName);
    m_record->SetUpToDate(m_oldUpToDate);
    m_record->SetStoredFileTime(m_oldTime);
    Notify(GetLinkTable());
}

void LTRFileNameRestore::Redo()
{
    if (m_record == nullptr)
        return;
    m_record->SetFileName(m_redoName);
    m_record->SetStoredFileTime(m_redoTime);
    Notify(GetLinkTable());
}

namespace {

// Takes the host entry's database out of its node without deleting it; null
// when the entry has none or others still hold opens of it.
DrawingDatabase* TakeHostDatabase(DwgTableRecord* record)
{
    DatabaseStackEntry* host = record != nullptr ? record->StackEntry(0) : nullptr;
    if (host == nullptr || host->m_node == nullptr || host->m_node->m_database == nullptr)
        return nullptr;
    DwgDatabase* node = host->m_node;
    DrawingDatabase* db = node->m_database;
    if (node->m_opens > 0)
        ReleaseEntryDatabase(node, false);
    else
        node->DetachDatabase();
    // The pointer was read before the detach could clear it. If the node still holds the database,
    // null is answered, so that it does not get two owners.
    return node->m_database == nullptr ? db : nullptr;
}

// Hands db back to the host entry; without a node to take it, it is
// deleted.
void GiveHostDatabase(DwgTableRecord* record, DrawingDatabase* db)
{
    if (db == nullptr)
        return;
    SetEntryDatabase(record != nullptr ? record->StackEntry(0) : nullptr, db);
}

void DeleteKept(DrawingDatabase*& db)
{
    if (db == nullptr)
        return;
    DrawingHost* host = GetDrawingHost();
    // The host must not keep a working database that is about to be freed.
    if (host->workingDatabase() == db)
        host->setWorkingDatabase(nullptr);
    delete db;
    db = nullptr;
}

}  // namespace

ReloadRestore::ReloadRestore(DwgTableRecord* record, double creationDate, double updateDate)
    : m_record(record), m_creationDate(creationDate), m_updateDate(updateDate)
{
    if (m_record == nullptr)
        return;
    m_open = m_record->IsOpen();
    m_upToDate = m_record->IsUpToDate();
    m_database = TakeHostDatabase(m_record);
    m_watching = m_record->FileWatchEnabled() != 0;
}

ReloadRestore::~ReloadRestore()
{
    DeleteKept(m_database);
    DeleteKept(m_redoDatabase);
}

// Exchanges the kept dates and flags with the record's, so the same call serves undo and redo.
// With an update date of 10 kept and 20 in the record, undo leaves 10 in the record and 20 kept,
// and redo reverses it.
void ReloadRestore::SwapState()
{
    const double creation = m_record->CreationDate();
    const double update = m_record->UpdateDate();
    m_record->SetDates(m_creationDate, m_updateDate);
    m_creationDate = creation;
    m_updateDate = update;
    const int open = m_record->IsOpen();
    const int upToDate = m_record->IsUpToDate();
    m_record->SetOpenFlag(m_open);
    m_record->SetUpToDate(m_upToDate);
    m_open = open;
    m_upToDate = upToDate;
}

void ReloadRestore::Restore(int)
{
    if (m_record == nullptr)
        return;
    SwapState();
    // The reloaded database leaves the entry before the old one goes in. An earlier redo database
    // is deleted first, since overwriting its pointer would leak it.
    DrawingDatabase* current = TakeHostDatabase(m_record);
    DeleteKept(m_redoDatabase);
    m_redoDatabase = current;
    GiveHostDatabase(m_record, m_database);
    // The entry owns the database now; a pointer left here would make the destructor delete it a
    // second time.
    m_database = nullptr;
    // Read before the watch may be switched off below, so that Redo knows whether to switch it on
    // again.
    m_watchingAtUndo = m_record->FileWatchEnabled() != 0;
    if (!m_watching)
        m_record->DisableFileWatch();
    Notify(GetLinkTable());
}

void ReloadRestore::Redo()
{
    if (m_record == nullptr)
        return;
    SwapState();
    DrawingDatabase* current = TakeHostDatabase(m_record);
    DeleteKept(m_database);
    m_database = current;
    GiveHostDatabase(m_record, m_redoDatabase);
    m_redoDatabase = nullptr;
    FILETIME time{};
    // The time is read from the disk at redo, as the file may have changed since the reload; if it
    // cannot be read, the stored time stays.
    if (LinkTableRecord::GetFileTime(m_record->GetResolvedPath(), &time))
        m_record->SetStoredFileTime(time);
    if (m_watchingAtUndo && m_record->FileWatchEnabled() == 0)
        m_record->EnableFileWatch();
    Notify(GetLinkTable());
}

// Construction already changes the record: it loses its database, its dynamic reload and its file
// watch. The flags and the file time are copied for the undo.
UnloadRestore::UnloadRestore(DwgTableRecord* record) : m_record(record)
{
    if (m_record == nullptr)
        return;
    m_record->SetDynamicReload(0);
    m_database = TakeHostDatabase(m_record);
    m_open = m_record->IsOpen();
    m_sharedOpen = m_record->GetSharedOpen();
    m_upToDate = m_record->IsUpToDate();
    m_record->DisableFileWatch();
    m_fileTime = m_record->StoredFileTime();
}

UnloadRestore::~UnloadRestore()
{
    DeleteKept(m_database);
    DeleteKept(m_redoDatabase);
}

void UnloadRestore::Restore(int)
{
    if (m_record == nullptr)
        return;
    m_record->SetDynamicReload(0);
    DrawingDatabase* current = TakeHostDatabase(m_record);
    DeleteKept(m_redoDatabase);
    m_redoDatabase = current;
    GiveHostDatabase(m_record, m_database);
    m_database = nullptr;
    // The record's present values are kept for Redo before the older ones overwrite them.
    m_redoOpen = m_record->IsOpen();
    m_redoSharedOpen = m_record->GetSharedOpen();
    m_redoUpToDate = m_record->IsUpToDate();
    m_redoFileTime = m_record->StoredFileTime();
    m_record->SetOpenFlag(m_open);
    m_record->SetSharedOpenFlag(m_sharedOpen);
    m_record->SetUpToDate(m_upToDate);
    m_record->SetStoredFileTime(m_fileTime);
    // IsOpen answers the flag restored just above, so this test has to come after SetOpenFlag.
    if (m_record->CheckFileExists() != 0 && m_record->IsOpen() != 0)
        m_record->EnableFileWatch();
    Notify(GetLinkTable());
}

void UnloadRestore::Redo()
{
    if (m_record == nullptr)
        return;
    DrawingDatabase* current = TakeHostDatabase(m_record);
    DeleteKept(m_database);
    m_database = current;
    GiveHostDatabase(m_record, m_redoDatabase);
    m_redoDatabase = nullptr;
    // The undo values from the constructor are not touched here, so a further undo can use them
    // again.
    m_record->SetOpenFlag(m_redoOpen);
    m_record->SetSharedOpenFlag(m_redoSharedOpen);
    m_record->SetUpToDate(m_redoUpToDate);
    m_record->SetStoredFileTime(m_redoFileTime);
    m_record->DisableFileWatch();
    Notify(GetLinkTable());
}
