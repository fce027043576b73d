// Scene-file form, copying and class registration of the compound object,
// and the fix-ups that bring scenes of older releases up to date.
#include "objects/LinkComposite.h"

#include "objects/LinkLeaf.h"
#include "objects/LinkObjectClassDesc.h"
#include "objects/PolymorphicGeom.h"

#include "grouping/SortKey.h"

#include "host/DerivedObject.h"
#include "host/ILoad.h"
#include "host/INode.h"
#include "host/ISave.h"

#include <cstring>
#include <vector>

namespace {

// The base object carries this flag while a reference to it is moved, so
// that the move is not taken for a change of the geometry.
constexpr DWORD kObjectBeingMoved = 0x8000000;

// Older releases saved the composite's nodes; no scene holds more nodes of
// one composite than it has references, so a count beyond this is corrupt.
constexpr std::uint32_t kMaxOldNodes = 1u << 20;

IOResult WriteChunk(ISave* isave, USHORT id, const void* data, ULONG length)
{
    isave->BeginChunk(id);
    const IOResult res = isave->Write(data, length, nullptr);
    isave->EndChunk();
    return res;
}

IOResult WriteBits(ISave* isave, USHORT id, const BitArray& bits)
{
    const std::vector<std::uint8_t> bytes = bits.SaveBytes();
    return WriteChunk(isave, id, bytes.data(), static_cast<ULONG>(bytes.size()));
}

IOResult ReadBits(ILoad* iload, BitArray& bits)
{
    const ULONG length = iload->CurChunkLength();
    std::vector<std::uint8_t> bytes(length);
    IOResult r = length > 0 ? iload->Read(bytes.data(), length, nullptr) : IO_OK;
    if (r == IO_OK && !bits.LoadBytes(bytes.data(), bytes.size()))
        r = IO_ERROR;
    return r;
}

template <class T>
IOResult ReadExact(ILoad* iload, T& value)
{
    return iload->CurChunkLength() == sizeof(T) ? iload->Read(&value, sizeof(T), nullptr) : IO_ERROR;
}

void* CreateLinkCompositeObject()
{
    return LinkComposite::CreateLinkComposite();
}

int RoundUpTo64(int n)
{
    return (n + 63) / 64 * 64;
}

// The descriptor keeps the name for its lifetime, so it holds the text
// itself rather than a string-table buffer that is reused.
const char* const kClassName = "LinkComposite";

}  // namespace

// Old scenes kept the composite's nodes themselves; once every object is
// loaded the nodes get the link mark that newer releases give them.
class TagLinkNodesPostLoadCallback final : public PostLoadCallback {
public:
    explicit TagLinkNodesPostLoadCallback(std::size_t count) : m_nodes(count, nullptr) {}
    void** Slot(std::size_t i) { return reinterpret_cast<void**>(&m_nodes[i]); }
    void proc(ILoad*) override
    {
        for (ReferenceTarget* target : m_nodes)
            if (auto* node = dynamic_cast<INode*>(target))
                SortKey::SetIsLinkNode(node, true);
        delete this;
    }
    int Priority() override { return 7; }
    void Abandon() override { delete this; }

private:
    std::vector<ReferenceTarget*> m_nodes;
};

