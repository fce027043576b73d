/*
 * Matches each drawing entity to a table entry and keeps the scene objects behind those entries in
 * step with the drawing. Update builds a key for the entity, GetRecord finds or appends the entry,
 * and the record does the scene work; ConcludeUpdate then removes what has gone stale, parents new
 * nodes and ends the pass. The settings and the process-wide name maker set by PrepareForUpdate
 * last until ConcludeUpdate drops them, so updates belong between the two. Keys, records and the
 * helper node sit behind numbered references, so slots are normally changed through
 * ReplaceReference, which comes back through SetReference. Load only sizes the list and reads
 * old-style entries; a post-load callback finishes the job once references are in place.
 */
#include "grouping/QeObjectTableImpl.h"

#include "grouping/ChunkValues.h"
#include "grouping/LinkFilterList.h"
#include "grouping/QeObjectTableRecord.h"
#include "grouping/SortKey.h"
#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "host/Color.h"
#include "host/Hold.h"
#include "host/ILoad.h"
#include "host/INode.h"
#include "host/ISave.h"
#include "host/Interface.h"
#include "host/Matrix3.h"
#include "host/SuperClassIds.h"
#include "link/FormatFactory.h"
#include "link/GetString.h"
#include "link/LinkTableRecord.h"
#include "objects/ILinkTarget.h"
#include "objects/LinkOriginPtHelper.h"
#include "settings/LinkSettings.h"
#include "translate/DbObjAdapter.h"

#include <new>
#include <string>

namespace {

// Lets the host create tables by class id, for example when it loads a scene that holds one.
class QeObjectTableClassDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    void* Create(BOOL) override
    {
        // The pointer leaves as void*, so it must first be converted to Animatable*. Callers cast
        // back from void* to that base, as CreateParentHelper and LoadLegacyEntry do here, and
        // with any other starting type the address could be wrong.
        auto* table = new (std::nothrow) QeObjectTableImpl();
        return table != nullptr ? static_cast<Animatable*>(table) : nullptr;
    }
    const char* ClassName() override
    {
        const char* text = GetString(20740);
        // The text is copied into the member because the caller gets a bare pointer. That pointer
        // holds until the next call assigns the member again.
        m_name = text != nullptr ? text : "QeObjectTable";
        return m_name.data();
    }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return kQeObjectTableClassId; }
    const char* Category() override { return ""; }
    const char* InternalName() override { return "Carrow_QeObjectTable"; }

private:
    CStr m_name;
};

// The file-name part of a stored path; both separators count.
CStr FileNamePart(const CStr& path)
{
    const std::string text(path.data());
    // With no separator the whole text is the name. "C:\jobs/plan.dwg" is cut at the last slash
    // and gives "plan.dwg"; a path that ends in a separator gives an empty name.
    const std::size_t cut = text.find_last_of("\\/");
    return CStr(cut == std::string::npos ? text.c_str() : text.c_str() + cut + 1);
}

bool IsBlockDefKey(const SortKey* key)
{
    // A null key counts as not being a block definition, so an entry that has a record but no key
    // is handled with the ordinary objects in ConcludeUpdate and SeverLink.
    return key != nullptr && key->IsReferenceDef();
}

// The flag word of GeometryPostProcess from the pass's settings.
unsigned int PostProcessFlags(const LinkSettings& settings)
{
    // One setting may raise several bits: with only Weld and AutoEdge on, the result is
    // kPostWeldShapes, kPostWeldMesh and kPostAutoEdge together. The thresholds that go with the
    // bits are passed separately by ConcludeUpdate.
    unsigned int flags = 0;
    if (settings.getBool(Weld))
        flags |= kPostWeldShapes | kPostWeldMesh;
    if (settings.getBool(CapClosedEntities))
        flags |= kPostCap;
    if (settings.getBool(AutoSmooth))
        flags |= kPostAutoSmooth;
    if (settings.getBool(UnifyNormals))
        flags |= kPostUnifyNormals;
    if (settings.getBool(AutoEdge))
        flags |= kPostAutoEdge;
    return flags;
}

// The link's new-node mark, set by the keys' node creation.
constexpr DWORD kNewNodeMark = A_PLUGIN3;

}  // namespace

