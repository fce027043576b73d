#pragma once
// The link record of a DWG or DXF file. It opens the drawing through the
// current drawing host, keeps a stack of the databases an import walks
// (entry 0 the host drawing, entries 1 and on its external references),
// walks their tables and model spaces into the object, material and layer
// tables, and saves its dates, identity and remembered external-reference
// files in the scene.
//
// References: 0 object table and 1 filter list (the base's), 2 always
// empty, 3 material table, 4 layer table.
//
// Ownership: the record owns its stack entries, its factory, its context,
// its progress object and its resolved-name table. Database nodes are
// shared: every stack entry bound to a node and the xref graph, when the
// node is in it, count as one holder each; the node goes with its last
// holder, and its database goes with its last open.
//
// After PostImportAndLink the drawing is closed again: an attach or a reload
// does not keep the file open. Threads: the user-interface thread, or a
// file-watch thread during a dynamic reload; one at a time.

#include "drawing/DrawingObjectId.h"
#include "host/BitArray.h"
#include "host/CStr.h"
#include "host/NameTab.h"
#include "host/Tab.h"
#include "host/WStr.h"
#include "kvdb/KvDbXrefGraph.h"
#include "kvdb/KvGeMatrix3d.h"
#include "link/LinkTableRecord.h"
#include "settings/DwgRecordQueries.h"

#include <cstdint>
#include <map>
#include <string>

class ClassDesc;
class DrawingContext;
class DrawingDatabase;
class DwgFactory;
class DwgLayerTable;
class DwgObjAdapter;
class DwgTableRecord;
class Interface;
class LinkProgress;
class QeMaterialTable;

// Scene chunks of the drawing-file record.
inline constexpr unsigned short kDwgRecordBaseChunk = 2100;
inline constexpr unsigned short kDwgRecordVersionChunk = 2999;
inline constexpr unsigned short kDwgRecordCreateDateChunk = 2030;
inline constexpr unsigned short kDwgRecordUpdateDateChunk = 2040;
inline constexpr unsigned short kDwgRecordIdentityChunk = 2101;
inline constexpr unsigned short kDwgRecordResolvedNamesChunk = 2102;
inline constexpr unsigned short kDwgRecordMaterialMapChunk = 2103;
inline constexpr unsigned short kDwgResolvedNamesSubChunk = 25;
inline constexpr unsigned short kDwgResolvedFilesSubChunk = 30;
// Chunks of scenes from before the base class had its own block.
inline constexpr unsigned short kDwgRecordOldFileNameChunk = 2000;
inline constexpr unsigned short kDwgRecordOldSettingsChunk = 2050;
inline constexpr unsigned short kDwgRecordOldObjectTableChunk = 2060;
inline constexpr unsigned short kDwgRecordOldLayerTableChunk = 2080;
inline constexpr unsigned short kDwgRecordOldFileTimeChunk = 2090;
inline constexpr int kDwgRecordVersion = 2;

// Opening status of a drawing (besides 0 and the library's own statuses).
inline constexpr int kOpenStatusFileMissing = -902;
inline constexpr int kOpenStatusReadFailed = -903;
inline constexpr int kOpenStatusDeclined = -904;
// The library's status for a drawing that needs code-page files that are
// not installed.
inline constexpr int kOpenStatusNeedsCodePages = 302;

// Status of a stack entry.
inline constexpr int kXrefStatusOk = 0;
inline constexpr int kXrefStatusNotFound = 1;
inline constexpr int kXrefStatusNotOpened = 2;
inline constexpr int kXrefStatusCycle = 3;

// Kind of a stack entry.
inline constexpr int kEntryHostDrawing = 0;
inline constexpr int kEntryAttachedXref = 1;

// A database node of the xref graph: one per drawing file of an import,
// shared by the stack entries bound to that file.
class DwgDatabase : public KvDbXrefGraphNode {
public:
    DwgDatabase() = default;
    // Deletes the database; the drawing host forgets it when it was the
    // working database.
    ~DwgDatabase() override;

    // Forgets the database without deleting it (an undo record keeps it).
    virtual void DetachDatabase();
    // Deletes the database and forgets it.
    virtual void ReleaseDatabase();

    DrawingDatabase* m_database = nullptr;
    CStr m_path;
    // Stack entries and the graph holding the node.
    std::uint16_t m_holders = 0;
    // Opens of the database held by the entries.
    std::int16_t m_opens = 0;
    // The binder's third argument; nothing reads it.
    bool m_bound = false;
};

