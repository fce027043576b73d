/*
 * Matches drawing materials to scene materials and keeps the result in two lists: material slots,
 * which are the object's references, and key records, which point to a slot by index. Update reads
 * one drawing material through the translator, looks for its record by handle and owner or by
 * GUID, then reuses, updates or replaces the material in that slot. AssignMtl later searches the
 * same records to give a node its material, building a multi-material when several handles are
 * passed. Save and Load store the records and the slot count, and scenes of version 1 go through a
 * temporary reference layout that a post-load callback converts to records.
 */
#include "grouping/QeMaterialTableImpl.h"

#include "drawing/DrawingDrawable.h"
#include "drawing/DrawingHost.h"
#include "grouping/DwgPackets.h"
#include "grouping/SortKey.h"
#include "host/Bitmaps.h"
#include "host/ClassDesc.h"
#include "host/ILoad.h"
#include "host/INode.h"
#include "host/ISave.h"
#include "host/Interface.h"
#include "host/MultiMtl.h"
#include "host/NameMaker.h"
#include "host/Notify.h"
#include "host/RefMessages.h"
#include "host/SuperClassIds.h"
#include "link/DebugTrace.h"
#include "link/GetString.h"
#include "server/GetDrawingHost.h"
#include "settings/DWGSettings.h"
#include "settings/LinkSettings.h"
#include "translate/DwgMaterialMap.h"
#include "translate/DwgMtlTranslator.h"
#include "translate/DwgObjAdapter.h"

#include <cctype>
#include <new>

namespace {

// Alive between PrepareForUpdate and ConcludeUpdate of a pass.
std::unique_ptr<NameMaker> g_nameMaker;

class QeMaterialTableClassDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    void* Create(BOOL) override
    {
        auto* table = new (std::nothrow) QeMaterialTableImpl();
        // The void pointer carries the Animatable address, so whoever receives it must convert it
        // back through Animatable.
        return table != nullptr ? static_cast<Animatable*>(table) : nullptr;
    }
    const char* ClassName() override
    {
        const char* text = GetString(20797);
        // The text is copied into the member because the returned pointer must outlive this call;
        // it holds until the next ClassName call.
        m_name = text != nullptr ? text : "QeMaterialTable";
        return m_name.data();
    }
    SClass_ID SuperClassID() override { return REF_MAKER_CLASS_ID; }
    Class_ID ClassID() override { return kQeMaterialTableClassId; }
    const char* Category() override { return ""; }
    const char* InternalName() override { return "Carrow_QeMaterialTable"; }

private:
    CStr m_name;
};

// The chunk is closed even when the write fails, which keeps the begin and end calls balanced for
// callers that stop on the error.
IOResult WriteChunk(ISave* isave, USHORT id, const void* data, ULONG size)
{
    ULONG written = 0;
    isave->BeginChunk(id);
    const IOResult res = isave->Write(data, size, &written);
    isave->EndChunk();
    return res;
}

IOResult WriteWide(ISave* isave, USHORT id, const WStr& text)
{
    isave->BeginChunk(id);
    const IOResult res = isave->WriteWString(text.data());
    isave->EndChunk();
    return res;
}

// The output is changed only on success, and a null text reads as an empty string.
IOResult ReadWide(ILoad* iload, WStr& out)
{
    char16_t* text = nullptr;
    const IOResult res = iload->ReadWStringChunk(&text);
    if (res == IO_OK)
        out = WStr(text != nullptr ? text : u"");
    return res;
}

template <class T>
IOResult ReadValue(ILoad* iload, T& value)
{
    ULONG read = 0;
    return iload->Read(&value, sizeof(T), &read);
}

// Publishes the stored paths once a scene file is open, then goes.
void PublishAfterOpen(void* param, NotifyInfo*)
{
    auto* table = static_cast<QeMaterialTableImpl*>(param);
    // Unregisters first, so the paths are published once for each load that registered it.
    UnRegisterNotification(PublishAfterOpen, param, NOTIFY_FILE_POST_OPEN);
    table->PublishBitmapPathsToBMM();
}

}  // namespace