// Puts back what references cannot carry: the helper of old scenes, and
// every record's owner.
class ObjectTablePLCB : public PostLoadCallback {
public:
    // Holds a bare pointer to the table, and ends its own life in either proc or Abandon, so it
    // must be made with new and not be touched after either call.
    explicit ObjectTablePLCB(QeObjectTableImpl* table) : m_table(table) {}
    void proc(ILoad*) override
    {
        // Load could only ask for this pointer to be back-patched. It now becomes reference 0 in
        // the regular way, and the temporary is cleared so that nothing uses it later.
        if (m_table->m_legacyHelper != nullptr) {
            m_table->ReplaceReference(0, static_cast<ReferenceTarget*>(m_table->m_legacyHelper));
            m_table->m_legacyHelper = nullptr;
        }
        const int end = m_table->TblEnd();
        for (int i = m_table->TblStart(); i < end; ++i) {
            // Records are loaded as plain references and do not know their table until this call.
            if (QeObjectTableRecord* record = m_table->RecordAt(i))
                record->Init(m_table);
        }
        delete this;
    }
    void Abandon() override { delete this; }

private:
    QeObjectTableImpl* m_table;
};

ClassDesc* GetQeObjectTableDesc()
{
    // Built on the first call and shared by all later ones, so the returned pointer stays valid
    // and must not be deleted by the caller.
    static QeObjectTableClassDesc desc;
    return &desc;
}

QeObjectTableImpl::QeObjectTableImpl() = default;

QeObjectTableImpl::~QeObjectTableImpl() = default;

SClass_ID QeObjectTableImpl::SuperClassID()
{
    return REF_TARGET_CLASS_ID;
}

void QeObjectTableImpl::GetClassName(CStr& s)
{
    s = "QeObjectTable";
}

int QeObjectTableImpl::Init(LinkTableRecord* owner)
{
    m_owner = owner;
    return 1;
}

void QeObjectTableImpl::PrepareForUpdate(const LinkSettings* settings)
{
    // The settings are borrowed, not copied: the caller must keep them alive until ConcludeUpdate
    // has run.
    m_settings = settings;
    // Drops a maker left from an earlier pass first, so that with the option off, or with null
    // settings, MakeNameUnique leaves non-empty names as they are.
    SetUniqueNameMaker(nullptr);
    if (settings != nullptr && settings->getBool(GiveNewNodesUniqueNames))
        SetUniqueNameMaker(GetCOREInterface()->NewNameMaker(TRUE));
}

int QeObjectTableImpl::PrepareForReload(const LinkSettings* settings)
{
    const int end = TblEnd();
    for (int i = TblStart(); i < end; ++i) {
        if (QeObjectTableRecord* record = RecordAt(i))
            record->DiscardCachedGeometry(settings);
    }
    return 1;
}

int QeObjectTableImpl::Update(DbObjAdapter* adapter, int flag, bool modelSpace)
{
    if (adapter == nullptr)
        return 0;
    // A table without an owner or filter list still gets a key; the key is then built with a null
    // root filter.
    LinkFilterList* filters = m_owner != nullptr ? m_owner->FilterList() : nullptr;
    LinkPropertyFilter* root = filters != nullptr ? filters->RootFilter() : nullptr;
    SortKey* key = SortKey::NewKey(root, adapter, true);
    if (key == nullptr)
        return 0;
    QeObjectTableRecord* record = nullptr;
    // On return 1 the table already references the key. On 0 the key is still loose: either an
    // entry matched, or no record could be allocated. The record is then null in the second case,
    // and also when the matched entry has lost its record.
    const int appended = GetRecord(key, adapter, flag, modelSpace, record);
    // The record is given the new key even when an older equal key stays in the table, which is
    // why the key may be thrown away only after this call.
    const int result = record != nullptr ? record->Update(adapter, key) : 0;
    if (appended == 0 || record == nullptr) {
        // The entry keeps its own key. The new one is thrown away outside the
        // undo history, as it was made; a translator that took it into a
        // scene object holds it, and then the object owns it.
        if (!key->HasRealDependents()) {
            theHold.Suspend();
            key->DeleteMe();
            theHold.Resume();
        }
    }
    return result;
}

