// Opening, reopening and closing the drawings of a drawing-file record, and
// the database nodes its stack entries share.

#include "link/DwgTableRecord.h"

#include "drawing/DrawingDatabase.h"
#include "drawing/DrawingHost.h"
#include "host/Interface.h"
#include "host/LogSys.h"
#include "kvdb/KvStatus.h"
#include "link/CarrowHold.h"
#include "link/DebugTrace.h"
#include "link/DwgOpenFileDb.h"
#include "link/GetLinkTable.h"
#include "link/GetString.h"
#include "link/ILinkableFile.h"
#include "link/LinkRestores.h"
#include "link/LinkTable.h"
#include "link/LogMessage.h"
#include "link/MessageBoxes.h"
#include "server/GetDrawingHost.h"
#include "win/WinMessageBox.h"

#include <cctype>
#include <new>
#include <string>

namespace {

// Overwritten at the start of each OpenDrawingFile call, so ShowOpenError must run before another
// open if it is to explain the right failure.
int g_lastOpeningStatus = 0;

// Compares the last three characters without regard to case, so "plan.DXF" counts as a DXF path.
// Shorter paths leave early, because the start position of substr would wrap below zero.
bool IsDxfPath(const CStr& path)
{
    const std::string text = path.data();
    if (text.size() < 3)
        return false;
    const std::string tail = text.substr(text.size() - 3);
    for (std::size_t i = 0; i < 3; ++i) {
        // tolower is undefined for negative values other than EOF, hence the cast for characters
        // above 127.
        if (std::tolower(static_cast<unsigned char>(tail[i])) != "dxf"[i])
            return false;
    }
    return true;
}

// Forgets db as the drawing host's working database when it is that one.
void ForgetWorking(DrawingDatabase* db)
{
    if (db == nullptr)
        return;
    DrawingHost* host = GetDrawingHost();
    if (host->workingDatabase() == db)
        host->setWorkingDatabase(nullptr);
}

CStr Text(unsigned id)
{
    const char* text = GetString(id);
    return CStr(text != nullptr ? text : "");
}

bool ImportInProgress()
{
    auto* table = dynamic_cast<LinkTable*>(GetLinkTable());
    return table != nullptr && table->ImportInProgress();
}

}  // namespace

DwgDatabase::~DwgDatabase()
{
    ReleaseDatabase();
}

// Lets go of the drawing without deleting it. The caller must be sure that something else, such as
// an undo restore, owns it by then.
void DwgDatabase::DetachDatabase()
{
    ForgetWorking(m_database);
    m_database = nullptr;
}

// Both references, the host's and the node's, are cleared before the delete, so neither is left
// pointing at a destroyed drawing.
void DwgDatabase::ReleaseDatabase()
{
    DrawingDatabase* db = m_database;
    ForgetWorking(db);
    m_database = nullptr;
    delete db;
}

int LastOpeningStatus()
{
    return g_lastOpeningStatus;
}

// The caller owns the database returned. On failure the result is null and the reason goes both to
// the remembered status and to the optional status argument, which may be null.
DrawingDatabase* OpenDrawingFile(const CStr& path, bool shareWithWriters, bool allowCodePageConversion,
                                 int* status)
{
    g_lastOpeningStatus = 0;
    auto fail = [&](int code) -> DrawingDatabase* {
        g_lastOpeningStatus = code;
        if (status != nullptr)
            *status = code;
        return nullptr;
    };
    if (!LinkTableRecord::FileExists(path))
        return fail(kOpenStatusFileMissing);

    DrawingDatabase* db = nullptr;
    try {
        const bool dxf = IsDxfPath(path);
        DrawingHost* host = GetDrawingHost();
        const int shareMode = shareWithWriters ? 64 : 32;
        int code = host->readDwgFile(db, path.data(), shareMode, allowCodePageConversion, dxf);
        // The read can ask for code-page conversion that the caller did not allow. The first
        // result is then discarded and the user is asked; only a Yes leads to a second read with
        // conversion allowed. A DXF file is not retried and fails with the code as it came.
        if (code == kOpenStatusNeedsCodePages) {
            delete db;
            db = nullptr;
            if (dxf)
                return fail(code);
            // The second button, No, is the default, so pressing Enter declines the conversion.
            const int answer =
                CarrowMessageBox(nullptr, 20793, 20690, MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION);
            if (answer != IDYES)
                return fail(kOpenStatusDeclined);
            code = host->readDwgFile(db, path.data(), shareMode, true, false);
        }
        if (code != 0) {
            delete db;
            return fail(code);
        }
        // A success that hands out nothing to read has failed all the same.
        if (db == nullptr)
            return fail(kOpenStatusReadFailed);
    } catch (...) {
        // The exception may arrive with db already set, so the host is made to forget it before it
        // is deleted. Both steps accept null.
        ForgetWorking(db);
        delete db;
        return fail(kOpenStatusReadFailed);
    }
    if (status != nullptr)
        *status = 0;
    return db;
}