// Turns the interleaved references of a version-1 scene into key infos.
class DeleteSortKeyRefsPLCB : public PostLoadCallback {
public:
    explicit DeleteSortKeyRefsPLCB(QeMaterialTableImpl* table) : m_table(table) {}
    void proc(ILoad*) override
    {
        // The conversion has to wait for this callback because the reference pointers are not yet
        // in place while Load reads the chunks.
        m_table->ConvertLegacy();
        delete this;
    }
    void Abandon() override { delete this; }

private:
    QeMaterialTableImpl* m_table;
};

QeMaterialTableImpl::QeMaterialTableImpl() = default;

QeMaterialTableImpl::~QeMaterialTableImpl()
{
    // The notification holds a raw pointer to this table. A table deleted before the file has
    // finished opening would otherwise be called after its end.
    UnRegisterNotification(PublishAfterOpen, this, NOTIFY_FILE_POST_OPEN);
}

ClassDesc* QeMaterialTableImpl::CLASSDESC()
{
    static QeMaterialTableClassDesc desc;
    return &desc;
}

SClass_ID QeMaterialTableImpl::SuperClassID()
{
    return REF_MAKER_CLASS_ID;
}

void QeMaterialTableImpl::GetClassName(CStr& s)
{
    s = "QeMaterialTable";
}

Mtl* QeMaterialTableImpl::GetMaterial(int i) const
{
    if (i < 0 || i >= NumMaterials())
        return nullptr;
    return m_mtls[static_cast<std::size_t>(i)];
}

// Returns a material slot. A start outside the table restarts at 0: with 3 materials, a start of 5
// searches slots 0 to 2. Empty slots are skipped.
int QeMaterialTableImpl::Find(const CStr& name, int start) const
{
    if (start < 0 || start >= NumMaterials())
        start = 0;
    for (int i = start; i < NumMaterials(); ++i) {
        if (Mtl* mtl = GetMaterial(i); mtl != nullptr && mtl->GetName() == name)
            return i;
    }
    return -1;
}

int QeMaterialTableImpl::RFind(const CStr& name, int start) const
{
    // An invalid start means the last slot. In an empty table that gives -1, so the loop does not
    // run and -1 is returned.
    if (start < 0 || start >= NumMaterials())
        start = NumMaterials() - 1;
    for (int i = start; i >= 0; --i) {
        if (Mtl* mtl = GetMaterial(i); mtl != nullptr && mtl->GetName() == name)
            return i;
    }
    return -1;
}

// Returns a position among the key records, not a material slot; the caller must go through the
// record's index. A start past the end finds nothing, unlike the searches by name, which start
// over.
int QeMaterialTableImpl::FindByGUID(const WStr& guid, int start) const
{
    for (int i = start < 0 ? 0 : start; i < NumKeyInfos(); ++i) {
        if (m_keys[static_cast<std::size_t>(i)]->guid == guid)
            return i;
    }
    return -1;
}

int QeMaterialTableImpl::Find(std::uint64_t handle, const char16_t* owner, int start) const
{
    const WStr who(owner);
    for (int i = start < 0 ? 0 : start; i < NumKeyInfos(); ++i) {
        const MaterialKeyInfo& info = *m_keys[static_cast<std::size_t>(i)];
        // Only records of exactly one handle match. Looking for 7 passes over a multi-material
        // record holding 7 and 9, so a single material is not mistaken for a set that contains it.
        // The owner must match too, since the same handle can occur in different drawings.
        if (info.handles.size() == 1 && *info.handles.begin() == handle && info.owner == who)
            return i;
    }
    return -1;
}

int QeMaterialTableImpl::Find(const std::set<std::uint64_t>& handles, const char16_t* owner, int start) const
{
    const WStr who(owner);
    for (int i = start < 0 ? 0 : start; i < NumKeyInfos(); ++i) {
        const MaterialKeyInfo& info = *m_keys[static_cast<std::size_t>(i)];
        // The whole set must be equal; a subset does not match.
        if (info.handles == handles && info.owner == who)
            return i;
    }
    return -1;
}

void QeMaterialTableImpl::SetUpBitmapSearchPaths()
{
    SetUpBitmapSearchPaths(GetDrawingHost());
}