int QeObjectTableImpl::GetRecord(SortKey* key, DbObjAdapter* adapter, int flag, bool modelSpace,
                                 QeObjectTableRecord*& out)
{
    out = nullptr;
    if (key == nullptr)
        return 0;
    const int end = TblEnd();
    for (int i = TblStart(); i < end; ++i) {
        SortKey* existing = KeyAt(i);
        // The stored key does the comparing and also sees the entity and flag, so this match can
        // differ from the plain equality that Find uses. Holes have null keys and are skipped.
        if (existing == nullptr || !existing->EqualsNewKey(*key, adapter, flag))
            continue;
        out = RecordAt(i);
        if (out != nullptr) {
            // The flag follows the latest pass, in both directions: an entity that has left model
            // space must lose it, since ConcludeUpdate starts its node work from a record that
            // carries it.
            if (modelSpace)
                out->SetFlag(kRecModelSpace);
            else
                out->ClearFlag(kRecModelSpace);
        }
        // The first match ends the search even if its record is null, and the caller then gets 0
        // with a null out.
        return 0;
    }
    auto* record = new (std::nothrow) QeObjectTableRecord(modelSpace);
    if (record == nullptr)
        return 0;
    // The record learns its table before it is referenced, so it is complete by the time the
    // reference system sees it.
    record->Init(this);
    int index = 1;
    // Looks for the highest entry with a record, not the end of the list. With records at 1 and 4
    // the new index is 5 and the holes at 2 and 3 stay; if 4 is then emptied, the next index is 2.
    // A list without records starts again at 1.
    for (int i = end - 1; i >= 1; --i) {
        if (RecordAt(i) != nullptr) {
            index = i + 1;
            break;
        }
    }
    PlaceEntry(index, key, record);
    out = record;
    return 1;
}

void QeObjectTableImpl::PlaceEntry(int index, SortKey* key, QeObjectTableRecord* record)
{
    // Writes the slots back unchanged, only to make the list long enough. Index 3 in a list of 3
    // grows it to 4, so NumRefs becomes 8 and references 6 and 7 exist before they are set.
    // Writing the new pointers here instead would hide the old ones from ReplaceReference.
    m_list.Set(index, m_list.KeyAt(index), m_list.RecordAt(index));
    ReplaceReference(2 * index, key);
    ReplaceReference(2 * index + 1, record);
}

const QeObjectTableRecord* QeObjectTableImpl::operator[](const SortKey* key) const
{
    // Find answers the count when nothing matches or the key is null, and RecordAt gives null for
    // that index, so a miss needs no test of its own.
    return m_list.RecordAt(m_list.Find(key, 0));
}

QeObjectTableRecord* QeObjectTableImpl::operator[](const SortKey* key)
{
    return m_list.RecordAt(m_list.Find(key, 0));
}

bool QeObjectTableImpl::FindBlockDef(const WStr& name, QeObjectTableRecord*& out)
{
    // Block names are table-entry keys, which the drawing compares without
    // case; a reference spelled "Door" must find the definition of "DOOR".
    const int end = TblEnd();
    for (int i = TblStart(); i < end; ++i) {
        SortKey* key = KeyAt(i);
        // On a miss out is left untouched, so callers must go by the return value. On a hit out
        // may still be null if the entry has a key but no record.
        if (IsBlockDefKey(key) && key->GetOwnerName().CompareNoCase(name) == 0) {
            out = RecordAt(i);
            return true;
        }
    }
    return false;
}

void QeObjectTableImpl::Remove(const SortKey* key)
{
    const int i = m_list.Find(key, 0);
    // Find returns the count for a missing key, so this test tells a hit from a miss.
    if (i < m_list.Count())
        Remove(i);
}

void QeObjectTableImpl::Remove(const int& i)
{
    // Entry 0 has no key or record slot of its own: reference 0 is the
    // helper node.
    if (i < 1 || i >= m_list.Count())
        return;
    const int index = i;
    // Goes through ReplaceReference rather than the list's own Remove, which would null the
    // pointers and leave the references registered. An empty slot is skipped, so removing an entry
    // twice does nothing more.
    if (m_list.KeyAt(index) != nullptr)
        ReplaceReference(2 * index, nullptr);
    if (m_list.RecordAt(index) != nullptr)
        ReplaceReference(2 * index + 1, nullptr);
}

void QeObjectTableImpl::DeleteAndRemove(int i, QeObjectTableRecord* record, Interface* ip)
{
    // The scene object goes first, because Remove gives up the table's reference and the record
    // may not outlive it.
    record->DeleteSceneObject(ip);
    Remove(i);
}

