/*
 * Ties one entry of the object table to what it has in the scene: a node, or a bare object when
 * there is no node. References 0 and 1 hold node and object; reference 2 holds only data from
 * older scenes. Update lets a translator create or change the scene object, then stores what came
 * back through ReplaceReference, which ends in SetReference. The delete, sever, discard and
 * node-collecting methods start from BaseObject, which may answer from the pointer cached in
 * m_cached, so code that changes the node must clear that cache. Load leaves old ids to callbacks
 * that run once the scene's pointers exist.
 */
#include "grouping/QeObjectTableRecord.h"

#include "grouping/ChunkValues.h"
#include "grouping/QeObjectTable.h"
#include "grouping/SortKey.h"
#include "host/ClassDesc.h"
#include "host/Hold.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/Interface.h"
#include "host/Object.h"
#include "host/SuperClassIds.h"
#include "link/FormatFactory.h"
#include "link/GetString.h"
#include "link/LinkTableRecord.h"
#include "link/NodeHelpers.h"
#include "objects/ILinkTarget.h"
#include "settings/LinkSettings.h"
#include "translate/DbObjAdapter.h"
#include "translate/LinkObjTranslator.h"

#include <new>

namespace {

class QeObjectTableRecordClassDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    void* Create(BOOL) override
    {
        auto* record = new (std::nothrow) QeObjectTableRecord(false);
        // The caller receives a bare void pointer, so the cast settles which base subobject it
        // points at; with several bases the record's own address could differ.
        return record != nullptr ? static_cast<Animatable*>(record) : nullptr;
    }
    const char* ClassName() override
    {
        const char* text = GetString(20742);
        // The text is kept in a member because the caller gets only a pointer to it; a local
        // string would be gone on return.
        m_name = text != nullptr ? text : "QeObjectTableRecord";
        return m_name.data();
    }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return kQeObjectTableRecordClassId; }
    const char* Category() override { return ""; }
    const char* InternalName() override { return "Carrow_QeObjectTableRecord"; }

private:
    CStr m_name;
};

// Adds a node at most once. Null is dropped, so a GetTarget() result can be passed unchecked, and
// the search keeps a node reached by two routes from being handed to DeleteNodes twice.
void AppendUnique(INodeTab& nodes, INode* node)
{
    if (node == nullptr)
        return;
    for (int i = 0; i < nodes.Count(); ++i) {
        if (nodes[i] == node)
            return;
    }
    nodes.Append(1, &node);
}

}  // namespace

// Old scenes name node and object by id instead of by reference.
class RecordLegacyRefsPLCB : public PostLoadCallback {
public:
    explicit RecordLegacyRefsPLCB(QeObjectTableRecord* record) : m_record(record) {}
    void proc(ILoad*) override
    {
        // A pointer that is still null leaves its reference as it is, so a scene that names only
        // the node by id does not lose reference 1.
        if (m_record->m_legacyNode != nullptr)
            m_record->ReplaceReference(0, static_cast<ReferenceTarget*>(m_record->m_legacyNode));
        if (m_record->m_legacyObject != nullptr)
            m_record->ReplaceReference(1, static_cast<ReferenceTarget*>(m_record->m_legacyObject));
        m_record->m_legacyNode = nullptr;
        m_record->m_legacyObject = nullptr;
        // The callback owns itself: proc and Abandon both end in its deletion, so it must be made
        // with new and not touched after either call.
        delete this;
    }
    void Abandon() override { delete this; }

private:
    QeObjectTableRecord* m_record;
};

// Reference 2 only carries what older releases kept there; nothing reads it
// once the scene is loaded.
class RecordReleaseLegacyPLCB : public PostLoadCallback {
public:
    explicit RecordReleaseLegacyPLCB(QeObjectTableRecord* record) : m_record(record) {}
    void proc(ILoad*) override
    {
        if (m_record->m_legacy != nullptr)
            m_record->ReplaceReference(2, nullptr);
        delete this;
    }
    void Abandon() override { delete this; }

private:
    QeObjectTableRecord* m_record;
};

ClassDesc* GetQeObjectTableRecordDesc()
{
    static QeObjectTableRecordClassDesc desc;
    return &desc;
}

QeObjectTableRecord::QeObjectTableRecord(bool modelSpace)
{
    if (modelSpace)
        m_flags |= kRecModelSpace;
}

QeObjectTableRecord::~QeObjectTableRecord() = default;

SClass_ID QeObjectTableRecord::SuperClassID()
{
    return REF_TARGET_CLASS_ID;
}

