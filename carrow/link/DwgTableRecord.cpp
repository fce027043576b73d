/*
 * Keeps the scene side of a linked drawing: its references, its saved dates and names, and the
 * stack of databases an import walks. Load reads the current chunks and the old ones, but can't
 * place tables of old scenes at once; it hands them to a post-load callback, which attaches them,
 * finds the link id and then calls Init to make the tables still absent. Most questions about the
 * drawing go through entry 0 of the stack, which exists from construction but has a database only
 * while one is open. Teardown runs from the stack entries to the xref graph, because both hold the
 * shared nodes.
 */
#include "link/DwgTableRecord.h"

#include "drawing/DrawingContext.h"
#include "drawing/DrawingDatabase.h"
#include "drawing/DrawingHost.h"
#include "grouping/DwgLayerTable.h"
#include "grouping/QeMaterialTable.h"
#include "grouping/QeObjectTable.h"
#include "host/Animatable.h"
#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/LogSys.h"
#include "host/SuperClassIds.h"
#include "link/DwgFactory.h"
#include "link/DwgRescaleFileUnits.h"
#include "link/GetLinkTable.h"
#include "link/GetString.h"
#include "link/IOrloLinkTable.h"
#include "link/LinkProgress.h"
#include "link/LogMessage.h"
#include "server/GetDrawingHost.h"
#include "settings/LinkSettings.h"
#include "translate/DwgMaterialMap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Makes a T through the class directory. The directory's void pointer is taken as an Animatable
// first, matching what a descriptor's Create hands out; casting it straight to T could give a
// wrong address. An object that turns out not to be a T is deleted and null is the answer.
template <class T>
T* MakeTable(const Class_ID& id)
{
    void* made = GetClassDirectory().CreateInstance(REF_TARGET_CLASS_ID, id);
    if (made == nullptr)
        return nullptr;
    auto* anim = static_cast<Animatable*>(made);
    auto* table = dynamic_cast<T*>(anim);
    if (table == nullptr)
        anim->DeleteThis();
    return table;
}

// The chunk is ended even when the write fails, so chunk nesting stays balanced; the answer is the
// write's result.
IOResult WriteChunk(ISave* isave, unsigned short id, const void* data, ULONG size)
{
    isave->BeginChunk(id);
    const IOResult res = isave->Write(data, size, nullptr);
    isave->EndChunk();
    return res;
}

IOResult WriteBytesChunk(ISave* isave, unsigned short id, const std::vector<std::uint8_t>& bytes)
{
    return WriteChunk(isave, id, bytes.data(), static_cast<ULONG>(bytes.size()));
}