void QeMaterialTableImpl::SetUpBitmapSearchPaths(DrawingHost* host)
{
    const char* value = nullptr;
    // Without a value from the host, the list already in the table, such as one loaded from the
    // scene, is kept and published.
    if (host == nullptr || !host->getEnv("PLWMAPS", value) || value == nullptr) {
        PublishBitmapPathsToBMM();
        return;
    }
    NameTab paths;
    const std::string text(value);
    std::size_t begin = 0;
    // Each pass takes the text up to the next semicolon, and the remainder is added after the
    // loop. For "a;b" the loop adds a and the tail adds b; for "a;" the tail is empty and nothing
    // more is added.
    for (std::size_t semi = text.find(';'); semi != std::string::npos; semi = text.find(';', begin)) {
        paths.AddName(text.substr(begin, semi - begin).c_str());
        begin = semi + 1;
    }
    if (begin < text.size())
        paths.AddName(text.substr(begin).c_str());
    // The host's list replaces the stored one instead of extending it, and is what the next Save
    // writes.
    m_paths = paths;
    PublishBitmapPathsToBMM();
}

void QeMaterialTableImpl::PublishBitmapPathsToBMM()
{
    BitmapManager* manager = GetBitmapManager();
    if (manager == nullptr)
        return;
    for (int i = 0; i < m_paths.Count(); ++i)
        manager->AddMapDir(WStr(m_paths[i]).ToCStr().data(), FALSE);
    manager->UpdateMapDirs();
}

int QeMaterialTableImpl::Init(LinkTableRecord* record)
{
    m_record = record;
    return 1;
}

// The settings are only borrowed, so they must stay valid until ConcludeUpdate. Clearing the bits
// lets materials handled in the previous pass be translated again.
void QeMaterialTableImpl::PrepareForUpdate(const LinkSettings* settings)
{
    m_settings = settings;
    g_nameMaker.reset(GetCOREInterface()->NewNameMaker(TRUE));
    m_updated.ClearAll();
}

// The record set by Init stays, so GetOwner still answers after the pass.
void QeMaterialTableImpl::ConcludeUpdate(int)
{
    m_settings = nullptr;
    g_nameMaker.reset();
    m_translator.reset();
}

DwgMtlTranslator* QeMaterialTableImpl::NewTranslator()
{
    return new (std::nothrow) DwgMtlTranslator();
}

void QeMaterialTableImpl::MakeNameUnique(CStr& name)
{
    if (name.Length() == 0) {
        const char* text = GetString(20772);
        name = text != nullptr ? text : "Unnamed";
        return;
    }
    if (g_nameMaker == nullptr)
        return;
    // One letter anywhere is enough to ask for a unique name: "12a" goes to the name maker, while
    // "12" is left as it is.
    for (int i = 0; i < name.Length(); ++i) {
        if (std::isalpha(static_cast<unsigned char>(name[i])) != 0) {
            g_nameMaker->MakeUniqueName(name);
            return;
        }
    }
}

// Gives the slot after the last occupied one. Slots A, empty, B, empty give 3: the gap at 1 is not
// filled, but the empty tail is used again. With no material at all the result is 0.
int QeMaterialTableImpl::NextFreeIndex() const
{
    for (int i = NumMaterials(); i > 0; --i) {
        if (m_mtls[static_cast<std::size_t>(i - 1)] != nullptr)
            return i;
    }
    return 0;
}

void QeMaterialTableImpl::PutMaterial(int index, Mtl* mtl)
{
    // The slot must exist before the reference is set. Going through ReplaceReference instead of
    // writing the vector keeps the host's dependency records in step.
    if (index >= NumMaterials())
        m_mtls.resize(static_cast<std::size_t>(index) + 1, nullptr);
    ReplaceReference(index, mtl);
}

// Appends without looking for an existing record, so the caller must have searched first.
// Appending also leaves the positions of earlier records unchanged.
void QeMaterialTableImpl::AddKey(const WStr& owner, std::uint64_t handle, const WStr& name, const WStr& guid,
                                 int index)
{
    auto info = std::make_unique<MaterialKeyInfo>();
    info->handles.insert(handle);
    info->owner = owner;
    info->name = name;
    info->guid = guid;
    info->index = index;
    m_keys.push_back(std::move(info));
}