void QeObjectTableImpl::ConcludeUpdate(int reload)
{
    Interface* ip = GetCOREInterface();
    // Must come before the steps below, which parent to the helper, and before the settings are
    // dropped at the end, without which no helper is made.
    CreateParentHelper();

    // Records the pass did not touch go, unless a partial reload keeps them.
    for (int i = TblStart(); i < TblEnd(); ++i) {
        QeObjectTableRecord* record = RecordAt(i);
        if (record == nullptr)
            continue;
        // Only records that have a node are judged by these flags. One without a node goes on to
        // the pruning test, and to the loop below, which removes it if it has no base object
        // either.
        if (record->GetNode() != nullptr && record->CheckFlag(kRecUpdated | kRecKeep) == 0) {
            DeleteAndRemove(i, record, ip);
            continue;
        }
        ILinkTarget* target = GetLinkTarget(record->BaseObject());
        if (target != nullptr && !IsBlockDefKey(KeyAt(i))) {
            bool prunable = false;
            target->Prune(prunable);
            if (prunable)
                DeleteAndRemove(i, record, ip);
        }
    }

    // Block definitions are pruned after the objects that instance them.
    for (int i = TblStart(); i < TblEnd(); ++i) {
        QeObjectTableRecord* record = RecordAt(i);
        // Kept records are exempt from this whole loop, so they survive even without a base
        // object.
        if (record == nullptr || record->CheckFlag(kRecKeep) != 0)
            continue;
        Object* base = record->BaseObject();
        if (base == nullptr) {
            DeleteAndRemove(i, record, ip);
            continue;
        }
        ILinkTarget* target = GetLinkTarget(base);
        if (target != nullptr && IsBlockDefKey(KeyAt(i))) {
            bool prunable = false;
            target->Prune(prunable);
            if (prunable)
                DeleteAndRemove(i, record, ip);
        }
    }

    for (int i = TblStart(); i < TblEnd(); ++i) {
        QeObjectTableRecord* record = RecordAt(i);
        if (record == nullptr)
            continue;
        ILinkTarget* target = GetLinkTarget(record->BaseObject());
        if (target != nullptr && m_settings != nullptr) {
            target->GeometryPostProcess(PostProcessFlags(*m_settings), m_settings->getFloat(WeldThreshold),
                                        m_settings->getFloat(SmoothAngle), m_settings->getFloat(AutoEdgeDegrees));
        }
        if (m_helper != nullptr)
            record->AssignParent(m_helper);
        // Clearing waits until both removal loops have read the updated and keep flags; flags left
        // set would make the next pass take stale records for fresh ones.
        record->ClearTempFlags();
    }

    // Node work starts from the first model-space object; it reaches the
    // others through their collections.
    for (int i = TblStart(); i < TblEnd(); ++i) {
        QeObjectTableRecord* record = RecordAt(i);
        if (record == nullptr || !record->IsModelSpace())
            continue;
        Object* base = record->BaseObject();
        if (base == nullptr)
            continue;
        if (ILinkTarget* target = GetLinkTarget(base)) {
            target->NodeWork(reload != 0);
            target->AssignNewNodes(m_helper);
        }
        // Stops at the first model-space record with a base object, whether or not that object is
        // a link target.
        break;
    }

    if (INode* root = ip->GetRootNode()) {
        for (int c = 0; c < root->NumberOfChildren(); ++c) {
            INode* child = root->GetChildNode(c);
            if (child == nullptr || !child->TestAFlag(kNewNodeMark))
                continue;
            // The mark goes even when there is no helper; the node then simply stays under the
            // root.
            child->ClearAFlag(kNewNodeMark);
            // Attaching shortens the list being walked. If the child at index 1 leaves, the one
            // from index 2 slides down to 1, and stepping back makes the loop visit it instead of
            // skipping it.
            if (m_helper != nullptr && child != m_helper && m_helper->AttachChild(child, 0))
                --c;  // the child left the root's list
        }
    }
    // Nodes parented above left the root before the walk. A mark left on
    // them would outlive the pass, and the next conclusion would take such
    // a node back from wherever the user has moved it in the meantime.
    if (m_helper != nullptr) {
        for (int c = 0; c < m_helper->NumberOfChildren(); ++c) {
            if (INode* child = m_helper->GetChildNode(c))
                child->ClearAFlag(kNewNodeMark);
        }
    }

    // Done last, after NodeWork and AssignNewNodes have run on the objects.
    for (int i = TblStart(); i < TblEnd(); ++i) {
        QeObjectTableRecord* record = RecordAt(i);
        if (record == nullptr)
            continue;
        if (ILinkTarget* target = GetLinkTarget(record->BaseObject()))
            target->RecursiveClearTempFlags();
    }

    m_settings = nullptr;
    SetUniqueNameMaker(nullptr);
}