// Reads the whole current chunk. An empty chunk succeeds without a Read and leaves bytes empty.
IOResult ReadBytes(ILoad* iload, std::vector<std::uint8_t>& bytes)
{
    bytes.assign(iload->CurChunkLength(), 0);
    if (bytes.empty())
        return IO_OK;
    return iload->Read(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
}

// The used bits of a table just read: a multiple of 32, at least 32, all
// clear.
void SizeUsedBits(ResolvedXrefNames& names)
{
    const int n = names.m_names.Count();
    // Rounds up to whole 32-bit words: 32 names give (32 + 31) / 32 = 1 word, 32 bits; 33 names
    // give 2 words, 64 bits. No names would round to 0, hence the separate case.
    const int bits = n == 0 ? 32 : ((n + 31) / 32) * 32;
    names.m_used.SetSize(bits);
    // Save writes no used bits, so each load starts with no pair marked as used.
    names.m_used.ClearAll();
}

// Fills names from the sub-chunks of the current chunk, in whatever order they come; other ids are
// passed over. IO_END is the normal way out of the loop, and a chunk with no sub-chunks gives an
// empty table.
IOResult LoadResolvedNames(ILoad* iload, ResolvedXrefNames& names)
{
    IOResult res = IO_OK;
    while ((res = iload->OpenChunk()) == IO_OK) {
        const USHORT id = iload->CurChunkID();
        if (id == kDwgResolvedNamesSubChunk || id == kDwgResolvedFilesSubChunk) {
            std::vector<std::uint8_t> bytes;
            res = ReadBytes(iload, bytes);
            NameTab& tab = id == kDwgResolvedNamesSubChunk ? names.m_names : names.m_files;
            if (res == IO_OK && !tab.LoadBytes(bytes.data(), bytes.size()))
                res = IO_ERROR;
        }
        // The sub-chunk is closed before a read error is returned, and the read error wins over a
        // failed close.
        const IOResult closed = iload->CloseChunk();
        if (res != IO_OK)
            return res;
        if (closed != IO_OK)
            return closed;
    }
    if (res != IO_END)
        return res;
    // Pair i is name i with file i: a name without its file (or a file
    // without its name) from a damaged scene is of no use to the resolver.
    const int pairs = std::min(names.m_names.Count(), names.m_files.Count());
    // Cutting both tables to the shorter one keeps the pairing by index: 5 names and 3 files leave
    // pairs 0 to 2.
    if (names.m_names.Count() != pairs || names.m_files.Count() != pairs) {
        LogMessage(SYSLOG_DEBUG, "Remembered xref files: %d names and %d files, keeping %d pairs",
                   names.m_names.Count(), names.m_files.Count(), pairs);
        names.m_names.SetSize(pairs);
        names.m_files.SetSize(pairs);
    }
    // Comes after the trimming, as the bit count is taken from the names that are left.
    SizeUsedBits(names);
    return IO_OK;
}

// Fixes the record up once the whole scene is there: the tables of old
// scenes, the link id, the up-to-date flag and the record's tables.
class DTRInitPLCallback : public PostLoadCallback {
public:
    // The callback owns both old tables, either of which may be null, until proc attaches or
    // deletes them or Abandon deletes them. Each of these two also deletes the callback, so just
    // one of them may run, and once.
    DTRInitPLCallback(DwgTableRecord* record, QeObjectTable* objectTable, DwgLayerTable* layerTable)
        : m_record(record), m_objectTable(objectTable), m_layerTable(layerTable)
    {}

    void proc(ILoad*) override
    {
        // Has to precede the table's Init below, which is meant for the table that ends up in
        // reference 0.
        if (m_objectTable != nullptr)
            m_record->ReplaceReference(0, m_objectTable);
        // The layer table of an old scene is the record's layer table; the
        // filter list's place (reference 1) is no home for it.
        if (m_layerTable != nullptr) {
            if (m_record->LayerTable() == nullptr)
                m_record->ReplaceReference(DwgTableRecord::kLayerTableRef, m_layerTable);
            else
                m_layerTable->DeleteThis();
        }
        // A record whose id is still -1 looks itself up in the link table by address. If it isn't
        // listed there, the id stays -1.
        if (m_record->GetLinkID() == -1) {
            if (IOrloLinkTable* table = GetLinkTable()) {
                const int links = table->NumLinks();
                for (int n = 0; n < links; ++n) {
                    int id = -1;
                    if (table->GetNthLink(n, id) && table->GetRecord(id) == m_record) {
                        m_record->SetLinkID(id);
                        break;
                    }
                }
            }
        }
        // Runs only if the host drawing is open; otherwise the flag keeps its value. The
        // comparison is exact, on the value StoreUpdateDate keeps.
        if (DrawingDatabase* db = m_record->GetHostDrawingDatabase())
            m_record->SetUpToDate(db->updateDate().julianFraction() == m_record->UpdateDate() ? 1 : 0);
        if (QeObjectTable* table = m_record->ObjectTable())
            table->Init(m_record);
        // Init fills empty references with new tables. Were it to run before the old layer table
        // is attached, reference 4 would be taken and the loaded table deleted.
        m_record->Init();
        delete this;
    }

    // Ends the callback without the fix-up. The record has no reference to the old tables at this
    // point, so they are deleted here.
    void Abandon() override
    {
        if (m_objectTable != nullptr)
            m_objectTable->DeleteThis();
        if (m_layerTable != nullptr)
            m_layerTable->DeleteThis();
        delete this;
    }

private:
    DwgTableRecord* m_record;
    QeObjectTable* m_objectTable;
    DwgLayerTable* m_layerTable;
};

class DwgTableRecClassDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    void* Create(BOOL) override
    {
        auto* record = new (std::nothrow) DwgTableRecord;
        // The cast fixes which address leaves as void*: the record has more than one base, and
        // MakeTable, for one, reads such a pointer back as an Animatable.
        return record != nullptr ? static_cast<Animatable*>(record) : nullptr;
    }
    const char* ClassName() override
    {
        // Kept: the host holds on to the answer.
        const char* text = GetString(20739);
        m_name = text != nullptr ? text : "DwgTableRecord";
        return m_name.data();
    }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return kDwgTableRecordClassId; }
    const char* Category() override { return ""; }