// One database of the walk; owned by the record's stack.
struct DatabaseStackEntry {
    DwgDatabase* m_node = nullptr;
    DwgTableRecord* m_owner = nullptr;
    // The block name of the external reference as its parent names it
    // ("=" for the host drawing) and the name after its last '|'.
    WStr m_name;
    WStr m_shortName;
    // Handle of the external reference's block definition in the parent.
    std::uint64_t m_ownerHandle = 0;
    // The path the parent stores for the reference (the record's path for
    // entry 0).
    CStr m_storedPath;
    std::uint8_t m_pathChanged = 0;
    // The resolved file the entry is bound to.
    CStr m_file;
    bool m_needsResolving = true;
    bool m_bound = false;
    int m_status = kXrefStatusOk;
    bool m_referenced = true;
    // The resolution dialog's hidden "Always Use This File Name"; never set.
    bool m_remember = false;
    std::int16_t m_parent = -1;
    int m_kind = kEntryAttachedXref;
    // Whether this entry holds one open of its node's database.
    bool m_open = false;
    // The parent's insert transform times the inserting reference's.
    KvGeMatrix3d m_insertTransform = KvGeMatrix3d::kIdentity;
    std::uint16_t m_insertColor = 0;
    DrawingObjectId m_insertLayer = kNullDrawingObjectId;
};

// External-reference files the user chose in the resolution dialog: pair i
// is m_names[i] with m_files[i]; a used bit per pair.
struct ResolvedXrefNames {
    ResolvedXrefNames();

    NameTab m_names;
    NameTab m_files;
    BitArray m_used;
};

// Entry operations: binding an entry to a file and holding opens of its
// node's database.
//
// Binds the entry to path and answers the index of the entry whose node it
// now shares (index when its node is its own).
std::int16_t BindEntryToFile(DatabaseStackEntry* entry, const CStr& path, std::int16_t index);
// Opens the node's database when it is not open and counts one open for the
// entry; answers the database (null when it could not be opened).
DrawingDatabase* OpenEntryDatabase(DatabaseStackEntry* entry);
// The node takes db (or a fresh open of its path when db is null).
void SetEntryDatabase(DatabaseStackEntry* entry, DrawingDatabase* db);
// Drops one open; the last one deletes the database (deleteDatabase) or
// only forgets it. Answers the opens left.
std::int16_t ReleaseEntryDatabase(DwgDatabase* node, bool deleteDatabase);
// Drops the entry's open (deleting the database at the last one).
void CloseEntryDatabase(DatabaseStackEntry* entry);
// Drops one hold on node; the last holder deletes it.
void DropNodeHold(DwgDatabase* node);
// Drops the entry's open and its hold on its node, and frees it.
void FreeStackEntry(DatabaseStackEntry* entry);

// Opens one drawing file through the current drawing host; the caller owns
// the answer. Null on failure, with the opening status in *status when
// given and as the last opening status.
DrawingDatabase* OpenDrawingFile(const CStr& path, bool shareWithWriters, bool allowCodePageConversion,
                                 int* status);
// The cannot-open message box for path, worded by the last opening status.
void ShowOpenError(const CStr& path);
int LastOpeningStatus();
// The proxy-objects dialog's list of applications: one line per name of
// the library's list (names cut at '|' or at line ends).
std::string ProxyApplicationList(const std::u16string& applications);

class DwgTableRecord : public LinkTableRecord, public DwgRecordQueries {
public:
    static constexpr int kNumRefs = 5;
    static constexpr int kMaterialTableRef = 3;
    static constexpr int kLayerTableRef = 4;

    DwgTableRecord();
    ~DwgTableRecord() override;

    // Host slots.
    void GetClassName(CStr& s) override { s = "DwgTableRecord"; }
    Class_ID ClassID() override;
    SClass_ID SuperClassID() override;
    void DeleteThis() override { delete this; }
    int NumRefs() override { return kNumRefs; }
    RefTargetHandle GetReference(int i) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    RefTargetHandle Clone(RemapDir& remap) override;

    // LinkTableRecord slots.
    void SeverLink(int detach) override;
    void ConcludeUpdate(int reload) override;
    int OpenDatabase(int word) override;
    int DatabaseUnitIndex(bool& undefined) override;
    FormatFactory* GetFactory() override;
    int ImportAndLink(ImportLinkFlags word, const char* preset) override;
    void CloseDatabase() override;
    int Init() override;
    int OpenLinkableFile(ILinkableFile* file) override;
    int ReportOpenError() override;
    int SaveDrawing() override;
    int SaveDrawingAs(const char* path) override;
    int StoreCreateDate() override;
    int StoreUpdateDate() override;
    int PreImportAndLink(ImportLinkFlags word) override;
    int PostImportAndLink(ImportLinkFlags word) override;
    void EndProgress(ImportLinkFlags word) override;

    // DwgRecordQueries
    bool GetHostDrawingExtents(KvGePoint3d& minimum, KvGePoint3d& maximum) override;

