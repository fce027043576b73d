#pragma once
// The one link table of the process and of the scene: a controller that the
// scene keeps in a hidden node of the track-view tree, holding one
// LinkTableRecord per linked file as its references 1 to N (a record's slot
// is its link id; ids are never reused), the format registry, the material
// option bits of reloads and the listeners of the list of links. It answers
// the scene's reset, new, open and save notifications.
//
// The roads that change the set of links (attach, reload, detach, bind, file
// name change) each take the dynamic-reload lock and run inside one undo
// hold: a failure cancels the hold and leaves neither record nor objects.
//
// Made once per process by GetInstance; a new, reset or opened scene empties
// it but does not replace it; DestroyInstance (shut-down) frees it. All
// operations run on the user-interface thread, except NotifyListeners,
// GetManagerUI and GetRecord, which a file-watch thread also calls during a
// dynamic reload. No lock guards the records list.

#include "host/Control.h"
#include "host/Tab.h"
#include "link/FormatRegistry.h"
#include "link/IOrloLinkTable.h"
#include "link/LinkTableRecord.h"

class ClassDesc;
struct NotifyInfo;

// Scene chunks of the table.
inline constexpr unsigned short kLinkTableVersionChunk = 1999;
inline constexpr unsigned short kLinkTableRefCountChunk = 1050;
inline constexpr unsigned short kLinkTableInlineRecordsChunk = 1000;
inline constexpr int kLinkTableVersion = 3;

class LinkTable : public Control, public IOrloLinkTable {
public:
    static LinkTable* GetInstance();
    // Frees the singleton (shut-down); the scene must not hold it any more.
    static void DestroyInstance();

    LinkTable(const LinkTable&) = delete;
    LinkTable& operator=(const LinkTable&) = delete;

    // Host operations.
    void GetClassName(CStr& s) override { s = "LinkTable"; }
    SClass_ID SuperClassID() override { return CTRL_FLOAT_CLASS_ID; }
    Class_ID ClassID() override { return kLinkTableClassId; }
    void DeleteThis() override;
    void* GetInterface(ULONG id) override;
    using Animatable::GetInterface;
    int NumRefs() override;
    RefTargetHandle GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;
    int RemapRefOnLoad(int iref) override;
    ReferenceTarget* Clone(RemapDir&) override { return nullptr; }
    using Control::SetValue;
    void GetValue(TimeValue, void*, Interval&, GetSetMethod) override {}
    void SetValue(TimeValue, void*, int, GetSetMethod) override {}

    // IOrloLinkTable.
    FormatRegistry* GetFormatRegistry() override { return &m_registry; }
    ICarrowManagerUI* GetManagerUI() override;
    bool AttachWithPreset(const char* file, const char* preset, int noUI) override;
    bool Attach(const char* file, int formatCode, int noUI, int unused) override;
    int NumLinks() override;
    bool GetNthLink(int n, int& linkId) override;
    bool Reload(int linkId, unsigned word) override;
    bool Detach(int linkId) override;
    bool Bind(int linkId) override;
    // Null for an id outside 1 to count - 1 or an empty slot.
    LinkTableRecord* GetRecord(int linkId) override;
    bool ChangeFilename(int linkId, const char* file) override;
    void AddListener(OrloLinkList* listener) override;
    void RemoveListener(OrloLinkList* listener) override;
    void NotifyListeners() override;
    void EnumRecords(OrloRecordEnumProc* proc) override;
    bool SelectNodes(int linkId, bool clearSelection) override;
    // Whether a link-marked node of the table has a linked base object.
    bool IsAnyLinked(INodeTab& nodes) override;
    int AddFormat(const Class_ID& cid) { return m_registry.AddFormat(cid); }

    // 1 success, otherwise the failing step's answer (0, or 2 when the
    // settings dialog was cancelled). linkId receives the new id, or -1.
    int DoNewAttach(const char* file, const char* section, int formatCode, ImportLinkFlags word,
                    int& linkId) override;
    // The new record's link id, or -1 (nothing is left behind).
    int CreateRecord(const char* file, int& formatCode, int openFlags);
    // Whether the target, or anything it references, is of a class the host
    // did not recognize when loading.
    static bool IsUnrecognized(ReferenceTarget* target);
    // Whether a dependent of the object is the link table.
    bool IsLinkedObject(ReferenceTarget* object);

    unsigned GetOptionBits() const { return m_optionBits; }
    void SetOptionBits(unsigned bits) { m_optionBits = bits & (kLinkUseSceneMtlDefs | kLinkUseSceneMtlAssignments); }
    // The one-time importer's import-in-progress bit: messages of the
    // drawing record take the import's title while it is set.
    bool ImportInProgress() const { return m_importInProgress; }
    void SetImportInProgress(bool on) { m_importInProgress = on; }
    int LoadedVersion() const { return m_loadedVersion; }
    int RecordSlots() const { return m_records.Count(); }

    // Puts the table into the scene's track-view tree unless it is there.
    void AddTrackViewNode();
    // The scene notifications the table answers (registered at start-up).
    void RegisterSceneNotifications();
    void UnregisterSceneNotifications();
    void ResetTable(int code, int parameter);

    static void OnSystemStartup(void* param, NotifyInfo* info);
    static void OnPreSceneChange(void* param, NotifyInfo* info);
    static void OnPostSceneChange(void* param, NotifyInfo* info);
    static void OnPreSave(void* param, NotifyInfo* info);
    static void OnPostSave(void* param, NotifyInfo* info);

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    friend class AdjustLinkIDsPLCB;
    friend class DeletePBlockRefPLCB;

    LinkTable();
    ~LinkTable() override;

    Tab<LinkTableRecord*> m_records;
    unsigned m_optionBits = 0;
    bool m_importInProgress = false;
    ReferenceTarget* m_legacyBlock = nullptr;
    int m_loadedVersion = kLinkTableVersion;
    FormatRegistry m_registry;
    Tab<OrloLinkList*> m_listeners;
};

// The table's class descriptor ("Carrow_LinkTable", not public); Create
// answers the singleton.
ClassDesc* GetLinkTableDesc();