void QeObjectTableRecord::GetClassName(CStr& s)
{
    s = "QeObjectTableRecord";
}

int QeObjectTableRecord::Init(QeObjectTable* owner)
{
    m_owner = owner;
    return 1;
}

// Walks from the record to its table, on to the table's link record and its factory. The result is
// null when the owner or its link record is not set, so callers test it.
FormatFactory* QeObjectTableRecord::Factory()
{
    LinkTableRecord* record = m_owner != nullptr ? m_owner->GetOwner() : nullptr;
    return record != nullptr ? record->GetFactory() : nullptr;
}

// Returns the translator's result. It returns 0 before UpdateRezObject is reached when the record
// is frozen, when no adapter or translator is available, or when the translator's Init returns 0.
int QeObjectTableRecord::Update(DbObjAdapter* adapter, SortKey* key)
{
    if ((m_flags & kRecFrozen) != 0 || adapter == nullptr)
        return 0;
    // A translator already on the adapter is reused. One obtained from the factory is stored
    // there, so the next use of the same adapter skips the lookup.
    LinkObjTranslator* translator = adapter->GetObjTranslator();
    if (translator == nullptr) {
        FormatFactory* factory = Factory();
        translator = factory != nullptr ? factory->GetTranslator(adapter) : nullptr;
        if (translator == nullptr)
            return 0;
        adapter->SetObjTranslator(translator, false);
    }
    LinkTableRecord* ownerRecord = m_owner != nullptr ? m_owner->GetOwner() : nullptr;
    if (translator->Init(adapter, ownerRecord) == 0)
        return 0;

    // Both are read before the call because UpdateRezObject receives object and node by reference
    // and may change them. The flags below compare before with after: a record that had a node but
    // no base object, and gets both back, is marked kRecNewObject but not kRecNewNode.
    Object* oldObject = BaseObject();
    INode* oldNode = m_node;
    ReferenceTarget* object = oldObject;
    INode* node = oldNode;
    const int result = translator->UpdateRezObject(key, object, node);

    if (node != nullptr && oldNode == nullptr)
        m_flags |= kRecNewNode;
    if (object != nullptr && oldObject == nullptr)
        m_flags |= kRecNewObject;
    // A translator may hand back another node or object than the one it was
    // given (the user's object could not be updated, so a new one was made).
    // The record keeps what came back: the old one is gone from the scene or
    // no longer the link's, and a new one nobody held would be lost.
    if (node != nullptr && node != m_node) {
        // The comparison uses m_node as it stands now, not oldNode, because a deletion message
        // during the translator call can already have cleared it.
        ReplaceReference(0, node);
    } else if (m_node == nullptr && object != nullptr && object != m_object) {
        // A bare object is stored only while there is no node; otherwise the object is reached
        // through the node.
        ReplaceReference(1, object);
    }
    if (result != 0)
        m_flags |= kRecUpdated;
    return result;
}

// Moves only a node that Update marked kRecNewNode, so nodes that were already in the scene keep
// their present parent. The last test stops a node from becoming its own parent.
void QeObjectTableRecord::AssignParent(INode* parent)
{
    if (parent == nullptr || m_node == nullptr || (m_flags & kRecNewNode) == 0 || parent == m_node)
        return;
    INode* node = m_node;
    // A target is a node of its own and would stay behind if only the node were attached. It is
    // skipped when it is itself the new parent.
    INode* target = node->GetTarget();
    parent->AttachChild(node, 0);
    if (target != nullptr && target != parent)
        parent->AttachChild(target, 0);
}

// Gathers the entry's nodes first and deletes them in one call. Without a node there is only the
// object reference to drop. m_node is not reset here; NotifyRefChanged does that when the deletion
// message arrives.
void QeObjectTableRecord::DeleteSceneObject(Interface* ip)
{
    if (m_node == nullptr) {
        if (m_object != nullptr)
            ReplaceReference(1, nullptr);
        return;
    }
    INodeTab nodes;
    AppendUnique(nodes, m_node->GetTarget());
    // Turns true with the first non-null node the link target reports. If it reports none, m_node
    // itself is deleted; if it reports some, m_node goes only when it is among them or is the
    // target.
    bool collected = false;
    if (ILinkTarget* target = GetLinkTarget(BaseObject())) {
        INodeTab found;
        target->SetupCollectNodes();
        target->CollectNodes(found, nullptr, nullptr);
        for (int i = 0; i < found.Count(); ++i) {
            if (found[i] == nullptr)
                continue;
            AppendUnique(nodes, found[i]);
            collected = true;
        }
    }
    if (!collected)
        AppendUnique(nodes, m_node);
    if (ip != nullptr)
        ip->DeleteNodes(nodes, false, true, true);
}