void QeMaterialTableImpl::MarkUpdated(int index)
{
    // Grows with spare room and keeps the bits already set. Marking slot 0 in an empty array gives
    // 64 bits, and marking slot 64 then gives 128.
    if (index >= m_updated.GetSize())
        m_updated.SetSize(index + 64, true);
    m_updated.Set(index);
}

// Works in three stages: find the slot, decide which scene material belongs in it, then store that
// material and its record. A result other than 1 leaves slots, records and update marks unchanged.
int QeMaterialTableImpl::Update(DbObjAdapter* base, int)
{
    DwgObjAdapter* adapter = DwgObjAdapter::Cast(base);
    if (adapter == nullptr || adapter->GetObject() == nullptr || adapter->GetObject()->asMaterial() == nullptr) {
        DebugTrace("QeMaterialTable: not a drawing material");
        return 0;
    }
    // One translator serves the whole pass; it is made at the first material and given each new
    // adapter through Init.
    if (m_translator == nullptr)
        m_translator.reset(NewTranslator());
    if (m_translator == nullptr)
        return 0;
    m_translator->Init(adapter, m_record);
    if (!m_translator->ReadMaterialDefinition())
        return 0;

    const WStr guid = m_translator->GetGUID();
    const WStr owner = m_translator->GetOwnerPrefix();
    const WStr name = m_translator->GetName();
    const std::uint64_t handle = m_translator->GetHandle();
    // An empty GUID is not searched for, because it would match the first record that has none.
    const int g = guid.isNull() ? -1 : FindByGUID(guid, 0);
    const int k = Find(handle, owner.data(), 0);
    int m = -1;
    // The handle with its owner decides before the GUID. The GUID serves when the handle is
    // unknown, for example when the same material arrives from another drawing.
    if (k >= 0)
        m = m_keys[static_cast<std::size_t>(k)]->index;
    else if (g >= 0)
        m = m_keys[static_cast<std::size_t>(g)]->index;
    Mtl* current = GetMaterial(m);
    // Fixed before the name check below can clear current. A renamed material therefore still
    // counts as known and keeps its slot instead of getting a second one.
    const bool isNew = current == nullptr;

    // The slot was already handled in this pass, so it is not translated twice. If only the GUID
    // led here, the new handle gets its own record for the same slot, and AssignMtl can then find
    // it by handle. The size test is needed because the array reaches only a little beyond the
    // highest marked slot.
    if (m >= 0 && m < m_updated.GetSize() && m_updated[m]) {
        if (g >= 0 && k < 0)
            AddKey(owner, handle, name, guid, m);
        return 1;
    }

    bool replace = false;
    bool translate = true;
    // When the names no longer agree, the old scene material is let go rather than overwritten,
    // and another one will take its slot.
    if (current != nullptr && !m_translator->MtlNameMatches(current)) {
        replace = true;
        current = nullptr;
    }
    // Without the replace setting, existing definitions win. A scene material of the wanted name
    // is taken unchanged, even over the table's own; failing that, the table's current material
    // stays as it is. Only when neither exists does translation go ahead.
    if (m_settings == nullptr || !m_settings->getBool(DWG_ReplaceSceneMtlDefs)) {
        MtlBaseLib& scene = GetCOREInterface()->GetSceneMtls();
        const int found = scene.FindMtlByName(m_translator->MakeMtlName());
        Mtl* sceneMtl = found >= 0 ? dynamic_cast<Mtl*>(scene[found]) : nullptr;
        if (sceneMtl != nullptr || current != nullptr)
            translate = false;
        if (sceneMtl != nullptr && current != nullptr && sceneMtl != current) {
            replace = true;
            current = sceneMtl;
        } else if (current == nullptr) {
            current = sceneMtl;
        }
    }
    int result = 1;
    if (translate) {
        // The translator gets a copy of the pointer and may exchange it. Comparing the two
        // afterwards shows whether the slot must be replaced or the material was updated in place.
        Mtl* made = current;
        result = m_translator->CreateOrUpdateMtl(made);
        if (result != 1)
            return result;
        if (made != current)
            replace = true;
        current = made;
    }
    if (current == nullptr)
        return 0;

    // The slot is filled before the record naming it is added.
    if (isNew) {
        m = NextFreeIndex();
        PutMaterial(m, current);
        AddKey(owner, handle, name, guid, m);
    } else if (g >= 0 && k < 0) {
        // The material is known by GUID under another handle or owner, so a second record now
        // leads to the same slot.
        AddKey(owner, handle, name, guid, m);
        if (replace)
            PutMaterial(m, current);
    } else {
        // A record found by its handle takes over the GUID when no record has it yet, which lets
        // later searches by GUID succeed.
        if (g < 0 && k >= 0 && !guid.isNull())
            m_keys[static_cast<std::size_t>(k)]->guid = guid;
        if (replace)
            PutMaterial(m, current);
    }
    MarkUpdated(m);
    return result;
}