unsigned long QeObjectTableImpl::HelperWireColor()
{
    const Color c = GetCOREInterface()->GetUIColor(19);
    // Adding 0.5 before the cut to int rounds to nearest: 0.5 becomes 127.5, then 128. A colour of
    // (1, 0.5, 0) packs as 0x000080FF, with red in the lowest byte.
    auto byte = [](float v) { return static_cast<unsigned long>(static_cast<int>(v * 255.0 + 0.5)) & 0xFFul; };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16);
}

void QeObjectTableImpl::CreateParentHelper()
{
    // A helper that already exists is kept, so a reload neither makes a second one nor refreshes
    // the outline or name of the first.
    if (m_helper != nullptr || m_settings == nullptr || !m_settings->getBool(AddOriginHelper) || m_owner == nullptr)
        return;
    FormatFactory* factory = m_owner->GetFactory();
    if (factory == nullptr || !factory->HasOutline())
        return;
    void* made = GetClassDirectory().CreateInstance(HELPER_CLASS_ID, LinkOriginPtHelper::CLASSID, false);
    if (made == nullptr)
        return;
    auto* anim = static_cast<Animatable*>(made);
    auto* helper = dynamic_cast<LinkOriginPtHelper*>(anim);
    // An object of another class has no node or reference yet, so it is deleted right here.
    if (helper == nullptr) {
        anim->DeleteThis();
        return;
    }
    Point3* points = nullptr;
    int count = 0;
    factory->GetOutline(points, count);
    if (points != nullptr && count > 0)
        helper->SetOutline(points, count);

    INode* node = GetCOREInterface()->CreateObjectNode(helper);
    if (node == nullptr) {
        // Without a node nothing in the scene holds the helper object, so it has to be deleted
        // here.
        helper->DeleteMe();
        return;
    }
    node->SetNodeTM(0, Matrix3(true));
    node->SetWireColor(static_cast<DWORD>(HelperWireColor()));
    CStr path;
    m_owner->GetFileName(path);
    CStr name = FileNamePart(path);
    // While a name maker is set, "plan.dwg" is handed to it as "plan.dwg."; without one it stays
    // as it is. An empty file name gets the default text in both cases.
    MakeNameUnique(name);
    node->SetName(name.data());
    SortKey::SetIsLinkNode(node, false);
    if (auto* layerProps = static_cast<INodeLayerProperties*>(node->GetInterface(NODE_LAYER_PROPERTIES_INTERFACE)))
        layerProps->SetDisplayByLayer(false);
    // Set as a reference, not by plain assignment, so that the table is told when the user deletes
    // the node and NotifyRefChanged can null the pointer.
    ReplaceReference(0, node);
}

void QeObjectTableImpl::SeverLink(bool deleteObjects)
{
    Interface* ip = GetCOREInterface();
    // When objects are kept, the helper stays in the scene too, and the table goes on referring to
    // it.
    if (deleteObjects && m_helper != nullptr) {
        INodeTab nodes;
        INode* helper = m_helper;
        // The spare slot keeps the compiler's overflow check from a false alarm.
        nodes.Append(1, &helper, 1);
        ip->DeleteNodes(nodes, false, true, true);
    }
    for (int i = TblStart(); i < TblEnd(); ++i) {
        QeObjectTableRecord* record = RecordAt(i);
        if (record == nullptr)
            continue;
        // A block definition outside model space is reached through the
        // instances that show it.
        if (!IsBlockDefKey(KeyAt(i)) || record->IsModelSpace())
            record->SeverLink(ip, deleteObjects);
    }
}

int QeObjectTableImpl::NumRefs()
{
    // The count covers entry 0, whose pair is the helper and an unused slot. A first entry at
    // index 1 makes the size 2 and the count 4: helper, unused, key, record. An empty list still
    // reports the helper's reference.
    return m_list.IsEmpty() ? 1 : 2 * m_list.Size();
}

