#include "host/TrackView.h"

#include "host/HostClassDesc.h"
#include "host/ILoad.h"
#include "host/ISave.h"

namespace {

constexpr USHORT kHiddenChunk = 0x0100;
constexpr USHORT kItemChunk = 0x0110;      // holds a name chunk and a class id chunk, in item order
constexpr USHORT kItemNameChunk = 0x0111;
constexpr USHORT kItemClassChunk = 0x0112;

// A saved tree is outside input: the item count is bounded by what a chunk
// can hold, and every item chunk is checked.
constexpr size_t kMaxItems = 1u << 20;

} // namespace

ITrackViewNode::~ITrackViewNode() = default;

bool ITrackViewNode::Insert(ReferenceTarget* target, const CStr& name, Class_ID cid, int pos)
{
    if (!target)
        return false;
    const int count = NumItems();
    if (pos < 0 || pos > count)
        pos = count;
    // Items are references by index: the ones after pos move up by one.
    m_items.push_back(Item{});
    for (int k = count; k > pos; --k) {
        Item moved = m_items[static_cast<size_t>(k - 1)];
        ReplaceReference(k, moved.target, FALSE);
        m_items[static_cast<size_t>(k)].name = moved.name;
        m_items[static_cast<size_t>(k)].cid = moved.cid;
    }
    m_items[static_cast<size_t>(pos)].name = name;
    m_items[static_cast<size_t>(pos)].cid = cid;
    ReplaceReference(pos, target, FALSE);
    return true;
}

bool ITrackViewNode::AddNode(ITrackViewNode* node, const CStr& name, Class_ID cid, int pos)
{
    if (node == this)
        return false;
    return Insert(node, name, cid, pos);
}

bool ITrackViewNode::AddController(Control* c, const CStr& name, Class_ID cid, int pos)
{
    return Insert(c, name, cid, pos);
}

void ITrackViewNode::RemoveItem(int i)
{
    const int count = NumItems();
    if (i < 0 || i >= count)
        return;
    ReferenceTarget* gone = m_items[static_cast<size_t>(i)].target;
    for (int k = i; k + 1 < count; ++k) {
        Item moved = m_items[static_cast<size_t>(k + 1)];
        ReplaceReference(k, moved.target, FALSE);
        m_items[static_cast<size_t>(k)].name = moved.name;
        m_items[static_cast<size_t>(k)].cid = moved.cid;
    }
    ReplaceReference(count - 1, nullptr, FALSE);
    m_items.pop_back();
    // Deleted only now, when no slot of this node holds it any more.
    if (gone && !gone->HasRealDependents())
        gone->DeleteMe();
}

int ITrackViewNode::FindItem(Class_ID cid) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].cid == cid)
            return static_cast<int>(i);
    return -1;
}

ITrackViewNode* ITrackViewNode::GetNode(int i) const
{
    if (i < 0 || i >= NumItems())
        return nullptr;
    return dynamic_cast<ITrackViewNode*>(m_items[static_cast<size_t>(i)].target);
}

Control* ITrackViewNode::GetController(int i) const
{
    if (i < 0 || i >= NumItems())
        return nullptr;
    return dynamic_cast<Control*>(m_items[static_cast<size_t>(i)].target);
}

CStr ITrackViewNode::GetName(int i) const
{
    if (i < 0 || i >= NumItems())
        return {};
    return m_items[static_cast<size_t>(i)].name;
}

Class_ID ITrackViewNode::GetClassID(int i) const
{
    if (i < 0 || i >= NumItems())
        return Class_ID();
    return m_items[static_cast<size_t>(i)].cid;
}

RefTargetHandle ITrackViewNode::GetReference(int i)
{
    if (i < 0 || i >= NumItems())
        return nullptr;
    return m_items[static_cast<size_t>(i)].target;
}

void ITrackViewNode::SetReference(int i, RefTargetHandle rtarg)
{
    if (i < 0)
        return;
    if (static_cast<size_t>(i) >= m_items.size())
        m_items.resize(static_cast<size_t>(i) + 1);
    m_items[static_cast<size_t>(i)].target = rtarg;
}

RefResult ITrackViewNode::NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage)
{
    // The tree only lists its items; their changes go no further.
    return REF_STOP;
}

IOResult ITrackViewNode::Save(ISave* isave)
{
    DWORD hidden = m_hidden ? 1u : 0u;
    isave->BeginChunk(kHiddenChunk);
    IOResult res = isave->Write(&hidden, sizeof hidden, nullptr);
    isave->EndChunk();
    for (const Item& item : m_items) {
        if (res != IO_OK)
            return res;
        isave->BeginChunk(kItemChunk);
        isave->BeginChunk(kItemNameChunk);
        res = isave->WriteCString(item.name.data());
        isave->EndChunk();
        if (res == IO_OK) {
            ULONG words[2] = {item.cid.PartA(), item.cid.PartB()};
            isave->BeginChunk(kItemClassChunk);
            res = isave->Write(words, sizeof words, nullptr);
            isave->EndChunk();
        }
        isave->EndChunk();
    }
    return res;
}

IOResult ITrackViewNode::Load(ILoad* iload)
{
    m_items.clear();
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        switch (iload->CurChunkID()) {
        case kHiddenChunk: {
            DWORD hidden = 0;
            if (iload->CurChunkLength() != sizeof hidden || iload->Read(&hidden, sizeof hidden, nullptr) != IO_OK)
                return IO_ERROR;
            m_hidden = hidden != 0;
            break;
        }
        case kItemChunk: {
            if (m_items.size() >= kMaxItems)
                return IO_ERROR;
            Item item;
            IOResult sub;
            while ((sub = iload->OpenChunk()) == IO_OK) {
                if (iload->CurChunkID() == kItemNameChunk) {
                    char* text = nullptr;
                    if (iload->ReadCStringChunk(&text) != IO_OK)
                        return IO_ERROR;
                    item.name = text;
                } else if (iload->CurChunkID() == kItemClassChunk) {
                    ULONG words[2];
                    if (iload->CurChunkLength() != sizeof words || iload->Read(words, sizeof words, nullptr) != IO_OK)
                        return IO_ERROR;
                    item.cid = Class_ID(words[0], words[1]);
                }
                iload->CloseChunk();
            }
            if (sub != IO_END)
                return IO_ERROR;
            // The reference of this item is restored by the host afterwards.
            m_items.push_back(item);
            break;
        }
        default:
            break;
        }
        iload->CloseChunk();
    }
    return res == IO_END ? IO_OK : res;
}

ITrackViewNode* CreateITrackViewNode(BOOL hidden)
{
    return new ITrackViewNode(hidden != FALSE);
}

ClassDesc* GetTrackViewNodeClassDesc()
{
    static HostClassDesc<ITrackViewNode> desc("TrackViewNode", REF_MAKER_CLASS_ID, TRACKVIEW_NODE_CLASS_ID);
    return &desc;
}