// Looks for a record of exactly these handles, then builds a multi-material if there are at least
// two. Returns 0 when there is no node, no material for a single handle, or no memory.
int QeMaterialTableImpl::AssignMtl(const std::vector<std::uint64_t>& handles, const char16_t* owner, INode* node,
                                   bool)
{
    if (node == nullptr)
        return 0;
    // A node's own material is left alone unless the settings ask for replacement. Outside a pass
    // there are no settings, so it is kept then too.
    if (node->GetMtl() != nullptr && (m_settings == nullptr || !m_settings->getBool(DWG_ReplaceSceneMtlAssignments)))
        return 1;
    const std::set<std::uint64_t> set(handles.begin(), handles.end());
    Mtl* chosen = nullptr;
    const int found = Find(set, owner, 0);
    if (found >= 0)
        chosen = GetMaterial(m_keys[static_cast<std::size_t>(found)]->index);
    if (chosen == nullptr) {
        if (handles.size() < 2)
            return 0;
        auto* multi = new (std::nothrow) MultiMtl();
        if (multi == nullptr)
            return 0;
        const DwgMaterialMap* map = DwgMaterialMap::GetInst();
        for (std::uint64_t handle : set) {
            const int k = Find(handle, owner, 0);
            Mtl* sub = k >= 0 ? GetMaterial(m_keys[static_cast<std::size_t>(k)]->index) : nullptr;
            const int position = map->GetMaterialIdIndex(handle);
            // A handle without a material or a known position is left out; the others keep their
            // own positions because these come from the map and not from the loop count.
            if (sub == nullptr || position == DwgMaterialMap::kInvalidIndex)
                continue;
            // Positions may arrive in any order and with gaps. Position 4 in a multi-material of 2
            // slots enlarges it to 5.
            if (position >= multi->NumSubMtls())
                multi->SetNumSubMtls(position + 1);
            multi->SetSubMtlAndName(position, sub, CStr(""));
        }
        // The multi-material takes a slot like a single one, so it is referenced, saved and cloned
        // with the table.
        const int index = NextFreeIndex();
        PutMaterial(index, multi);
        auto info = std::make_unique<MaterialKeyInfo>();
        info->handles = set;
        // The owner is kept so that the next assignment of this set under
        // the same owner finds the multi-material instead of making another.
        info->owner = WStr(owner);
        info->index = index;
        m_keys.push_back(std::move(info));
        chosen = multi;
    }
    // Setting the material only when it differs avoids a needless change on the node.
    if (node->GetMtl() != chosen)
        node->SetMtl(chosen);
    return 1;
}

void QeMaterialTableImpl::SeverLink(int keep)
{
    if (keep != 0)
        return;
    // Clearing a reference empties its slot without shortening the vector, so the count stays
    // steady during the loop. The key records remain.
    for (int i = 0; i < NumRefs(); ++i)
        DeleteReference(i);
}

int QeMaterialTableImpl::NumRefs()
{
    // While a version 1 scene loads, the count covers both halves, materials first and sort keys
    // after them.
    if (m_loadMode != 0)
        return static_cast<int>(m_legacy.size());
    return NumMaterials();
}