private:
    CStr m_name;
};

}  // namespace

ClassDesc* GetDwgTableRecDesc()
{
    static DwgTableRecClassDesc desc;
    return &desc;
}

ResolvedXrefNames::ResolvedXrefNames()
{
    m_names.SetTabSizeHint(6);
    m_files.SetTabSizeHint(6);
}

// Entry 0 is created without a node, so GetHostDrawingDatabase answers null until one with a
// database is bound.
DwgTableRecord::DwgTableRecord()
{
    auto* host = new DatabaseStackEntry;
    host->m_owner = this;
    m_stack.Append(1, &host);
}

DwgTableRecord::~DwgTableRecord()
{
    // The hook is ended first, while the stack and its databases still exist.
    if (m_hostHookBegun != 0)
        EndHostHook();
    // Freeing an entry drops its open and its hold on the node. A node that is also in the graph
    // outlives this loop and goes with the graph's hold in DeleteXrefGraph.
    for (int i = m_stack.Count() - 1; i >= 0; --i)
        FreeStackEntry(m_stack[i]);
    m_stack.ZeroCount();
    DeleteXrefGraph(false);
    delete m_resolvedNames;
    m_resolvedNames = nullptr;
    if (m_factory != nullptr)
        m_factory->DeleteThis();
    m_factory = nullptr;
    delete m_context;
    m_context = nullptr;
    delete m_progress;
    m_progress = nullptr;
    m_adapterStack.ZeroCount();
    m_visitedBlocks.clear();
    // The base destructor only knows references 0 and 1.
    DeleteAllRefs();
}

Class_ID DwgTableRecord::ClassID()
{
    return kDwgTableRecordClassId;
}

SClass_ID DwgTableRecord::SuperClassID()
{
    return REF_TARGET_CLASS_ID;
}

// Reference 2 is counted by NumRefs but falls to the default case, so it reads as null.
RefTargetHandle DwgTableRecord::GetReference(int i)
{
    switch (i) {
    case 0:
    case 1:
        return LinkTableRecord::GetReference(i);
    case kMaterialTableRef:
        return m_materialTable;
    case kLayerTableRef:
        return m_layerTable;
    default:
        return nullptr;
    }
}

// The casts store null for a target of another type, as for a null target. References outside 0,
// 1, 3 and 4 are ignored.
void DwgTableRecord::SetReference(int i, RefTargetHandle rtarg)
{
    switch (i) {
    case 0:
    case 1:
        LinkTableRecord::SetReference(i, rtarg);
        break;
    case kMaterialTableRef:
        m_materialTable = dynamic_cast<QeMaterialTable*>(rtarg);
        break;
    case kLayerTableRef:
        m_layerTable = dynamic_cast<DwgLayerTable*>(rtarg);
        break;
    default:
        break;
    }
}

// Drops the pointer to a deleted table before the base sees the message, so no dangling pointer is
// left. The reference then stays null until Init makes a new table.
RefResult DwgTableRecord::NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                                           RefMessage message)
{
    if (message == REFMSG_TARGET_DELETED && hTarget != nullptr) {
        if (hTarget == m_materialTable)
            m_materialTable = nullptr;
        if (hTarget == m_layerTable)
            m_layerTable = nullptr;
    }
    return LinkTableRecord::NotifyRefChanged(changeInt, hTarget, partID, message);
}

