/*
 * Keeps a node's items in a vector of slots and translates between two numberings: callers count
 * only the slots that hold a target, while references go by raw slot number. SlotOfItem makes that
 * translation for lookups, removal and insertion. Targets are swapped through ReplaceReference,
 * while names and class ids are written straight into the slot. Save and Load carry the names and
 * class ids slot by slot, but not the targets.
 */
#include "host/TrackView.h"

#include "host/HostClassDesc.h"
#include "host/ILoad.h"
#include "host/ISave.h"

namespace {

// These ids are part of the saved form: Load skips an id it does not know, so changing one
// silently loses that data from existing scenes.
constexpr USHORT kHiddenChunk = 0x0100;
constexpr USHORT kItemChunk = 0x0110;      // holds a name chunk and a class id chunk, in item order
constexpr USHORT kItemNameChunk = 0x0111;
constexpr USHORT kItemClassChunk = 0x0112;

// A saved tree is outside input: the item count is bounded by what a chunk
// can hold, and every item chunk is checked.
constexpr size_t kMaxItems = 1u << 20;

} // namespace

ITrackViewNode::~ITrackViewNode() = default;

int ITrackViewNode::NumItems() const
{
    int n = 0;
    for (const Slot& slot : m_slots)
        if (slot.target)
            ++n;
    return n;
}

// Counts i down over filled slots only, since the && skips the decrement for an empty one. With
// slots [A, empty, B], item 1 drops i to 0 at A, passes the empty slot and returns slot 2; item 2
// returns -1.
int ITrackViewNode::SlotOfItem(int i) const
{
    if (i < 0)
        return -1;
    for (size_t k = 0; k < m_slots.size(); ++k) {
        if (m_slots[k].target && i-- == 0)
            return static_cast<int>(k);
    }
    return -1;
}

bool ITrackViewNode::Insert(ReferenceTarget* target, const CStr& name, Class_ID cid, int pos)
{
    if (!target)
        return false;
    // A pos equal to or beyond the number of items finds no slot and so appends, just as a
    // negative pos does.
    int at = pos < 0 ? -1 : SlotOfItem(pos);
    if (at < 0) {
        at = static_cast<int>(m_slots.size());
        m_slots.push_back(Slot{});
    } else {
        // Make room: the slots from `at` on move up by one.
        m_slots.push_back(Slot{});
        // Runs from the top down so that each slot is copied before it is overwritten. Inserting
        // at slot 1 of [A, B, C] moves C to slot 3, then B to slot 2; slot 1 still holds B until
        // the new target replaces it below.
        for (int k = static_cast<int>(m_slots.size()) - 1; k > at; --k) {
            Slot moved = m_slots[static_cast<size_t>(k - 1)];
            ReplaceReference(k, moved.target, FALSE);
            m_slots[static_cast<size_t>(k)].name = moved.name;
            m_slots[static_cast<size_t>(k)].cid = moved.cid;
        }
    }
    m_slots[static_cast<size_t>(at)].name = name;
    m_slots[static_cast<size_t>(at)].cid = cid;
    ReplaceReference(at, target, FALSE);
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

// The slot itself stays in the vector, so later slots keep their numbers while later items move
// down by one index. An index without an item changes nothing.
void ITrackViewNode::RemoveItem(int i)
{
    int slot = SlotOfItem(i);
    if (slot >= 0)
        ReplaceReference(slot, nullptr);
}

int ITrackViewNode::FindItem(Class_ID cid) const
{
    int item = 0;
    for (const Slot& slot : m_slots) {
        // A removed item's class id is still in its slot, so the target has to be tested before
        // the id; otherwise a search could find an item that is gone.
        if (!slot.target)
            continue;
        if (slot.cid == cid)
            return item;
        ++item;
    }
    return -1;
}

// Null means either that there is no such item or that it is not a node, because a slot knows its
// target only as a ReferenceTarget.
ITrackViewNode* ITrackViewNode::GetNode(int i) const
{
    int slot = SlotOfItem(i);
    return slot < 0 ? nullptr : dynamic_cast<ITrackViewNode*>(m_slots[static_cast<size_t>(slot)].target);
}

Control* ITrackViewNode::GetController(int i) const
{
    int slot = SlotOfItem(i);
    return slot < 0 ? nullptr : dynamic_cast<Control*>(m_slots[static_cast<size_t>(slot)].target);
}

CStr ITrackViewNode::GetName(int i) const
{
    int slot = SlotOfItem(i);
    return slot < 0 ? CStr() : m_slots[static_cast<size_t>(slot)].name;
}

Class_ID ITrackViewNode::GetClassID(int i) const
{
    int slot = SlotOfItem(i);
    return slot < 0 ? Class_ID() : m_slots[static_cast<size_t>(slot)].cid;
}

// Here i is a slot number, unlike in GetNode or GetName, and null can also mean an empty slot.
RefTargetHandle ITrackViewNode::GetReference(int i)
{
    if (i < 0 || i >= NumRefs())
        return nullptr;
    return m_slots[static_cast<size_t>(i)].target;
}

void ITrackViewNode::SetReference(int i, RefTargetHandle rtarg)
{
    if (i < 0)
        return;
    // Slots created by this growth have a default name and class id; only the target is set here.
    if (static_cast<size_t>(i) >= m_slots.size())
        m_slots.resize(static_cast<size_t>(i) + 1);
    m_slots[static_cast<size_t>(i)].target = rtarg;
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
    // One item chunk per slot, empty slots included, so that the saved
    // references (by slot) meet their names again when loaded.
    for (const Slot& item : m_slots) {
        // Tested at the top so that a failure in the hidden chunk or in an earlier item stops the
        // loop only after the chunks it had open were ended.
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
    m_slots.clear();
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        switch (iload->CurChunkID()) {
        case kHiddenChunk: {
            DWORD hidden = 0;
            // The length has to match exactly before anything is read, so a chunk of another size
            // fails the load instead of filling the value in part.
            if (iload->CurChunkLength() != sizeof hidden || iload->Read(&hidden, sizeof hidden, nullptr) != IO_OK)
                return IO_ERROR;
            m_hidden = hidden != 0;
            break;
        }
        case kItemChunk: {
            if (m_slots.size() >= kMaxItems)
                return IO_ERROR;
            Slot item;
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
            // IO_END is the normal way out of the inner loop; any other result means the item's
            // chunks could not be walked to their end.
            if (sub != IO_END)
                return IO_ERROR;
            // The reference of this slot is restored by the host afterwards.
            m_slots.push_back(item);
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