void QeObjectTableRecord::SeverLink(Interface* ip, bool deleteObjects)
{
    // The link target is severed while the node and its base object still exist; after
    // DeleteSceneObject there might be nothing left to reach it through.
    if (ILinkTarget* target = GetLinkTarget(BaseObject())) {
        Object* replacement = nullptr;
        target->SeverLink(ip, deleteObjects ? kSeverAndDelete : kSeverAndKeep, replacement);
        target->RecursiveClearTempFlags();
    }
    if (m_node != nullptr) {
        if (deleteObjects) {
            DeleteSceneObject(ip);
        } else {
            INode* node = m_node;
            INode* target = node->GetTarget();
            UnwrapNodeTransformController(node);
            UnwrapNodeTransformController(target);
        }
    }
    // Severing may have changed what the node refers to, so the next BaseObject call has to ask
    // the node again.
    m_cached = nullptr;
}

int QeObjectTableRecord::DiscardCachedGeometry(const LinkSettings* settings)
{
    // The settings decide: a full reload frees the base object's caches, a
    // partial one frees only what it rebuilds and marks this record kept
    // (kRecKeep) otherwise. Without settings nothing is partial.
    Object* base = BaseObject();
    if (settings != nullptr)
        settings->DiscardGeometry(base);
    else if (base != nullptr)
        base->FreeCaches();
    // Set on both paths, even when there was no base object to free, and the return value is 1 in
    // each case.
    m_flags |= kRecDiscarded;
    return 1;
}

// Looks in a fixed order: the object held directly, the cached pointer, then the node. m_cached is
// a plain pointer the host does not maintain, so it must be cleared whenever the node or its
// object may have changed. A held target that is not an Object gives null without trying the node.
Object* QeObjectTableRecord::NodesObjectRef()
{
    if (m_object != nullptr)
        return dynamic_cast<Object*>(m_object);
    if (m_cached != nullptr)
        return m_cached;
    if (m_node == nullptr)
        return nullptr;
    m_cached = m_node->GetObjectRef();
    return m_cached;
}

Object* QeObjectTableRecord::BaseObject()
{
    Object* object = NodesObjectRef();
    if (object == nullptr)
        return nullptr;
    Object* base = object->FindBaseObject();
    // A result that is itself still a derived object, the holder of a modifier stack, does not
    // count as a base object; callers get null, as for an empty record.
    if (base == nullptr || base->SuperClassID() == GEN_DERIVOB_CLASS_ID)
        return nullptr;
    return base;
}

bool QeObjectTableRecord::IsBaseObjectUpdatable()
{
    // Without this the factory could judge the object the node had before the change that prompted
    // the question.
    m_cached = nullptr;
    FormatFactory* factory = Factory();
    // Without a format to ask, nothing says the object is foreign: keep it.
    if (factory == nullptr)
        return true;
    return factory->ObjectIsUpdatable(BaseObject()) != 0;
}

// A link target answers for itself: m_node is appended only when the base object is not a link
// target, not when the target's list turns out empty.
void QeObjectTableRecord::GetNodes(INodeTab& nodes)
{
    if (ILinkTarget* target = GetLinkTarget(BaseObject())) {
        target->SetupCollectNodes();
        target->CollectNodes(nodes, nullptr, nullptr);
        return;
    }
    if (m_node != nullptr) {
        INode* node = m_node;
        nodes.Append(1, &node);
    }
}

RefTargetHandle QeObjectTableRecord::GetReference(int i)
{
    switch (i) {
    case 0:
        return m_node;
    case 1:
        return m_object;
    case 2:
        return m_legacy;
    default:
        return nullptr;
    }
}

void QeObjectTableRecord::SetReference(int i, RefTargetHandle rtarg)
{
    switch (i) {
    case 0:
        m_node = dynamic_cast<INode*>(rtarg);
        m_cached = nullptr;
        break;
    case 1:
        m_object = rtarg;
        if (IsModelSpace()) {
            if (ILinkTarget* target = GetLinkTarget(rtarg))
                target->SetIsTableObject(true);
        }
        break;
    case 2:
        m_legacy = rtarg;
        break;
    default:
        break;
    }
}

BOOL QeObjectTableRecord::IsRealDependency(ReferenceTarget* rtarg)
{
    // The scene owns the node; the record only follows it.
    return rtarg != nullptr && rtarg == m_node ? FALSE : TRUE;
}

