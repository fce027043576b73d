#pragma once
// One linked file of the scene's link table: its stored and resolved paths,
// link id, file time, flags, settings, object table (reference 0) and filter
// list (reference 1), its scene chunks, the acquisition of its settings and
// the steps around an import. Abstract: the format's record (made by its
// format factory) opens and imports the file. The link table holds records
// as its references; a record's slot is its link id.
//
// Option words (ImportLinkFlags) reach the record from the link table and
// from file watching; bits the record does not know are ignored.
//
// Threads: the user-interface thread; CheckIfFileChanged, CheckFileExists,
// GetResolvedPath and, during a dynamic reload, the whole import run on the
// record's file-watch thread under the dynamic-reload lock.

#include "host/CStr.h"
#include "host/INode.h"
#include "host/ReferenceTarget.h"
#include "win/WinFile.h"

struct FileWatchBlock;
class FormatFactory;
class ILinkableFile;
class LinkFilterList;
class LinkSettings;
class OrloObjectTableEnumProc;
class QeObjectTable;

// The option word of attach, reload and import.
using ImportLinkFlags = unsigned;
inline constexpr ImportLinkFlags kLinkNoUI = 0x1;
inline constexpr ImportLinkFlags kLinkGeometryOnly = 0x2;
inline constexpr ImportLinkFlags kLinkQuiet = 0x4;
inline constexpr ImportLinkFlags kLinkSkipSettingsDialog = 0x8;
inline constexpr ImportLinkFlags kLinkImport = 0x10;
inline constexpr ImportLinkFlags kLinkUseSceneMtlDefs = 0x20;
inline constexpr ImportLinkFlags kLinkUseSceneMtlAssignments = 0x40;
inline constexpr ImportLinkFlags kLinkReload = 0x100;
inline constexpr ImportLinkFlags kLinkUseOpenDrawing = 0x200;
inline constexpr ImportLinkFlags kLinkFailed = 0x400;
// What a caller of a reload may ask for; the road adds kLinkReload and
// kLinkFailed itself, and a reload is never an import.
inline constexpr ImportLinkFlags kLinkReloadRequestMask = kLinkNoUI | kLinkGeometryOnly | kLinkQuiet |
                                                          kLinkSkipSettingsDialog | kLinkUseSceneMtlDefs |
                                                          kLinkUseSceneMtlAssignments | kLinkUseOpenDrawing;

// Scene chunks of the record.
inline constexpr unsigned short kRecordVersionChunk = 0x0A27;
inline constexpr unsigned short kRecordFileNameChunk = 2500;
inline constexpr unsigned short kRecordLinkIdChunk = 2510;
inline constexpr unsigned short kRecordSettingsChunk = 2520;
inline constexpr unsigned short kRecordFileTimeChunk = 2530;
inline constexpr int kRecordVersion = 2;

// Answers of GetSettings.
inline constexpr int kSettingsNothingToDo = 0;
inline constexpr int kSettingsReady = 1;
inline constexpr int kSettingsCancelled = 2;

class LinkTableRecord : public ReferenceTarget {
public:
    LinkTableRecord();
    ~LinkTableRecord() override;
    LinkTableRecord(const LinkTableRecord&) = delete;
    LinkTableRecord& operator=(const LinkTableRecord&) = delete;