void ShowOpenError(const CStr& path)
{
    // Composed without a fixed buffer: a long path is shown whole.
    CStr text;
    text.printf(Text(20840).data(), path.data());
    const int status = g_lastOpeningStatus;
    // A nonzero status from -900 upwards is looked up as a library error. The branches below are
    // therefore reached only by 0 or by codes under -900, and a status matching none of them shows
    // the first line alone.
    if (status >= -900 && status != 0) {
        const char16_t* libraryText = tavrErrorStatusText(static_cast<Kv::ErrorStatus>(status));
        if (libraryText != nullptr && libraryText[0] != u'\0') {
            CStr line;
            line.printf(Text(20841).data(), libraryText);
            text += line;
        }
    } else if (status == kOpenStatusDeclined) {
        text += Text(20844);
    } else if (status == kOpenStatusReadFailed) {
        text += Text(20843);
    } else if (status == kOpenStatusFileMissing) {
        text += Text(20842);
    }
    CarrowMessageBoxText(nullptr, text.data(), ImportInProgress() ? 20817 : 20049, MB_OK | MB_ICONEXCLAMATION);
}

// Ties an entry to a path, sharing the node of another entry on the same path if there is one. The
// result is the index of the entry whose node is shared, otherwise the index passed in. For
// example, binding entry 3 to the path that entry 1 already holds raises m_holders from 1 to 2 and
// returns 1.
std::int16_t BindEntryToFile(DatabaseStackEntry* entry, const CStr& path, std::int16_t index)
{
    if (entry == nullptr)
        return index;
    // These marks are reset even when the binding itself does not change and the function returns
    // just below.
    entry->m_needsResolving = true;
    entry->m_bound = true;
    entry->m_status = kXrefStatusOk;
    entry->m_pathChanged = 0;
    if (entry->m_node != nullptr && entry->m_file == path)
        return index;

    entry->m_file = path;
    if (entry->m_node != nullptr) {
        // The entry's open belongs to the node it leaves.
        CloseEntryDatabase(entry);
        DropNodeHold(entry->m_node);
        entry->m_node = nullptr;
    }
    entry->m_open = false;

    DwgTableRecord* record = entry->m_owner;
    if (record != nullptr) {
        Tab<DatabaseStackEntry*>& stack = record->DatabaseStack();
        for (int i = 0; i < stack.Count(); ++i) {
            DatabaseStackEntry* other = stack[i];
            if (other == nullptr || other == entry || other->m_node == nullptr || !(other->m_node->m_path == path))
                continue;
            entry->m_node = other->m_node;
            ++entry->m_node->m_holders;
            return static_cast<std::int16_t>(i);
        }
    }
    auto* node = new (std::nothrow) DwgDatabase;
    if (node == nullptr) {
        // An entry without a node stays unbound, and OpenEntryDatabase answers null for it.
        entry->m_bound = false;
        return index;
    }
    node->m_path = path;
    node->m_holders = 1;
    node->m_opens = 0;
    // Nothing reads it; kept as the binder gives it.
    node->m_bound = index != 0;
    entry->m_node = node;
    return index;
}

// Reads the file only when the node has no database yet, so entries on the same path get the same
// drawing. Two entries opening one node bring m_opens to 2, and the drawing stays until both have
// closed. The node keeps ownership of the pointer returned.
DrawingDatabase* OpenEntryDatabase(DatabaseStackEntry* entry)
{
    if (entry == nullptr || entry->m_node == nullptr)
        return nullptr;
    DwgDatabase* node = entry->m_node;
    if (node->m_database == nullptr)
        node->m_database = OpenDrawingFile(node->m_path, true, true, nullptr);
    // One open per entry: opening an entry twice must not keep the
    // database beyond its last real holder.
    if (!entry->m_open) {
        ++node->m_opens;
        entry->m_open = true;
    }
    return node->m_database;
}