RefTargetHandle QeMaterialTableImpl::GetReference(int i)
{
    // During a legacy load a filled key slot answers first; the other positions fall through to
    // the materials.
    if (m_loadMode != 0 && i >= 0 && i < static_cast<int>(m_legacy.size()) &&
        m_legacy[static_cast<std::size_t>(i)] != nullptr)
        return m_legacy[static_cast<std::size_t>(i)];
    return GetMaterial(i);
}

void QeMaterialTableImpl::SetReference(int i, RefTargetHandle rtarg)
{
    if (i < 0)
        return;
    if (m_loadMode != 0 && i < static_cast<int>(m_legacy.size())) {
        const bool isKey = rtarg != nullptr && rtarg->ClassID() == SortKey::CLASSID;
        const bool legacySlot = m_legacy[static_cast<std::size_t>(i)] != nullptr;
        // In mode 1 incoming sort keys go to the legacy list and materials fall through to their
        // slots. In mode 2, the conversion, DeleteReference passes null, so the filled legacy slot
        // itself tells that the call is meant for it.
        if ((m_loadMode == 1 && isKey) || (m_loadMode == 2 && legacySlot)) {
            m_legacy[static_cast<std::size_t>(i)] = rtarg;
            return;
        }
    }
    if (i >= NumMaterials()) {
        // Clearing a slot that does not exist must not enlarge the table.
        if (rtarg == nullptr)
            return;
        m_mtls.resize(static_cast<std::size_t>(i) + 1, nullptr);
    }
    // A target that is not a material is stored as null.
    Mtl* mtl = rtarg != nullptr ? dynamic_cast<Mtl*>(static_cast<ReferenceTarget*>(rtarg)) : nullptr;
    m_mtls[static_cast<std::size_t>(i)] = mtl;
}

RefResult QeMaterialTableImpl::NotifyRefChanged(const Interval&, RefTargetHandle hTarget, PartID&,
                                                RefMessage message)
{
    if (message == REFMSG_TARGET_DELETED) {
        for (Mtl*& mtl : m_mtls) {
            // The slot is emptied, not removed, since removing it would shift the later slots away
            // from the indices in the key records.
            if (mtl != nullptr && static_cast<RefTargetHandle>(mtl) == hTarget)
                mtl = nullptr;
        }
    }
    return REF_SUCCEED;
}

int QeMaterialTableImpl::RemapRefOnLoad(int iref)
{
    if (m_loadMode != 1 || iref < 0)
        return iref;
    // Version 1 stored a key and its material in turn; odd references become materials and even
    // ones keys. With 3 pairs, references 1, 3, 5 go to 0, 1, 2 and references 0, 2, 4 go to 3, 4,
    // 5.
    return (iref % 2) != 0 ? iref / 2 : iref / 2 + m_legacyCount;
}

void QeMaterialTableImpl::ConvertLegacy()
{
    // Mode 2 must be set before the loop, because SetReference relies on it to clear legacy slots.
    m_loadMode = 2;
    for (int i = m_legacyCount; i < static_cast<int>(m_legacy.size()); ++i) {
        ReferenceTarget* target = m_legacy[static_cast<std::size_t>(i)];
        if (target == nullptr || target->ClassID() != SortKey::CLASSID)
            continue;
        auto* key = static_cast<SortKey*>(target);
        if (const DwgTableEntryPacket* packet = DwgTableEntryPacket::Cast(key->GetValue())) {
            const int bar = packet->m_name.last(u'|');
            // The owner keeps its bar: "site|brick" gives the owner "site|" and the name "brick".
            // A name without a bar has an empty owner.
            const WStr owner = bar >= 0 ? packet->m_name.Substr(0, bar + 1) : WStr();
            const WStr name =
                bar >= 0 ? packet->m_name.Substr(bar + 1, packet->m_name.Length() - bar - 1) : packet->m_name;
            // Subtracting the count turns a key's position back into its material's slot. With 3
            // pairs, key position 4 belongs to slot 1. Version 1 has no GUID, so Update fills it
            // in later.
            AddKey(owner, packet->m_id, name, WStr(), i - m_legacyCount);
            DeleteReference(i);
        }
    }
    m_legacy.clear();
    // Returning to mode 0 makes NumRefs and SetReference work on the materials alone again.
    m_loadMode = 0;
    m_legacyCount = 0;
}