RefTargetHandle QeObjectTableImpl::GetReference(int i)
{
    if (i < 0)
        return nullptr;
    if (i == 0)
        return m_helper;
    const int entry = i / 2;
    if (entry >= m_list.Size())
        return nullptr;
    // Even numbers are keys and odd ones records: 6 is the key of entry 3, and 7 is its record.
    return i % 2 == 0 ? static_cast<RefTargetHandle>(m_list.KeyAt(entry))
                      : static_cast<RefTargetHandle>(m_list.RecordAt(entry));
}

void QeObjectTableImpl::SetReference(int i, RefTargetHandle rtarg)
{
    if (i < 0)
        return;
    if (i == 0) {
        // A target of the wrong type is stored as null, here and in the slots below.
        m_helper = dynamic_cast<INode*>(rtarg);
        return;
    }
    const int entry = i / 2;
    // SetKey and SetRecord grow the list when the entry lies past its end. Load relies on this to
    // size the list.
    if (i % 2 == 0)
        m_list.SetKey(entry, dynamic_cast<SortKey*>(rtarg));
    else
        m_list.SetRecord(entry, dynamic_cast<QeObjectTableRecord*>(rtarg));
}

BOOL QeObjectTableImpl::IsRealDependency(ReferenceTarget* rtarg)
{
    // The helper belongs to the scene; the table only follows it.
    return rtarg != nullptr && rtarg == m_helper ? FALSE : TRUE;
}

RefResult QeObjectTableImpl::NotifyRefChanged(const Interval&, RefTargetHandle hTarget, PartID&, RefMessage message)
{
    if (message == REFMSG_TARGET_DELETED) {
        if (hTarget != nullptr && hTarget == m_helper) {
            m_helper = nullptr;
            return REF_SUCCEED;
        }
        for (int i = 1; i < m_list.Size(); ++i) {
            // Writes the slot directly: the target is going away and the host is already dropping
            // the reference, so ReplaceReference is not used. The loop runs on because one target
            // may fill more than one slot.
            if (m_list.KeyAt(i) != nullptr && m_list.KeyAt(i) == hTarget)
                m_list.SetKey(i, nullptr);
            if (m_list.RecordAt(i) != nullptr && m_list.RecordAt(i) == hTarget)
                m_list.SetRecord(i, nullptr);
        }
        return REF_SUCCEED;
    }
    if (message == kQeRecordReleasedMsg) {
        // The sender may be freed by the first removal; it is only compared.
        for (int i = 1; i < m_list.Size(); ++i) {
            if (hTarget != nullptr && m_list.RecordAt(i) == hTarget)
                Remove(i);
        }
        // Keeps the message from travelling on to whatever refers to the table.
        return REF_STOP;
    }
    return REF_SUCCEED;
}

ReferenceTarget* QeObjectTableImpl::Clone(RemapDir& remap)
{
    auto* copy = new (std::nothrow) QeObjectTableImpl();
    if (copy == nullptr)
        return nullptr;
    if (m_helper != nullptr)
        copy->ReplaceReference(0, remap.CloneRef(m_helper));
    for (int i = TblStart(); i < TblEnd(); ++i) {
        QeObjectTableRecord* record = RecordAt(i);
        // An entry with a key but no record is not copied. The others keep their index, so the
        // holes of the source are holes in the copy as well.
        if (record == nullptr || i < 1)
            continue;
        SortKey* key = KeyAt(i);
        // Grows the copy first, so that references 2i and 2i+1 are within its count when they are
        // set.
        copy->m_list.Set(i, nullptr, nullptr);
        if (key != nullptr)
            copy->ReplaceReference(2 * i, remap.CloneRef(key));
        copy->ReplaceReference(2 * i + 1, remap.CloneRef(record));
    }
    // The copy shares the owner pointer but gets no pass settings, so it starts outside any pass.
    copy->m_owner = m_owner;
    BaseClone(this, copy, remap);
    return copy;
}

IOResult QeObjectTableImpl::Save(ISave* isave)
{
    IOResult res = WriteValue(isave, kVersionChunk, kVersion);
    if (res != IO_OK)
        return res;
    // Only the count is written here; the keys and records themselves are saved by the host as the
    // table's references.
    const std::int32_t refs = NumRefs();
    return WriteValue(isave, kRefCountChunk, refs);
}