// Takes ownership of db in every case: without a node to hold it, the drawing is deleted here. A
// null db means that the node's own file is read instead.
void SetEntryDatabase(DatabaseStackEntry* entry, DrawingDatabase* db)
{
    if (entry == nullptr || entry->m_node == nullptr) {
        ForgetWorking(db);
        delete db;
        return;
    }
    DwgDatabase* node = entry->m_node;
    // Handing in the database that the node already holds must not delete it, hence the
    // comparison.
    if (node->m_database != nullptr && node->m_database != db)
        node->ReleaseDatabase();
    node->m_database = db != nullptr ? db : OpenDrawingFile(node->m_path, true, true, nullptr);
    ++node->m_opens;
    entry->m_open = true;
}

// Gives back one open and returns how many remain. With m_opens at 2 the drawing stays and 1 is
// returned; the next call deletes or detaches it and returns 0. The entry's m_open flag is not
// touched here, so the callers clear it themselves.
std::int16_t ReleaseEntryDatabase(DwgDatabase* node, bool deleteDatabase)
{
    if (node == nullptr)
        return 0;
    if (node->m_opens < 1)
        return node->m_opens;
    if (node->m_opens == 1) {
        if (deleteDatabase)
            node->ReleaseDatabase();
        else
            node->DetachDatabase();
    }
    --node->m_opens;
    return node->m_opens;
}

void CloseEntryDatabase(DatabaseStackEntry* entry)
{
    if (entry == nullptr)
        return;
    // Only an open the entry holds is dropped: another entry's open of a
    // shared node is not this entry's to give up.
    if (entry->m_node != nullptr && entry->m_open)
        ReleaseEntryDatabase(entry->m_node, true);
    entry->m_open = false;
}

// The last holder deletes the node, and with it any database still inside. Callers must clear or
// replace their pointer afterwards.
void DropNodeHold(DwgDatabase* node)
{
    if (node == nullptr)
        return;
    if (node->m_holders > 0)
        --node->m_holders;
    if (node->m_holders == 0)
        delete node;
}

void FreeStackEntry(DatabaseStackEntry* entry)
{
    if (entry == nullptr)
        return;
    CloseEntryDatabase(entry);
    DropNodeHold(entry->m_node);
    entry->m_node = nullptr;
    delete entry;
}

// Prepares entry 0 as the root of the stack, with no parent (-1). It must run before
// TakeHostDatabase, which needs the node that the binding supplies.
void DwgTableRecord::SetUpHostEntry()
{
    DatabaseStackEntry* host = StackEntry(0);
    if (host == nullptr)
        return;
    const CStr path = GetResolvedPath();
    host->m_storedPath = path;
    host->m_name = WStr(u"=");
    host->m_shortName = WStr(u"=");
    host->m_ownerHandle = 0;
    host->m_parent = -1;
    host->m_kind = kEntryHostDrawing;
    host->m_bound = false;
    host->m_insertColor = 0;
    host->m_insertLayer = kNullDrawingObjectId;
    // Sets m_bound back to true unless no node could be allocated. If the path is unchanged and a
    // node exists, that node and its drawing are kept.
    BindEntryToFile(host, path, 0);
}

// Owns db from the call on, and deletes it when the host entry has no node to put it in.
void DwgTableRecord::TakeHostDatabase(DrawingDatabase* db)
{
    DatabaseStackEntry* host = StackEntry(0);
    if (host == nullptr || host->m_node == nullptr) {
        ForgetWorking(db);
        delete db;
        return;
    }
    DwgDatabase* node = host->m_node;
    if (node->m_database != nullptr && node->m_database != db)
        node->ReleaseDatabase();
    node->m_database = db;
    ++node->m_opens;
    host->m_open = true;
    SetOpen(1);
}

// With keepForUndo the last open only detaches the drawing, so a restore object must already own
// it.
void DwgTableRecord::DropHostOpen(bool keepForUndo)
{
    DatabaseStackEntry* host = StackEntry(0);
    if (host == nullptr)
        return;
    if (host->m_node != nullptr && host->m_open)
        ReleaseEntryDatabase(host->m_node, !keepForUndo);
    host->m_open = false;
}