IOResult QeMaterialTableImpl::Save(ISave* isave)
{
    isave->BeginChunk(kBaseChunk);
    IOResult res = ReferenceTarget::Save(isave);
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    const std::int32_t version = kVersion;
    // The version must come before the reference count, since Load chooses the layout by version
    // when it meets the count.
    if ((res = WriteChunk(isave, kVersionChunk, &version, sizeof(version))) != IO_OK)
        return res;
    const std::int32_t count = NumMaterials();
    if ((res = WriteChunk(isave, kRefCountChunk, &count, sizeof(count))) != IO_OK)
        return res;
    const std::vector<std::uint8_t> paths = m_paths.SaveBytes();
    if ((res = WriteChunk(isave, kPathsChunk, paths.data(), static_cast<ULONG>(paths.size()))) != IO_OK)
        return res;
    // Every record must reach the file: the first failing write is the
    // answer, not only the last record's.
    isave->BeginChunk(kRecordsChunk);
    for (const auto& info : m_keys) {
        isave->BeginChunk(kRecordChunk);
        res = WriteWide(isave, kOwnerChunk, info->owner);
        if (res == IO_OK)
            res = WriteWide(isave, kGuidChunk, info->guid);
        if (res == IO_OK)
            res = WriteWide(isave, kNameChunk, info->name);
        if (res == IO_OK) {
            const std::int32_t index = info->index;
            res = WriteChunk(isave, kIndexChunk, &index, sizeof(index));
        }
        if (res == IO_OK) {
            isave->BeginChunk(kHandleSetChunk);
            for (std::uint64_t handle : info->handles) {
                if ((res = WriteChunk(isave, kHandleChunk, &handle, sizeof(handle))) != IO_OK)
                    break;
            }
            isave->EndChunk();
        }
        // The record chunk is closed before the error is tested, and the list chunk after the
        // loop, so a failed write still leaves no chunk open.
        isave->EndChunk();
        if (res != IO_OK)
            break;
    }
    isave->EndChunk();
    return res;
}

// The chunks may come in any order and unknown ones are skipped. A missing one leaves the default:
// without an index the record has -1, for which GetMaterial returns null.
IOResult QeMaterialTableImpl::LoadRecord(ILoad* iload, MaterialKeyInfo& info)
{
    IOResult res = IO_OK;
    while ((res = iload->OpenChunk()) == IO_OK) {
        switch (iload->CurChunkID()) {
        case kOwnerChunk:
            res = ReadWide(iload, info.owner);
            break;
        case kGuidChunk:
            res = ReadWide(iload, info.guid);
            break;
        case kNameChunk:
            res = ReadWide(iload, info.name);
            break;
        case kIndexChunk: {
            std::int32_t index = -1;
            res = ReadValue(iload, index);
            info.index = index;
            break;
        }
        case kLegacyHandleChunk: {
            // Older scenes kept 32-bit handles; they are unsigned, so a
            // handle at or above 2^31 keeps its value.
            std::uint32_t handle = 0;
            res = ReadValue(iload, handle);
            if (res == IO_OK)
                info.handles.insert(handle);
            break;
        }
        case kHandleSetChunk:
            while (res == IO_OK && (res = iload->OpenChunk()) == IO_OK) {
                if (iload->CurChunkID() == kHandleChunk) {
                    std::uint64_t handle = 0;
                    res = ReadValue(iload, handle);
                    if (res == IO_OK)
                        info.handles.insert(handle);
                }
                // The inner chunk is closed even after a failed read, and the first error is kept
                // over the result of closing.
                const IOResult closed = iload->CloseChunk();
                if (res == IO_OK)
                    res = closed;
            }
            // The end of the inner list is normal and must not be taken for the end of the record.
            if (res == IO_END)
                res = IO_OK;
            break;
        default:
            break;
        }
        const IOResult closed = iload->CloseChunk();
        if (res != IO_OK)
            return res;
        if (closed != IO_OK)
            return closed;
    }
    return res == IO_END ? IO_OK : res;
}