// The base copies its own part through CloneThis; the two tables go through the remap directory,
// so that they are cloned in step with the rest of the copy. Open databases, context and factory
// are not carried over.
RefTargetHandle DwgTableRecord::Clone(RemapDir& remap)
{
    auto* record = new (std::nothrow) DwgTableRecord;
    if (record == nullptr)
        return nullptr;
    CloneThis(record, remap);
    record->ReplaceReference(kMaterialTableRef, remap.CloneRef(m_materialTable));
    record->ReplaceReference(kLayerTableRef, remap.CloneRef(m_layerTable));
    record->m_creationDate = m_creationDate;
    record->m_updateDate = m_updateDate;
    if (m_resolvedNames != nullptr) {
        auto* names = new (std::nothrow) ResolvedXrefNames;
        // The copy needs a name table of its own, since each record deletes its table. If there is
        // no memory for it, the clone is still returned, just without remembered files.
        if (names != nullptr) {
            for (int i = 0; i < m_resolvedNames->m_names.Count(); ++i)
                names->m_names.AddName(m_resolvedNames->m_names[i]);
            for (int i = 0; i < m_resolvedNames->m_files.Count(); ++i)
                names->m_files.AddName(m_resolvedNames->m_files[i]);
            names->m_used = m_resolvedNames->m_used;
            record->m_resolvedNames = names;
        }
    }
    return record;
}

// Writes the record as a series of chunks and stops at the first failure, after ending the chunk
// that failed. The ids, not the order, tell Load what a chunk holds.
IOResult DwgTableRecord::Save(ISave* isave)
{
    isave->BeginChunk(kDwgRecordBaseChunk);
    IOResult res = LinkTableRecord::Save(isave);
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    const std::int32_t version = kDwgRecordVersion;
    if ((res = WriteChunk(isave, kDwgRecordVersionChunk, &version, sizeof version)) != IO_OK)
        return res;
    if ((res = WriteChunk(isave, kDwgRecordCreateDateChunk, &m_creationDate, sizeof m_creationDate)) != IO_OK)
        return res;
    if ((res = WriteChunk(isave, kDwgRecordUpdateDateChunk, &m_updateDate, sizeof m_updateDate)) != IO_OK)
        return res;
    isave->BeginChunk(kDwgRecordIdentityChunk);
    res = isave->WriteCString(m_identity.data());
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    if (m_resolvedNames != nullptr) {
        isave->BeginChunk(kDwgRecordResolvedNamesChunk);
        // An empty table still gets its outer chunk, so after loading it is again an empty table
        // and not a null one.
        if (m_resolvedNames->m_names.Count() > 0) {
            res = WriteBytesChunk(isave, kDwgResolvedNamesSubChunk, m_resolvedNames->m_names.SaveBytes());
            if (res == IO_OK)
                res = WriteBytesChunk(isave, kDwgResolvedFilesSubChunk, m_resolvedNames->m_files.SaveBytes());
        }
        isave->EndChunk();
        if (res != IO_OK)
            return res;
    }
    isave->BeginChunk(kDwgRecordMaterialMapChunk);
    // The material map is one shared instance, not a member: each record writes the same map, and
    // loading a record loads into that instance.
    res = DwgMaterialMap::GetInst()->Save(isave);
    isave->EndChunk();
    return res;
}