// Version 1 held the mesh-or-shape objects directly as components; later
// versions wrap each in a leaf.
class WrapLeafsPostLoadCallback final : public PostLoadCallback {
public:
    explicit WrapLeafsPostLoadCallback(LinkComposite* composite) : m_composite(composite) {}
    void proc(ILoad*) override
    {
        for (int i = 0; i < m_composite->NumComponents(); ++i)
            if (m_composite->IsValidIndex(i))
                Wrap(i);
        delete this;
    }
    int Priority() override { return 4; }
    void Abandon() override { delete this; }

private:
    void Wrap(int i)
    {
        Object* obj = m_composite->GetComponentObject(i);
        if (obj == nullptr)
            return;
        // Version 1 placed a block's nested collection in world space.
        if (auto* nested = dynamic_cast<LinkComposite*>(obj->FindBaseObject())) {
            SortKey* key = m_composite->GetComponentKey(i);
            if (key != nullptr && key->IsReferenceDef())
                nested->SetKeepWorldSpace(true);
            return;
        }
        auto* geom = dynamic_cast<PolymorphicGeom*>(obj->FindBaseObject());
        if (geom == nullptr)
            return;
        LinkLeaf* leaf = LinkLeaf::CreateLinkLeaf(geom);
        if (leaf == nullptr)
            return;
        const bool direct = obj == geom;
        geom->SetAFlag(kObjectBeingMoved);
        if (direct) {
            m_composite->ReplaceReference(m_composite->RefIndex(i, 0), leaf);
        } else {
            IDerivedObject* lowest = nullptr;
            for (Object* o = obj; o != nullptr && o->SuperClassID() == GEN_DERIVOB_CLASS_ID;) {
                auto* derived = dynamic_cast<IDerivedObject*>(o);
                if (derived == nullptr)
                    break;
                lowest = derived;
                o = derived->GetObjRef();
            }
            if (lowest != nullptr)
                lowest->ReferenceObject(leaf);
        }
        geom->ClearAFlag(kObjectBeingMoved);
        if (INode* owner = geom->GetOwner()) {
            SortKey::SetIsLinkNode(owner, true);
            geom->SetOwner(nullptr);
            if (direct && owner->GetObjectRef() == geom) {
                geom->SetAFlag(kObjectBeingMoved);
                owner->SetObjectRef(leaf);
                geom->ClearAFlag(kObjectBeingMoved);
            }
        }
    }

    LinkComposite* m_composite;
};

void LinkComposite::CoverComponents(int count)
{
    const int size = RoundUpTo64(count);
    for (BitArray* bits : {&m_hasNewData, &m_hasLocal, &m_attached, &m_nodeWorkDone, &m_inScope})
        if (bits->GetSize() < size)
            bits->SetSize(size, true);
}

IOResult LinkComposite::Save(ISave* isave)
{
    const std::uint32_t version = kVersion;
    IOResult res = WriteChunk(isave, kVersionChunk, &version, sizeof(version));
    if (res != IO_OK)
        return res;
    isave->BeginChunk(kBaseChunk);
    res = SimpleComposite::Save(isave);
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    if ((res = WriteBits(isave, kNewDataChunk, m_hasNewData)) != IO_OK ||
        (res = WriteBits(isave, kHasLocalChunk, m_hasLocal)) != IO_OK ||
        (res = WriteBits(isave, kAttachedChunk, m_attached)) != IO_OK)
        return res;
    const std::uint32_t flags = m_flags;
    if ((res = WriteChunk(isave, kFlagsChunk, &flags, sizeof(flags))) != IO_OK)
        return res;
    // The ids come last; a failure here still fails the save, since a file
    // without them would lose the geometry ids the next reload matches by.
    isave->BeginChunk(kIdsChunk);
    res = m_ids.Save(isave, kIdChunk);
    isave->EndChunk();
    return res;
}