IOResult QeMaterialTableImpl::Load(ILoad* iload)
{
    IOResult res = IO_OK;
    while ((res = iload->OpenChunk()) == IO_OK) {
        switch (iload->CurChunkID()) {
        case kBaseChunk:
            res = ReferenceTarget::Load(iload);
            break;
        case kVersionChunk: {
            std::int32_t version = 0;
            res = ReadValue(iload, version);
            m_version = version;
            break;
        }
        case kRefCountChunk: {
            std::int32_t n = 0;
            res = ReadValue(iload, n);
            if (res != IO_OK)
                break;
            // A count from the file sizes lists: a negative or absurd one is
            // a broken scene, not a reason to allocate.
            if (n < 0 || n > kMaxRefCount) {
                res = IO_ERROR;
                break;
            }
            if (n == 0)
                break;
            // A count of 6 in version 1 means 3 materials and 3 keys: 3 material slots, 6 legacy
            // slots and an offset of 3 for RemapRefOnLoad. The mode has to be set here, before the
            // host asks for the remapped references.
            if (m_version == 1) {
                m_mtls.assign(static_cast<std::size_t>(n / 2), nullptr);
                m_legacy.assign(static_cast<std::size_t>(n), nullptr);
                m_loadMode = 1;
                m_legacyCount = n / 2;
                iload->RegisterPostLoadCallback(new DeleteSortKeyRefsPLCB(this));
            } else {
                m_mtls.assign(static_cast<std::size_t>(n), nullptr);
            }
            break;
        }
        case kPathsChunk: {
            std::vector<std::uint8_t> bytes(iload->CurChunkLength());
            ULONG read = 0;
            // An empty chunk skips the read and goes to LoadBytes with size 0.
            if (!bytes.empty())
                res = iload->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
            if (res == IO_OK && !m_paths.LoadBytes(bytes.data(), bytes.size()))
                res = IO_ERROR;
            break;
        }
        case kRecordsChunk:
            while (res == IO_OK && (res = iload->OpenChunk()) == IO_OK) {
                if (iload->CurChunkID() == kRecordChunk) {
                    auto info = std::make_unique<MaterialKeyInfo>();
                    res = LoadRecord(iload, *info);
                    // A record that fails to load is dropped here, and its error ends the load.
                    if (res == IO_OK)
                        m_keys.push_back(std::move(info));
                }
                const IOResult closed = iload->CloseChunk();
                if (res == IO_OK)
                    res = closed;
            }
            if (res == IO_END)
                res = IO_OK;
            break;
        default:
            break;
        }
        const IOResult closed = iload->CloseChunk();
        if (res != IO_OK)
            return res;
        if (closed != IO_OK)
            return closed;
    }
    // The loop ends only on a result other than IO_OK; IO_END is the regular end of the table's
    // data.
    if (res != IO_END)
        return res;
    // Publishing waits until the scene file is open, and a table without paths does not register
    // at all.
    if (m_paths.Count() > 0)
        RegisterNotification(PublishAfterOpen, this, NOTIFY_FILE_POST_OPEN);
    return IO_OK;
}

ReferenceTarget* QeMaterialTableImpl::Clone(RemapDir& remap)
{
    auto* table = new (std::nothrow) QeMaterialTableImpl();
    if (table == nullptr)
        return nullptr;
    for (int i = 0; i < NumMaterials(); ++i) {
        // Materials keep their slot numbers and gaps stay empty, so the indices in the copied
        // records still fit.
        if (Mtl* mtl = GetMaterial(i))
            table->PutMaterial(i, dynamic_cast<Mtl*>(remap.CloneRef(mtl)));
    }
    // Each record is copied, so later changes to one table's records do not reach the other. The
    // settings, translator and update marks belong to a pass and are not taken over.
    for (const auto& info : m_keys)
        table->m_keys.push_back(std::make_unique<MaterialKeyInfo>(*info));
    table->m_record = m_record;
    table->m_paths = m_paths;
    BaseClone(this, table, remap);
    return table;
}