    virtual void GetFileName(CStr& name);
    // Stores the path; the resolved path is found again and the linked
    // objects no longer count as up to date.
    virtual void SetFileName(const CStr& name);
    virtual int GetLinkID() { return m_linkId; }
    virtual void SetLinkID(int id) { m_linkId = id; }
    virtual void EnumerateObjectTable(OrloObjectTableEnumProc* proc);
    // detach non-zero deletes the linked objects, zero keeps them (bind).
    virtual void SeverLink(int detach);
    virtual int IsUpToDate() { return m_upToDate; }
    virtual int CheckFileExists();
    virtual int ConfirmFileExists() { return CheckFileExists(); }
    virtual int IsOpen() { return m_open; }
    virtual int GetSharedOpen() { return m_sharedOpen; }
    // 0 unless the program's save-back switch is on.
    virtual int IsDirty();
    virtual void DBChange();
    virtual int DynamicReloadEnabled() { return m_dynamicReload; }
    virtual void SetDynamicReload(int on) { m_dynamicReload = on != 0 ? 1 : 0; }
    // Run by the watch thread after a change in the file's directory: the
    // exists and up-to-date flags with their listener notices, and a dynamic
    // reload when it is on and the file changed. Answers the last-write time
    // now (previous when it cannot be read).
    virtual FILETIME CheckIfFileChanged(FILETIME previous);
    // File watching (FileWatch.cpp): one thread per watched record, waiting
    // for changes in the file's directory. Enabling always starts a fresh
    // watch; disabling stops the thread and waits until it has ended (from
    // the watch thread itself, the thread ends on its own once the current
    // check returns). User-interface thread, or the watch thread during its
    // dynamic reload.
    virtual int FileWatchEnabled() { return m_watch != nullptr ? 1 : 0; }
    virtual void EnableFileWatch();
    virtual void DisableFileWatch();
    virtual void PrepareForUpdate();
    virtual void PrepareForReload();
    // Reloads the file (see the link table's reload road): true on success;
    // every failure cancels the undo hold and changes no setting for good.
    virtual bool DoReload(ImportLinkFlags word);
    virtual void ConcludeUpdate(int changed);
    // kSettingsReady, kSettingsCancelled or kSettingsNothingToDo.
    virtual int GetSettings(ImportLinkFlags word, int isReload, const char* section, int& dialogValue);
    // The record owns its settings; the old object is deleted.
    virtual void SetSettingsObject(LinkSettings* settings);
    virtual LinkSettings* SettingsObject() { return m_settings; }
    // The format's operations. The base is a record of no format: it
    // opens nothing, has no factory and fails every import, so that only a
    // format's record (made by its factory) ever links a file.
    // 1 when the file was opened.
    virtual int OpenDatabase(int) { return 0; }
    virtual int DatabaseUnitIndex(bool& undefined)
    {
        undefined = true;
        return 0;
    }
    // The record's own factory (the record keeps it).
    virtual FormatFactory* GetFactory() { return nullptr; }
    // 1 success, 2 cancelled by the user, 0 failure.
    virtual int ImportAndLink(ImportLinkFlags, const char*) { return 0; }
    virtual void CloseDatabase() {}
    // Makes the object table (reference 0); 0 when it cannot be made.
    virtual int Init();
    // The linked nodes and the link's origin helper; answers the count.
    virtual int GetNodes(INodeTab& nodes);
    virtual int OpenLinkableFile(ILinkableFile*) { return 0; }
    virtual int ReportOpenError() { return 0; }
    virtual int SaveDrawing() { return 0; }
    virtual int SaveDrawingAs(const char*) { return 0; }
    virtual int StoreCreateDate() { return 0; }
    virtual int StoreUpdateDate() { return 0; }
    // 1 go on, 0 stop.
    virtual int PreImportAndLink(ImportLinkFlags word);
    virtual int PostImportAndLink(ImportLinkFlags word);
    virtual void EndProgress(ImportLinkFlags) {}
    virtual const CStr& GetResolvedPath();

    void GetCoordinateSystem(CStr& name) const { name = m_coordinateSystem; }
    void SetCoordinateSystem(const CStr& name) { m_coordinateSystem = name; }
    const FILETIME& StoredFileTime() const { return m_fileTime; }
    void SetStoredFileTime(const FILETIME& time) { m_fileTime = time; }
    void SetUpToDate(int upToDate) { m_upToDate = upToDate; }

    QeObjectTable* ObjectTable() const { return m_objectTable; }
    LinkFilterList* FilterList() const { return m_filterList; }

    // Host operations.
    int NumRefs() override { return 2; }
    RefTargetHandle GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;
    // Clones references 0 and 1 into target and copies the file name and
    // the link id.
    void CloneThis(LinkTableRecord* target, RemapDir& remap);
    // Lists the linked file (as an accessor that repaths the record when
    // the host asks for accessors), then what the record references.
    void EnumAuxFiles(AssetEnumCallback& assetEnum, DWORD flags) override;

    static bool FileExists(const CStr& path);
    // The file's last-write time; false when it cannot be read. A file
    // that another program holds is tried five times, 500 ms apart.
    static bool GetFileTime(const CStr& path, FILETIME* time);

    // The program's save-back switch (the utility panel sets it).
    static void SetSaveBack(bool on);
    // The process-wide answers of the coordinate-system question.
    static bool CoordinateSystemAsked();
    static void SetCoordinateSystemAsked(bool asked);
    static bool TransformToSceneSystem();
    static void SetTransformToSceneSystem(bool transform);

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;
    void SetOpen(int open) { m_open = open; }
    void SetSharedOpen(int shared) { m_sharedOpen = shared; }
    void SetDirty(int dirty) { m_dirty = dirty; }

private:
    // The coordinate-system question of the pre-import; 1 go on, 0 stop.
    int ReconcileCoordinateSystem(ImportLinkFlags word);
    // A filter list from the factory as reference 1.
    void MakeFilterList();

    QeObjectTable* m_objectTable = nullptr;
    LinkFilterList* m_filterList = nullptr;
    LinkSettings* m_settings = nullptr;
    int m_linkId = -1;
    int m_upToDate = 0;
    int m_open = 0;
    int m_sharedOpen = 1;
    int m_dynamicReload = 0;
    int m_dirty = 0;
    CStr m_coordinateSystem;
    FileWatchBlock* m_watch = nullptr;
    FILETIME m_fileTime{};
    bool m_exists = false;
    bool m_needsResolving = true;
    CStr m_resolvedPath;
    CStr m_storedPath;
};