RefResult QeObjectTableRecord::NotifyRefChanged(const Interval&, RefTargetHandle hTarget, PartID&,
                                                RefMessage message)
{
    // The target is going away, so the matching pointer is just cleared. The cached object goes
    // with the node it was read from.
    if (message == REFMSG_TARGET_DELETED) {
        if (hTarget == m_node) {
            m_node = nullptr;
            m_cached = nullptr;
        } else if (hTarget == m_object) {
            m_object = nullptr;
        } else if (hTarget == m_legacy) {
            m_legacy = nullptr;
        }
        return REF_SUCCEED;
    }
    if (message != REFMSG_SUBANIM_STRUCTURE_CHANGED)
        return REF_SUCCEED;
    m_cached = nullptr;
    // The tests run from cheap to costly: the factory is asked only while a hold is recording and
    // only about the node, and asking it also refreshes the cache.
    if (theHold.Holding() == 0 || hTarget == nullptr || hTarget != m_node || IsBaseObjectUpdatable())
        return REF_SUCCEED;
    // The user replaced or collapsed the linked object into one the link
    // cannot update: the scene keeps it as an ordinary object and the entry
    // goes. The table answers the message by removing the entry, which frees
    // this record, so nothing of the record is touched after it.
    ReplaceReference(0, nullptr);
    ReplaceReference(1, nullptr);
    ReplaceReference(2, nullptr);
    NotifyDependents(FOREVER, PART_ALL, kQeRecordReleasedMsg, NOTIFY_ALL, TRUE);
    return REF_SUCCEED;
}

ReferenceTarget* QeObjectTableRecord::Clone(RemapDir& remap)
{
    auto* copy = new (std::nothrow) QeObjectTableRecord(false);
    if (copy == nullptr)
        return nullptr;
    if (m_node != nullptr)
        copy->ReplaceReference(0, remap.CloneRef(m_node));
    if (m_object != nullptr)
        copy->ReplaceReference(1, remap.CloneRef(m_object));
    if (m_legacy != nullptr)
        copy->ReplaceReference(2, remap.CloneRef(m_legacy));
    // The copy belongs to the same table as its source and takes the whole flag word, including
    // the bits Save strips.
    copy->m_owner = m_owner;
    copy->m_flags = m_flags;
    BaseClone(this, copy, remap);
    return copy;
}

IOResult QeObjectTableRecord::Save(ISave* isave)
{
    IOResult res = WriteValue(isave, kVersionChunk, kVersion);
    if (res != IO_OK)
        return res;
    // Bits in kRecTempMask must not reach the scene, since Load takes the stored word over
    // unchanged.
    const std::uint32_t saved = m_flags & ~kRecTempMask;
    return WriteValue(isave, kFlagsChunk, saved);
}

IOResult QeObjectTableRecord::Load(ILoad* iload)
{
    bool legacy = false;
    IOResult res = IO_OK;
    while ((res = iload->OpenChunk()) == IO_OK) {
        switch (iload->CurChunkID()) {
        case kVersionChunk: {
            std::uint32_t version = 0;
            res = ReadValue(iload, version);
            break;
        }
        case kFlagsChunk: {
            std::uint32_t flags = 0;
            res = ReadValue(iload, flags);
            // The stored word replaces all flags, so kRecModelSpace comes from the scene and not
            // from the constructor, which Create calls with false.
            if (res == IO_OK)
                m_flags = flags;
            break;
        }
        case kLegacyNodeChunk:
        case kLegacyObjectChunk: {
            std::int32_t id = -1;
            res = ReadValue(iload, id);
            // A negative id means no target. RecordBackpatch only notes where the pointer is to be
            // written later, which is why the references are set in a callback and not here.
            if (res == IO_OK && id >= 0) {
                void** where = iload->CurChunkID() == kLegacyNodeChunk ? &m_legacyNode : &m_legacyObject;
                iload->RecordBackpatch(id, where);
                legacy = true;
            }
            break;
        }
        default:
            break;
        }
        iload->CloseChunk();
        if (res != IO_OK)
            return res;
    }
    // The loop ends on the first result other than IO_OK. IO_ERROR is passed on; running out of
    // chunks is the normal way out.
    if (res == IO_ERROR)
        return res;
    if (legacy)
        iload->RegisterPostLoadCallback(new RecordLegacyRefsPLCB(this));
    // This callback touches reference 2 and the one above it touches 0 and 1, so neither depends
    // on running first.
    iload->RegisterPostLoadCallback(new RecordReleaseLegacyPLCB(this));
    return IO_OK;
}