// Reads chunks until IO_END and skips unknown ids. Fields are set as their chunks arrive, so a
// load that fails halfway leaves the record partly filled. Tables of old scenes wait in the two
// local pointers until the callback takes them.
IOResult DwgTableRecord::Load(ILoad* iload)
{
    QeObjectTable* inlineObjectTable = nullptr;
    DwgLayerTable* inlineLayerTable = nullptr;
    // Every failure exit before the callback exists must call this, or the old tables would leak.
    auto dropInline = [&] {
        if (inlineObjectTable != nullptr)
            inlineObjectTable->DeleteThis();
        if (inlineLayerTable != nullptr)
            inlineLayerTable->DeleteThis();
        inlineObjectTable = nullptr;
        inlineLayerTable = nullptr;
    };

    IOResult res = IO_OK;
    while ((res = iload->OpenChunk()) == IO_OK) {
        switch (iload->CurChunkID()) {
        case kDwgRecordBaseChunk:
            res = LinkTableRecord::Load(iload);
            break;
        case kDwgRecordVersionChunk: {
            std::int32_t version = 0;
            res = iload->Read(&version, sizeof version, nullptr);
            // Version 2 is current; a scene with version 1, say, is marked obsolete but still
            // loads.
            if (res == IO_OK && version < kDwgRecordVersion)
                iload->SetObsolete();
            break;
        }
        case kDwgRecordCreateDateChunk:
            res = iload->Read(&m_creationDate, sizeof m_creationDate, nullptr);
            break;
        case kDwgRecordUpdateDateChunk:
            res = iload->Read(&m_updateDate, sizeof m_updateDate, nullptr);
            break;
        case kDwgRecordIdentityChunk: {
            char* text = nullptr;
            res = iload->ReadCStringChunk(&text);
            if (res == IO_OK)
                m_identity = text != nullptr ? text : "";
            break;
        }
        case kDwgRecordResolvedNamesChunk: {
            auto* names = new (std::nothrow) ResolvedXrefNames;
            if (names == nullptr) {
                res = IO_ERROR;
                break;
            }
            // The names are read into a fresh object and swapped in only on success, so a damaged
            // chunk leaves the earlier table in place. A repeated chunk replaces the one before
            // it.
            res = LoadResolvedNames(iload, *names);
            if (res != IO_OK) {
                delete names;
                break;
            }
            delete m_resolvedNames;
            m_resolvedNames = names;
            break;
        }
        case kDwgRecordMaterialMapChunk:
            res = DwgMaterialMap::GetInst()->Load(iload);
            break;
        case kDwgRecordOldFileNameChunk: {
            char* text = nullptr;
            res = iload->ReadCStringChunk(&text);
            if (res == IO_OK)
                SetFileName(CStr(text != nullptr ? text : ""));
            break;
        }
        case kDwgRecordOldSettingsChunk: {
            FormatFactory* factory = GetFactory();
            LinkSettings* settings = factory != nullptr ? factory->CreateSettings() : nullptr;
            // With no settings object to read into, the chunk is skipped like an unknown one: res
            // is still IO_OK and the load goes on.
            if (settings == nullptr)
                break;
            res = settings->Load(iload);
            if (res != IO_OK) {
                settings->DeleteThis();
                break;
            }
            SetSettingsObject(settings);
            break;
        }
        case kDwgRecordOldObjectTableChunk: {
            auto* table = MakeTable<QeObjectTable>(kQeObjectTableClassId);
            if (table == nullptr)
                break;
            res = table->Load(iload);
            if (res != IO_OK) {
                table->DeleteThis();
                break;
            }
            // Should the chunk occur twice, the later table wins and the earlier one is deleted.
            // The layer table below follows the same rule.
            if (inlineObjectTable != nullptr)
                inlineObjectTable->DeleteThis();
            inlineObjectTable = table;
            break;
        }
        case kDwgRecordOldLayerTableChunk: {
            auto* table = MakeTable<DwgLayerTable>(kDwgLayerTableClassId);
            if (table == nullptr)
                break;
            res = table->Load(iload);
            if (res != IO_OK) {
                table->DeleteThis();
                break;
            }
            if (inlineLayerTable != nullptr)
                inlineLayerTable->DeleteThis();
            inlineLayerTable = table;
            break;
        }
        case kDwgRecordOldFileTimeChunk: {
            DWORD words[2] = {0, 0};
            res = iload->Read(words, sizeof words, nullptr);
            if (res == IO_OK) {
                FILETIME time{};
                // The old chunk holds the high half first, the reverse of FILETIME's member order,
                // so reading straight into the structure would swap the halves.
                time.dwHighDateTime = words[0];
                time.dwLowDateTime = words[1];
                SetStoredFileTime(time);
            }
            break;
        }
        default:
            break;
        }
        // Closed even after a failed read; res keeps the first error, and a failed close counts
        // only if the read went well.
        const IOResult closed = iload->CloseChunk();
        if (res == IO_OK)
            res = closed;
        if (res != IO_OK) {
            dropInline();
            return res;
        }
    }
    if (res != IO_END) {
        dropInline();
        return res;
    }
    // Without the fix-up the record would never get its tables: a load that
    // cannot register it has failed.
    auto* callback = new (std::nothrow) DTRInitPLCallback(this, inlineObjectTable, inlineLayerTable);
    if (callback == nullptr) {
        dropInline();
        return IO_ERROR;
    }
    // From here the callback owns the old tables, so dropInline must not run any more.
    iload->RegisterPostLoadCallback(callback);
    return IO_OK;
}