IOResult QeObjectTableImpl::Load(ILoad* iload)
{
    IOResult res = IO_OK;
    while ((res = iload->OpenChunk()) == IO_OK) {
        switch (iload->CurChunkID()) {
        case kVersionChunk: {
            std::uint32_t version = 0;
            res = ReadValue(iload, version);
            break;
        }
        case kRefCountChunk: {
            std::int32_t refs = 0;
            res = ReadValue(iload, refs);
            // The count sizes the list before the host sets the references;
            // a count no table can have is a broken chunk.
            if (res == IO_OK && (refs < 0 || refs > kMaxRefCount))
                res = IO_ERROR;
            // Touching the last reference grows the list to its saved size: a count of 8 sets
            // reference 7, the record of entry 3, which makes 4 entries and so 8 references again.
            // A count of 1 means an empty list and needs nothing.
            if (res == IO_OK && refs > 1)
                SetReference(refs - 1, nullptr);
            break;
        }
        case kLegacyEntriesChunk:
            res = LoadLegacyEntries(iload);
            break;
        case kLegacyHelperChunk: {
            std::int32_t id = -1;
            res = ReadValue(iload, id);
            // A negative id means the scene had no helper. Otherwise the host fills the member
            // later in the load, and the post-load callback turns it into reference 0.
            if (res == IO_OK && id >= 0)
                iload->RecordBackpatch(id, &m_legacyHelper);
            break;
        }
        default:
            break;
        }
        // Runs before the result is tested, so the chunk is closed on a failed read too. Unknown
        // chunks are passed over in the same way.
        iload->CloseChunk();
        if (res != IO_OK)
            return res;
    }
    if (res == IO_ERROR)
        return res;
    // Registered only after a good read, so a failed load leaves no callback behind that points at
    // this table.
    iload->RegisterPostLoadCallback(new ObjectTablePLCB(this));
    return IO_OK;
}

IOResult QeObjectTableImpl::LoadLegacyEntries(ILoad* iload)
{
    IOResult res = IO_OK;
    while ((res = iload->OpenChunk()) == IO_OK) {
        if (iload->CurChunkID() == kLegacyEntryChunk)
            res = LoadLegacyEntry(iload);
        // Closes the entry before its result is looked at, as Load does; chunks with other ids are
        // skipped.
        iload->CloseChunk();
        if (res != IO_OK)
            return res;
    }
    return res == IO_ERROR ? res : IO_OK;
}

IOResult QeObjectTableImpl::LoadLegacyEntry(ILoad* iload)
{
    SortKey* key = nullptr;
    QeObjectTableRecord* record = nullptr;
    IOResult res = IO_OK;
    while ((res = iload->OpenChunk()) == IO_OK) {
        const USHORT id = iload->CurChunkID();
        // Only the first key and the first record of an entry count; repeats are skipped. An entry
        // with just one of the two is still placed, with null in the other slot.
        if (id == kLegacyKeyChunk && key == nullptr) {
            void* made = SortKey::CLASSDESC()->Create(TRUE);
            key = made != nullptr ? dynamic_cast<SortKey*>(static_cast<Animatable*>(made)) : nullptr;
            res = key != nullptr ? key->Load(iload) : IO_ERROR;
        } else if (id == kLegacyRecordChunk && record == nullptr) {
            // Created as not in model space, before its own Load reads the saved state.
            record = new (std::nothrow) QeObjectTableRecord(false);
            if (record != nullptr) {
                record->Init(this);
                res = record->Load(iload);
            } else {
                res = IO_ERROR;
            }
        }
        iload->CloseChunk();
        if (res != IO_OK)
            break;
    }
    // The loop ends with IO_END only when the chunks ran out; any other result is a failure, and
    // the entry is dropped whole rather than placed half read.
    if (res != IO_END) {
        // What was made is no one's yet.
        if (key != nullptr)
            key->DeleteThis();
        if (record != nullptr)
            record->DeleteThis();
        return IO_ERROR;
    }
    // Appends at the end of the list, but never at entry 0: sizes 0 and 1 both give index 1, and
    // size 4 gives 4. Unlike GetRecord, it does not reuse trailing entries without a record, so a
    // key loaded alone is not overwritten by the next entry.
    const int index = m_list.Size() > 1 ? m_list.Size() : 1;
    PlaceEntry(index, key, record);
    return IO_OK;
}
