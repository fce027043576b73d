#pragma once
// Undo records that keep the link table's list, a record's file name and a
// record's file watch consistent when the user undoes or redoes an attach,
// detach, bind or file name change. They are handed to carrowHold.Put,
// which deletes them when undo recording is off. The link table is reached
// through GetLinkTable when a record needs it; the records they name are
// kept alive by the host while a restore object mentions them.

#include "host/CStr.h"
#include "host/Hold.h"
#include "win/WinFile.h"

class IOrloLinkTable;
class LinkTableRecord;

// Refreshes the table's listeners when the change is undone.
class RefreshFileListOnUndo : public RestoreObj {
public:
    explicit RefreshFileListOnUndo(IOrloLinkTable* table) : m_table(table) {}
    void Restore(int isUndo) override;
    void Redo() override {}
    CStr Description() override { return CStr("RefreshFileListOnUndo RestoreObj"); }

private:
    IOrloLinkTable* m_table;
};

// Refreshes the table's listeners when the change is redone.
class RefreshFileListOnRedo : public RestoreObj {
public:
    explicit RefreshFileListOnRedo(IOrloLinkTable* table) : m_table(table) {}
    void Restore(int) override {}
    void Redo() override;
    CStr Description() override { return CStr("RefreshFileListOnRedo RestoreObj"); }

private:
    IOrloLinkTable* m_table;
};

// A record's file watch, switched off by a sever: undo switches it on again.
class WatchFileRestore : public RestoreObj {
public:
    explicit WatchFileRestore(LinkTableRecord* record);
    void Restore(int isUndo) override;
    void Redo() override;
    CStr Description() override { return CStr("WatchFile RestoreObj"); }

private:
    LinkTableRecord* m_record;
};

// A record's file name, file time and up-to-date flag before a change.
class LTRFileNameRestore : public RestoreObj {
public:
    explicit LTRFileNameRestore(LinkTableRecord* record);
    void Restore(int isUndo) override;
    void Redo() override;
    int Size() override { return 24; }
    CStr Description() override { return CStr("Filename Change"); }

private:
    LinkTableRecord* m_record;
    CStr m_oldName;
    CStr m_redoName;
    FILETIME m_oldTime{};
    FILETIME m_redoTime{};
    int m_oldUpToDate = 0;
};

class DrawingDatabase;
class DwgTableRecord;

// A drawing record's state before a reload reopened its drawing: the dates,
// the open and up-to-date flags, the host drawing's database (taken from the
// record's host entry at construction and kept, not deleted) and the watch
// state. Undo puts the old database back and keeps the reloaded one for
// redo; the destructor deletes the databases still kept.
class ReloadRestore : public RestoreObj {
public:
    ReloadRestore(DwgTableRecord* record, double creationDate, double updateDate);
    ~ReloadRestore() override;
    void Restore(int isUndo) override;
    void Redo() override;
    CStr Description() override { return CStr("Reload RestoreObj"); }

private:
    void SwapState();

    DwgTableRecord* m_record;
    double m_creationDate;
    double m_updateDate;
    int m_open = 0;
    int m_upToDate = 0;
    DrawingDatabase* m_database = nullptr;
    DrawingDatabase* m_redoDatabase = nullptr;
    bool m_watching = false;
    bool m_watchingAtUndo = false;
};

// A drawing record's state before it closed its drawing: dynamic reload is
// switched off, the host drawing's database is taken from the host entry and
// kept, and the open, shared-open and up-to-date flags and the file time are
// kept for undo.
class UnloadRestore : public RestoreObj {
public:
    explicit UnloadRestore(DwgTableRecord* record);
    ~UnloadRestore() override;
    void Restore(int isUndo) override;
    void Redo() override;
    CStr Description() override { return CStr("Unload RestoreObj"); }

private:
    DwgTableRecord* m_record;
    DrawingDatabase* m_database = nullptr;
    DrawingDatabase* m_redoDatabase = nullptr;
    int m_open = 0;
    int m_sharedOpen = 0;
    int m_upToDate = 0;
    FILETIME m_fileTime{};
    int m_redoOpen = 0;
    int m_redoSharedOpen = 0;
    int m_redoUpToDate = 0;
    FILETIME m_redoFileTime{};
};