void DwgTableRecord::SeverLink(int detach)
{
    LinkTableRecord::SeverLink(detach);
    if (m_materialTable != nullptr)
        m_materialTable->SeverLink(detach);
    if (m_layerTable != nullptr)
        m_layerTable->SeverLink(detach);
}

// The :: is needed because the member hides the free function of the same name. With no host
// drawing open the answer is index 0 with undefined set.
int DwgTableRecord::DatabaseUnitIndex(bool& undefined)
{
    return ::DatabaseUnitIndex(GetHostDrawingDatabase(), undefined);
}

// The factory is made on first use, told its record, and kept until the destructor. Null means
// there was no memory; the next call tries again.
FormatFactory* DwgTableRecord::GetFactory()
{
    if (m_factory == nullptr) {
        m_factory = new (std::nothrow) DwgFactory;
        if (m_factory != nullptr)
            m_factory->SetOwnerRecord(this);
    }
    return m_factory;
}

// Makes only the tables that are absent, so it can be called repeatedly. On failure it answers 0,
// and a material table attached before the layer table failed stays attached.
int DwgTableRecord::Init()
{
    if (LinkTableRecord::Init() == 0)
        return 0;
    if (m_materialTable == nullptr) {
        auto* table = MakeTable<QeMaterialTable>(kQeMaterialTableClassId);
        if (table == nullptr)
            return 0;
        // A refused reference leaves the new table without an owner, so it is deleted here.
        if (ReplaceReference(kMaterialTableRef, table) != REF_SUCCEED) {
            table->DeleteThis();
            return 0;
        }
    }
    if (m_layerTable == nullptr) {
        auto* table = MakeTable<DwgLayerTable>(kDwgLayerTableClassId);
        if (table == nullptr)
            return 0;
        if (ReplaceReference(kLayerTableRef, table) != REF_SUCCEED) {
            table->DeleteThis();
            return 0;
        }
    }
    // The old context is dropped, and GetContext makes a fresh one when it is next asked.
    delete m_context;
    m_context = nullptr;
    return 1;
}

// The wording comes from the last opening status, so another drawing opened between the failure
// and this call would change the message.
int DwgTableRecord::ReportOpenError()
{
    CStr name;
    GetFileName(name);
    ShowOpenError(name);
    return 1;
}

int DwgTableRecord::SaveDrawing()
{
    DrawingDatabase* db = GetHostDrawingDatabase();
    if (db == nullptr)
        return 0;
    // The watch is off during the save so that the record's own write isn't taken for an outside
    // change. The new file time is stored before the watch resumes, for the same reason, and the
    // watch is turned on again even when the save failed.
    DisableFileWatch();
    const bool saved = db->save();
    FILETIME time{};
    if (saved && GetFileTime(GetResolvedPath(), &time))
        SetStoredFileTime(time);
    EnableFileWatch();
    return saved ? 1 : 0;
}

int DwgTableRecord::SaveDrawingAs(const char* path)
{
    DrawingDatabase* db = GetHostDrawingDatabase();
    if (db == nullptr || path == nullptr || !db->saveAs(path))
        return 0;
    // The dirty flag is cleared only after a successful write. Unlike SaveDrawing, this leaves the
    // stored file time and the file watch alone.
    SetDirty(0);
    return 1;
}

int DwgTableRecord::StoreCreateDate()
{
    DrawingDatabase* db = GetHostDrawingDatabase();
    if (db == nullptr)
        return 0;
    m_creationDate = db->createDate().julianFraction();
    return 1;
}