IOResult LinkComposite::Load(ILoad* iload)
{
    m_ids.Clear();
    std::int64_t version = -1;
    bool hasLocalRead = false;
    bool nodeCountRead = false;
    std::uint32_t nodeCount = 0;
    std::vector<std::int32_t> nodeRefs;
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        IOResult r = IO_OK;
        switch (iload->CurChunkID()) {
        case kVersionChunk: {
            std::uint32_t v = 0;
            if ((r = ReadExact(iload, v)) == IO_OK)
                version = v;
            break;
        }
        case kBaseChunk:
            r = SimpleComposite::Load(iload);
            break;
        case kNewDataChunk:
            r = ReadBits(iload, m_hasNewData);
            break;
        case kHasLocalChunk:
            r = ReadBits(iload, m_hasLocal);
            hasLocalRead = r == IO_OK;
            break;
        case kAttachedChunk:
            r = ReadBits(iload, m_attached);
            break;
        case kFlagsChunk: {
            std::uint32_t flags = 0;
            if ((r = ReadExact(iload, flags)) == IO_OK)
                m_flags = flags;
            break;
        }
        case kIdsChunk:
            r = m_ids.Load(iload, kIdChunk);
            break;
        case kOldNodeCountChunk:
            r = ReadExact(iload, nodeCount);
            if (r == IO_OK && nodeCount > kMaxOldNodes)
                r = IO_ERROR;
            nodeCountRead = r == IO_OK;
            break;
        case kOldNodeRefsChunk: {
            // The indices are kept until the end: the count may come after
            // them, and only the count and the indices together are sound.
            const ULONG length = iload->CurChunkLength();
            if (length % sizeof(std::int32_t) != 0 || length / sizeof(std::int32_t) > kMaxOldNodes) {
                r = IO_ERROR;
                break;
            }
            nodeRefs.resize(length / sizeof(std::int32_t));
            if (length > 0)
                r = iload->Read(nodeRefs.data(), length, nullptr);
            break;
        }
        case kOldKeepWorldChunk:
        case kOldTableObjectChunk: {
            unsigned char on = 0;
            if ((r = ReadExact(iload, on)) == IO_OK && on != 0)
                m_flags |= iload->CurChunkID() == kOldKeepWorldChunk ? kKeepWorldSpace : kTableObject;
            break;
        }
        default:
            break;
        }
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    if (res != IO_END)
        return res;
    // A node count that the saved indices do not match is a broken block:
    // trusting either would back-patch past the table or leave holes in it.
    if (!nodeCountRead)
        nodeCount = static_cast<std::uint32_t>(nodeRefs.size());
    if (nodeRefs.size() != nodeCount)
        return IO_ERROR;

    const int count = NumComponents();
    CoverComponents(count);
    if (!hasLocalRead)
        for (int i = 0; i < count; ++i)
            m_hasLocal.Set(i);
    if (version < 3)
        iload->SetObsolete();
    if (version < 2) {
        m_hasLocal.ClearAll();
        iload->RegisterPostLoadCallback(new WrapLeafsPostLoadCallback(this));
        if (nodeCount > 0) {
            auto* tag = new TagLinkNodesPostLoadCallback(nodeCount);
            for (std::size_t i = 0; i < nodeRefs.size(); ++i)
                iload->RecordBackpatch(nodeRefs[i], tag->Slot(i));
            iload->RegisterPostLoadCallback(tag);
        }
    }
    m_keys.SetCount(0);
    m_keys.SetCount(count);
    m_firstConversion = false;
    m_convertedThisPass = false;
    m_passMarks = 0;
    return IO_OK;
}

ReferenceTarget* LinkComposite::Clone(RemapDir& remap)
{
    auto* copy = new LinkComposite();
    CloneComponents(copy, remap);
    copy->m_ids = m_ids;
    copy->m_hasNewData = m_hasNewData;
    copy->m_hasLocal = m_hasLocal;
    copy->m_attached = m_attached;
    copy->m_inScope = m_inScope;
    copy->m_nodeWorkDone.SetSize(m_nodeWorkDone.GetSize(), false);
    copy->m_nodeWorkDone.ClearAll();
    copy->m_flags = m_flags;
    copy->m_storedFrame = m_storedFrame;
    copy->m_firstConversion = m_firstConversion;
    copy->m_convertedThisPass = m_convertedThisPass;
    copy->m_storedDir = m_storedDir;
    copy->m_storedBox = m_storedBox;
    BaseClone(this, copy, remap);
    return copy;
}

ClassDesc* GetGeomLinkCompositeClassDesc()
{
    static LinkObjectClassDesc desc(kClassName, GEOMOBJECT_CLASS_ID, LINK_COMPOSITE_CLASS_ID,
                                    CreateLinkCompositeObject);
    return &desc;
}

ClassDesc* GetShapeLinkCompositeClassDesc()
{
    static LinkObjectClassDesc desc(kClassName, SHAPE_CLASS_ID, LINK_COMPOSITE_CLASS_ID,
                                    CreateLinkCompositeObject);
    return &desc;
}