    // The context of the walks, made on first use; null when the drawing
    // host cannot make one.
    DrawingContext* GetContext();
    unsigned AdapterStackSize() const { return static_cast<unsigned>(m_adapterStack.Count()); }
    // The adapter i places from the top (0: the innermost block reference);
    // null beyond the stack.
    DwgObjAdapter* AdapterStackElement(unsigned i) const;
    void PushAdapter(DwgObjAdapter* adapter);
    void PopAdapter();
    // Entry 0's database, or null.
    DrawingDatabase* GetHostDrawingDatabase() const;
    // The database of entry index, or null (no entry, no node, not open).
    DrawingDatabase* EntryDatabase(int index) const;

    // The reopen before a reload; false (up-to-date flag cleared) when the
    // drawing cannot be read.
    bool ReopenForReload(bool useOpenDrawing);

    // Counting pass and walk.
    int CountDatabase(int index);
    int CountBlock(int index, const WStr& blockName);
    // 1 done, 0 failed, 2 cancelled.
    int TranslateDatabases(bool& modelMade, bool& materialsMade, bool& camerasMade);
    // Whether the block's walk ran to its end.
    bool TranslateBlock(int index, const WStr& blockName, bool& made);

    // Table walks; each answers whether its callback made or updated
    // anything.
    bool BuildLayerTable(int index);
    bool TranslateMaterials(int index);
    bool TranslateUCSs(int index);
    bool TranslateViews(int index);
    bool TranslateViewports(int index);

    // 1 go on with the link, 0 stop: the proxy-objects question.
    bool ConfirmProxyObjects(const std::u16string& applications, const std::u16string& classes,
                             ImportLinkFlags word);

    // The data model, for the walks and the external-reference steps.
    QeMaterialTable* MaterialTable() const { return m_materialTable; }
    DwgLayerTable* LayerTable() const { return m_layerTable; }
    Tab<DatabaseStackEntry*>& DatabaseStack() { return m_stack; }
    // Null slots are left by removed external-reference entries.
    DatabaseStackEntry* StackEntry(int index) const;
    KvDbXrefGraph*& XrefGraph() { return m_xrefGraph; }
    WStr& NamePrefix() { return m_namePrefix; }
    ResolvedXrefNames*& ResolvedNames() { return m_resolvedNames; }
    int& MadeCount() { return m_madeCount; }
    LinkProgress* Progress() const { return m_progress; }
    bool Reloading() const { return m_reload != 0; }
    std::uint8_t& InExternalReference() { return m_inXref; }
    std::uint8_t& SearchBeforeAsking() { return m_searchBeforeAsking; }
    std::uint8_t& StopResolving() { return m_stopResolving; }
    Interface* HostInterface() const { return m_hostInterface; }
    double CreationDate() const { return m_creationDate; }
    double UpdateDate() const { return m_updateDate; }
    void SetDates(double creation, double update)
    {
        m_creationDate = creation;
        m_updateDate = update;
    }
    // For the undo records, which put a record's flags back.
    void SetOpenFlag(int open) { SetOpen(open); }
    void SetSharedOpenFlag(int shared) { SetSharedOpen(shared); }
    const CStr& Identity() const { return m_identity; }
    int SameDrawing() const { return m_sameDrawing; }
    // Block definitions met in this pass, with whether translating them
    // made anything.
    std::map<WStr, bool>& VisitedBlocks() { return m_visitedBlocks; }

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    class CountEntities;
    class TraverseBlockDefinition;

    // Sets up entry 0 for the record's resolved path and binds it.
    void SetUpHostEntry();
    // Entry 0 takes db as its one open, dropping any database it had.
    void TakeHostDatabase(DrawingDatabase* db);
    void DropHostOpen(bool keepForUndo);
    void FreeXrefEntries();
    void DeleteXrefGraph(bool keepHostNode);
    void BeginHostHook();
    void EndHostHook();

    QeMaterialTable* m_materialTable = nullptr;
    DwgLayerTable* m_layerTable = nullptr;
    Tab<DatabaseStackEntry*> m_stack;
    KvDbXrefGraph* m_xrefGraph = nullptr;
    WStr m_namePrefix;
    ResolvedXrefNames* m_resolvedNames = nullptr;
    int m_madeCount = 0;
    LinkProgress* m_progress = nullptr;
    std::uint8_t m_reload = 0;
    std::uint8_t m_inXref = 0;
    std::uint8_t m_searchBeforeAsking = 1;
    std::uint8_t m_stopResolving = 0;
    int m_hostHookBegun = 0;
    DwgFactory* m_factory = nullptr;
    Interface* m_hostInterface = nullptr;
    double m_creationDate = 0.0;
    double m_updateDate = 0.0;
    CStr m_identity;
    int m_sameDrawing = 1;
    std::map<WStr, bool> m_visitedBlocks;
    DrawingContext* m_context = nullptr;
    Tab<DwgObjAdapter*> m_adapterStack;
};

// Clears the temporary flags of every linked object below target (the
// record: its object table and what its records reach), after a walk that
// did not finish.
void ClearLinkTargetTempFlags(ReferenceTarget* target);

// The class descriptor (not public, class name string 20739).
ClassDesc* GetDwgTableRecDesc();