// Keeps only the fraction part of the drawing's date, the same value the post-load callback
// compares with. Without an open drawing the old value stays and the answer is 0.
int DwgTableRecord::StoreUpdateDate()
{
    DrawingDatabase* db = GetHostDrawingDatabase();
    if (db == nullptr)
        return 0;
    m_updateDate = db->updateDate().julianFraction();
    return 1;
}

// Does nothing when no progress is running, so a second call is harmless.
void DwgTableRecord::EndProgress(ImportLinkFlags)
{
    if (m_progress == nullptr)
        return;
    m_progress->End();
    delete m_progress;
    m_progress = nullptr;
}

// On false, minimum and maximum are left as the caller had them.
bool DwgTableRecord::GetHostDrawingExtents(KvGePoint3d& minimum, KvGePoint3d& maximum)
{
    DrawingDatabase* db = GetHostDrawingDatabase();
    if (db == nullptr)
        return false;
    minimum = db->extMin();
    maximum = db->extMax();
    return true;
}

DrawingContext* DwgTableRecord::GetContext()
{
    if (m_context == nullptr)
        m_context = GetDrawingHost()->newContext();
    return m_context;
}

DwgObjAdapter* DwgTableRecord::AdapterStackElement(unsigned i) const
{
    // The stack grows at its end, so index 0 from the top is the last element: with 3 adapters, i
    // = 0 gives slot 2 and i = 2 gives slot 0. The range check must come first, as size - 1 - i is
    // unsigned and would wrap.
    const unsigned size = AdapterStackSize();
    if (i >= size)
        return nullptr;
    return m_adapterStack[static_cast<int>(size - 1 - i)];
}

// The stack stores bare pointers and deletes no adapter, neither in PopAdapter nor in the
// destructor; the caller keeps ownership and must pair each push with a pop.
void DwgTableRecord::PushAdapter(DwgObjAdapter* adapter)
{
    m_adapterStack.Append(1, &adapter);
}

void DwgTableRecord::PopAdapter()
{
    if (m_adapterStack.Count() > 0)
        m_adapterStack.Delete(m_adapterStack.Count() - 1, 1);
}

DatabaseStackEntry* DwgTableRecord::StackEntry(int index) const
{
    if (index < 0 || index >= m_stack.Count())
        return nullptr;
    return m_stack[index];
}

DrawingDatabase* DwgTableRecord::GetHostDrawingDatabase() const
{
    return EntryDatabase(0);
}

DrawingDatabase* DwgTableRecord::EntryDatabase(int index) const
{
    DatabaseStackEntry* entry = StackEntry(index);
    return entry != nullptr && entry->m_node != nullptr ? entry->m_node->m_database : nullptr;
}

// Frees the external references and keeps entry 0. Null slots are passed over, and indices from 1
// up are invalid afterwards.
void DwgTableRecord::FreeXrefEntries()
{
    for (int i = m_stack.Count() - 1; i >= 1; --i) {
        if (DatabaseStackEntry* entry = m_stack[i]) {
            entry->m_referenced = false;
            FreeStackEntry(entry);
        }
    }
    m_stack.SetCount(m_stack.Count() > 0 ? 1 : 0);
}

void DwgTableRecord::DeleteXrefGraph(bool keepHostNode)
{
    if (m_xrefGraph == nullptr)
        return;
    // Node 0 is the host drawing's. With 4 nodes and keepHostNode, nodes 3, 2 and 1 go, and node 0
    // and the graph stay. Going backwards keeps the indices of the remaining nodes unchanged.
    const int last = keepHostNode ? 1 : 0;
    for (int i = m_xrefGraph->numNodes() - 1; i >= last; --i) {
        KvDbXrefGraphNode* node = m_xrefGraph->node(i);
        // The node leaves the graph before its hold is dropped: that hold may be the last and
        // delete the node, and the graph would then point to freed memory.
        m_xrefGraph->delNode(node);
        DropNodeHold(static_cast<DwgDatabase*>(node));
    }
    if (keepHostNode)
        return;
    delete m_xrefGraph;
    m_xrefGraph = nullptr;
}