int DwgTableRecord::OpenDatabase(int word)
{
    SetSharedOpen(word);
    CStr name;
    GetFileName(name);
    if (name.isNull())
        return 0;
    // The old drawing goes before the file is read, so a failed open leaves the host entry without
    // an open of its own.
    DropHostOpen(false);
    SetOpen(0);

    Interface* ip = GetCOREInterface();
    ip->DisplayTempPrompt(Text(20795).data(), 100000);
    const CStr path = GetResolvedPath();
    DrawingDatabase* db = OpenDrawingFile(path, GetSharedOpen() != 0, false, nullptr);
    if (db == nullptr && GetSharedOpen() == 0) {
        // Another program has the file open for writing: share it from now on.
        SetSharedOpen(1);
        db = OpenDrawingFile(path, true, false, nullptr);
    }
    // Removed ahead of the failure return, so the prompt does not linger on either path.
    ip->RemoveTempPrompt();
    if (db == nullptr)
        return 0;

    GetDrawingHost()->setWorkingDatabase(db);
    SetUpHostEntry();
    TakeHostDatabase(db);
    // The comparison tells whether the host entry really took the drawing.
    return GetHostDrawingDatabase() == db ? 1 : 0;
}

// Takes over a drawing that the chooser has already opened, which saves a second read. Other kinds
// of linkable file, and those not yet opened, go through OpenDatabase with sharing on.
int DwgTableRecord::OpenLinkableFile(ILinkableFile* file)
{
    if (file == nullptr)
        return 0;
    SetFileName(file->GetFileName());
    auto* opened = dynamic_cast<DwgOpenFileDb*>(file);
    if (file->GetFileName().isNull()) {
        SetOpen(0);
        if (opened != nullptr)
            opened->CloseDatabase();
        return 0;
    }
    if (opened != nullptr && opened->GetDatabase() != nullptr) {
        // The close comes before the new working database is set, because it clears the host's
        // pointer when that is the old drawing.
        CloseEntryDatabase(StackEntry(0));
        DrawingDatabase* db = opened->TakeDatabase();
        GetDrawingHost()->setWorkingDatabase(db);
        SetUpHostEntry();
        TakeHostDatabase(db);
        return GetHostDrawingDatabase() == db ? 1 : 0;
    }
    return OpenDatabase(1);
}

// The drawing is kept only if a hold is open and the restore could be allocated; otherwise it is
// deleted. The restore is created first, while the node still has the database.
void DwgTableRecord::CloseDatabase()
{
    bool kept = false;
    if (carrowHold.Holding() != 0) {
        // The restore takes the database over; undo puts it back.
        if (auto* restore = new (std::nothrow) UnloadRestore(this)) {
            carrowHold.Put(restore);
            kept = true;
        }
    }
    DropHostOpen(kept);
    SetOpen(0);
    SetSharedOpen(1);
}

bool DwgTableRecord::ReopenForReload(bool useOpenDrawing)
{
    DatabaseStackEntry* host = StackEntry(0);
    if (host == nullptr)
        return false;
    // PostImportAndLink drops the host node after each import, so a later reload has to build it
    // again.
    if (host->m_node == nullptr)
        SetUpHostEntry();

    // Asked to use the open drawing: only a drawing that is open can be
    // used; without one the file is read as for any reload, so that the new
    // database has an owner.
    if (useOpenDrawing && GetHostDrawingDatabase() != nullptr) {
        GetDrawingHost()->setWorkingDatabase(GetHostDrawingDatabase());
        SetOpen(1);
        StoreCreateDate();
        StoreUpdateDate();
        return true;
    }

    carrowHold.Put(new (std::nothrow) ReloadRestore(this, CreationDate(), UpdateDate()));
    const CStr path = GetResolvedPath();
    // The new file is read before the old open is dropped, so a failed read returns without
    // reaching DropHostOpen and only marks the record as not up to date.
    DrawingDatabase* db = OpenDrawingFile(path, GetSharedOpen() != 0, false, nullptr);
    if (db == nullptr) {
        CStr name;
        GetFileName(name);
        DebugTrace("Linking: Unable to reload %s.", name.data());
        SetUpToDate(0);
        return false;
    }
    // The restore took the previous database when the hold keeps undo
    // records; whatever is left is dropped for good.
    DropHostOpen(false);
    // Needed when other entries share the node: with m_opens at 2, DropHostOpen lowers it to 1 and
    // leaves the old drawing in place. It is released here before the pointer is replaced, and the
    // count then returns to 2.
    if (host->m_node != nullptr && host->m_node->m_database != nullptr)
        host->m_node->ReleaseDatabase();
    if (host->m_node == nullptr) {
        ForgetWorking(db);
        delete db;
        return false;
    }
    host->m_node->m_database = db;
    ++host->m_node->m_opens;
    host->m_open = true;
    GetDrawingHost()->setWorkingDatabase(db);
    SetOpen(1);
    StoreCreateDate();
    StoreUpdateDate();
    return true;
}
