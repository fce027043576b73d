/*
 * Implements a scene node whose links to its object, controller, material, layer, target and
 * children are numbered references. Hierarchy edits replace references, and SetReference is the
 * one place that brings the slots, their counters, the cached child list and each child's parent
 * pointer into line. World transforms are not stored: GetNodeTM works them out on request by
 * climbing the parents, and SetNodeTM hands a new one to the controller. User properties live in
 * one text buffer that is split into lines for each lookup or edit. Save and Load carry the node's
 * own values in chunks and leave its references out.
 */
#include "host/INode.h"

#include "host/Control.h"
#include "host/HostClassDesc.h"
#include "host/Hold.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/Interface.h"
#include "host/LayerManager.h"
#include "host/Mtl.h"
#include "host/Object.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Node block chunks.
constexpr USHORT kNameChunk = 0x0100;
constexpr USHORT kStateChunk = 0x0110;  // flags, wire colour
constexpr USHORT kOffsetChunk = 0x0120; // pos (3 floats), rotation (12), scale (3)
constexpr USHORT kUserPropChunk = 0x0130;

// These bits are stored in scene files, so a changed value would make files already saved load
// with the wrong states.
constexpr DWORD kStateRoot = 0x1;
constexpr DWORD kStateHidden = 0x2;
constexpr DWORD kStateFrozen = 0x4;
constexpr DWORD kStateDisplayByLayer = 0x8;
constexpr DWORD kStateColorByLayer = 0x10;

// Holes in the child slots are compacted once they outnumber the children,
// so a node whose children come and go keeps a short reference list.
constexpr size_t kMinHolesBeforeCompaction = 16;

// Strips spaces and tabs only. Line ends count as text here, so SetUserPropString can still find
// one at the end of a key and refuse it.
std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Compares byte by byte without regard to case. The cast to unsigned char is needed because
// tolower is undefined for negative values, which a plain char above 127 can be.
bool SameKey(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// One line of the property buffer: either raw is filled, or key and value are. JoinProps tells the
// two kinds apart by an empty key with a raw text.
struct PropLine {
    std::string key;
    std::string value;
    std::string raw;  // a line without '=' is kept as it stands
};

// Cuts the buffer into lines and drops blank ones. A CR, an LF or a CR LF pair ends a line, and
// the last line needs no ending. For example "a=1\r\n\r\nnote" gives key "a" with value "1", then
// the raw line "note".
std::vector<PropLine> SplitProps(const std::string& buffer)
{
    std::vector<PropLine> lines;
    size_t pos = 0;
    while (pos < buffer.size()) {
        size_t end = buffer.find_first_of("\r\n", pos);
        std::string line = buffer.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? buffer.size() : end + 1;
        // Steps over the LF of a CR LF pair, so that the pair counts as one line end.
        if (end != std::string::npos && buffer[end] == '\r' && pos < buffer.size() && buffer[pos] == '\n')
            ++pos;
        if (Trim(line).empty())
            continue;
        PropLine p;
        // Only the first '=' separates, so a value may contain more of them: "a=b=c" is key "a"
        // with value "b=c".
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            p.raw = line;
        } else {
            p.key = Trim(line.substr(0, eq));
            p.value = Trim(line.substr(eq + 1));
        }
        lines.push_back(std::move(p));
    }
    return lines;
}

// Rebuilds the buffer in one form, "key = value" with CR LF after each line, so an edit also
// normalises the spacing and line ends of lines it did not touch.
std::string JoinProps(const std::vector<PropLine>& lines)
{
    std::string out;
    for (const PropLine& p : lines) {
        out += p.key.empty() && !p.raw.empty() ? p.raw : p.key + " = " + p.value;
        out += "\r\n";
    }
    return out;
}

// The chunk is ended before the result is returned, so BeginChunk and EndChunk stay paired even
// when the write fails.
IOResult WriteChunk(ISave* isave, USHORT id, const void* data, ULONG n)
{
    isave->BeginChunk(id);
    IOResult res = isave->Write(data, n, nullptr);
    isave->EndChunk();
    return res;
}

// Demands the exact size before reading: a chunk that is longer is refused just like one that is
// too short, and data is then left unwritten.
IOResult ReadExact(ILoad* iload, void* data, ULONG n)
{
    if (iload->CurChunkLength() != n)
        return IO_ERROR;
    return iload->Read(data, n, nullptr);
}

} // namespace

INode::INode()
    : m_offsetRot(true), m_offsetScale(1.0f, 1.0f, 1.0f)
{}

INode::~INode() = default;

// The caller gets the address of the INode itself as a void pointer, so it has to be cast back to
// INode* and not to one of its base classes.
void* INode::GetInterface(ULONG id)
{
    if (id == I_NODE_INTERFACE)
        return this;
    return ReferenceTarget::GetInterface(id);
}

BaseInterface* INode::GetInterface(Interface_ID id)
{
    // The cast matters: INodeLayerProperties is the second base class, so its address differs from
    // that of the node.
    if (id == NODE_LAYER_PROPERTIES_INTERFACE)
        return static_cast<INodeLayerProperties*>(this);
    return ReferenceTarget::GetInterface(id);
}

// The reference is replaced before dependents are told, so whoever reacts to the message already
// sees the new object.
void INode::SetObjectRef(Object* object)
{
    ReplaceReference(0, object);
    NotifyDependents(FOREVER, PART_ALL, REFMSG_SUBANIM_STRUCTURE_CHANGED);
}

// Lists the children in slot order without the holes. The list is rebuilt only when SetReference
// has marked it dirty; otherwise SetReference keeps it current. The returned reference shows later
// changes, so do not iterate over it while attaching or detaching children.
const std::vector<INode*>& INode::Children()
{
    if (m_childrenDirty) {
        m_children.clear();
        for (size_t i = 0; i < m_childSlots.size(); ++i) {
            INode* child = m_childSlots[i];
            // A child held in two slots (during compaction) is listed at its first.
            if (child && FindChildSlot(child) == static_cast<int>(i))
                m_children.push_back(child);
        }
        m_childrenDirty = false;
    }
    return m_children;
}

int INode::NumberOfChildren()
{
    return static_cast<int>(Children().size());
}

// The index counts children, not slots, and so shifts when an earlier child leaves. An index out
// of range gives null.
INode* INode::GetChildNode(int i)
{
    const auto& children = Children();
    if (i < 0 || i >= static_cast<int>(children.size()))
        return nullptr;
    return children[static_cast<size_t>(i)];
}

// Climbs from node to the top. A node counts as its own ancestor here, and null has none.
bool INode::IsAncestorOf(const INode* node) const
{
    for (const INode* p = node; p; p = p->m_parent)
        if (p == this)
            return true;
    return false;
}

// Gives the lowest slot when compaction briefly holds the child in two, or -1 when this node does
// not hold it. The result is a slot number; add kChildBase to get the reference index.
int INode::FindChildSlot(const INode* child) const
{
    auto it = m_slotsOf.find(child);
    if (it == m_slotsOf.end() || it->second.empty())
        return -1;
    return *std::min_element(it->second.begin(), it->second.end());
}

bool INode::AttachChild(INode* child, int keepTM)
{
    // The ancestor test keeps the hierarchy free of loops. With one, GetNodeTM and IsAncestorOf
    // would climb for ever.
    if (!child || child == this || child->m_isRoot || child->IsAncestorOf(this))
        return false;
    // Taken before the child leaves its old parent, because the world transform depends on that
    // parent. It is sampled at time 0, and is set again at time 0 below.
    Matrix3 world = child->GetNodeTM(0);
    if (INode* old = child->m_parent) {
        int slot = old->FindChildSlot(child);
        if (slot >= 0)
            old->ReplaceReference(kChildBase + slot, nullptr, FALSE);
        old->CompactChildSlots();
    }
    // The slot number is read after the old parent was compacted, since that parent may be this
    // node and its slot list may have shrunk. Appending goes past trailing empty slots too, as an
    // undo record may still put a child back into one of them.
    ReplaceReference(kChildBase + static_cast<int>(m_childSlots.size()), child);
    // Runs once the new parent is set, so that the controller works against it. With plain moves
    // along x, a child at world 15 placed under a parent at 2 ends up with a local position of 13.
    if (keepTM)
        child->SetNodeTM(0, world);
    child->InvalidateTM();
    return true;
}

// A node already directly under the root keeps its place among the children, and the root itself
// is left alone.
void INode::Detach(TimeValue t, int keepTM)
{
    (void)t;
    if (m_isRoot)
        return;
    if (INode* root = GetCOREInterface()->GetRootNode(); root && m_parent != root)
        root->AttachChild(this, keepTM);
}

// Closes the gaps between children while keeping their order. It acts only with at least 16 holes
// and more holes than children: 10 children need 16 holes, 20 children need 21.
void INode::CompactChildSlots()
{
    const size_t live = m_liveSlots;
    const size_t holes = m_slotEnd - live;
    if (holes < kMinHolesBeforeCompaction || holes <= live)
        return;
    // Undo records name children by slot. Slots are renumbered only where no
    // record can be misled: inside a recording hold (the moves are recorded
    // too and undone in order) or when there is nothing to undo or redo.
    const bool nothingRecorded = theHold.NumUndoEntries() == 0 && theHold.NumRedoEntries() == 0;
    const bool recording = theHold.Holding() && !theHold.IsSuspended();
    if (!recording && !(nothingRecorded && !theHold.Holding()))
        return;
    size_t next = 0;
    // Fixed before the loop because SetReference lowers m_slotEnd as the last slots are emptied.
    // The slot list itself does not shrink during the loop, so these indexes stay valid.
    const size_t end = m_slotEnd;
    for (size_t i = 0; i < end; ++i) {
        INode* c = m_childSlots[i];
        if (!c)
            continue;
        if (i != next) {
            // The child enters its new slot before it leaves the old one. In the other order it
            // would be in no slot for a moment, and SetReference would clear its parent and take
            // it off the child list.
            ReplaceReference(kChildBase + static_cast<int>(next), c, FALSE);
            ReplaceReference(kChildBase + static_cast<int>(i), nullptr, FALSE);
        }
        ++next;
    }
    // Trailing slots are given up only when no record can put a child back
    // into them.
    if (nothingRecorded && !theHold.Holding()) {
        while (!m_childSlots.empty() && !m_childSlots.back())
            m_childSlots.pop_back();
        // The remembered empty run may point past the shortened list, so it is forgotten.
        m_emptyFrom = m_emptyTo = 0;
    }
}

// Accepts only a controller of the matrix class, since GetNodeTM passes it a whole matrix to work
// on. A refused controller leaves the current one in place.
bool INode::SetTMController(Control* controller)
{
    if (!controller || controller->SuperClassID() != CTRL_MATRIX3_CLASS_ID)
        return false;
    ReplaceReference(1, controller);
    InvalidateTM();
    return true;
}

Matrix3 INode::GetParentTM(TimeValue t)
{
    return m_parent ? m_parent->GetNodeTM(t) : Matrix3(true);
}

Matrix3 INode::GetNodeTM(TimeValue t, Interval* valid)
{
    if (valid)
        *valid = FOREVER;
    // The root is always the identity, which ends the climb through the parents. A node without a
    // parent starts from the identity as well.
    if (m_isRoot)
        return Matrix3(true);
    // The matrix starts as the parent's transform and the controller applies the local one to it
    // in place. Without a controller the node simply sits where its parent does.
    Matrix3 tm = GetParentTM(t);
    if (m_controller) {
        Interval iv = FOREVER;
        m_controller->GetValue(t, &tm, iv, CTRL_RELATIVE);
    }
    return tm;
}

// The packet carries the parent's transform at the same time t, so that the controller can derive
// the local one. Nothing happens for the root or for a node without a controller.
void INode::SetNodeTM(TimeValue t, const Matrix3& tm)
{
    if (m_isRoot || !m_controller)
        return;
    SetXFormPacket packet;
    packet.tm = tm;
    packet.parent = GetParentTM(t);
    m_controller->SetValue(t, packet);
    InvalidateTM();
}

Matrix3 INode::GetObjectTM(TimeValue t, Interval* valid)
{
    // The leftmost factor is applied first, so scaling happens along the object's own axes before
    // it is turned and moved.
    Matrix3 offset = ScaleMatrix(m_offsetScale) * m_offsetRot * TransMatrix(m_offsetPos);
    return offset * GetNodeTM(t, valid);
}

void INode::InvalidateTM()
{
    NotifyDependents(FOREVER, PART_TM, REFMSG_CHANGE, NOTIFY_ALL, FALSE);
}

void INode::Move(TimeValue t, const Matrix3& tmAxis, const Point3& val)
{
    Matrix3 world = GetNodeTM(t);
    // Only the direction of val is turned by tmAxis; the position of tmAxis plays no part. If the
    // first row of tmAxis is (0, 1, 0), a val of (2, 0, 0) moves the node by 2 along world y.
    world.Translate(tmAxis.VectorTransform(val));
    SetNodeTM(t, world);
}

void INode::SetObjOffsetRot(const Matrix3& rot)
{
    m_offsetRot = rot;
    m_offsetRot.NoTrans();
}

void INode::SetMtl(Mtl* mtl)
{
    ReplaceReference(2, mtl);
}

void INode::SetLayer(ILayer* layer)
{
    ReplaceReference(3, layer);
}

void INode::SetTarget(INode* target)
{
    if (target == this)
        return;
    ReplaceReference(4, target);
}

DWORD INode::GetDisplayWireColor()
{
    if (m_colorByLayer && m_layer)
        return m_layer->GetWireColor();
    return m_wireColor;
}

// The layer can add to the node's own flag but not cancel it: a node hidden itself stays hidden on
// a visible layer.
bool INode::IsHidden()
{
    return m_hidden || (m_displayByLayer && m_layer && m_layer->IsHidden());
}

bool INode::IsFrozen()
{
    return m_frozen || (m_displayByLayer && m_layer && m_layer->IsFrozen());
}

// Changes the first line whose key matches, keeping its place and spelling, or adds a line at the
// end. GetUserPropString also takes the first match, so a later duplicate is neither changed nor
// seen.
void INode::SetUserPropString(const CStr& key, const CStr& value)
{
    std::string k = Trim(key.str());
    // A key with '=' could not be found again: "a=b" set to "c" would read back as key "a" with
    // value "b = c". A line end would split the key over two lines.
    if (k.empty() || k.find_first_of("=\r\n") != std::string::npos)
        return;
    std::string v = value.str();
    // Line ends in the value become spaces, or the rest of the value would turn into a line of its
    // own.
    std::replace(v.begin(), v.end(), '\r', ' ');
    std::replace(v.begin(), v.end(), '\n', ' ');
    auto lines = SplitProps(m_userProps.str());
    bool found = false;
    for (PropLine& p : lines) {
        if (!p.key.empty() && SameKey(p.key, k)) {
            p.value = Trim(v);
            found = true;
            break;
        }
    }
    if (!found)
        lines.push_back({k, Trim(v), {}});
    m_userProps = JoinProps(lines);
}

bool INode::GetUserPropString(const CStr& key, CStr& value) const
{
    std::string k = Trim(key.str());
    for (const PropLine& p : SplitProps(m_userProps.str())) {
        if (!p.key.empty() && SameKey(p.key, k)) {
            value = p.value;
            return true;
        }
    }
    return false;
}

void INode::SetUserPropInt(const CStr& key, int value)
{
    SetUserPropString(key, CStr(std::to_string(value)));
}

bool INode::GetUserPropInt(const CStr& key, int& value) const
{
    CStr text;
    if (!GetUserPropString(key, text) || text.isNull())
        return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.data(), &end, 10);
    // The whole text must be a number, so "12" is taken and "12abc" is not. The check against the
    // int range is needed where long is wider than int. On failure the caller's value is left as
    // it was.
    if (errno == ERANGE || *end != '\0' || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool INode::UserPropExists(const CStr& key) const
{
    CStr ignored;
    return GetUserPropString(key, ignored);
}

// Counts empty child slots too, so code that walks the references has to expect null from
// GetReference.
int INode::NumRefs()
{
    return kChildBase + static_cast<int>(m_childSlots.size());
}

RefTargetHandle INode::GetReference(int i)
{
    switch (i) {
    case 0: return m_object;
    case 1: return m_controller;
    case 2: return m_mtl;
    case 3: return m_layer;
    case 4: return m_target;
    default:
        if (i >= kChildBase && i - kChildBase < static_cast<int>(m_childSlots.size()))
            return m_childSlots[static_cast<size_t>(i - kChildBase)];
        return nullptr;
    }
}

// Stores the pointer and updates everything derived from it. A target of the wrong type is stored
// as null by the casts.
void INode::SetReference(int i, RefTargetHandle rtarg)
{
    switch (i) {
    case 0: m_object = dynamic_cast<Object*>(rtarg); return;
    case 1: m_controller = dynamic_cast<Control*>(rtarg); return;
    case 2: m_mtl = dynamic_cast<Mtl*>(rtarg); return;
    case 3: m_layer = dynamic_cast<ILayer*>(rtarg); return;
    case 4: m_target = dynamic_cast<INode*>(rtarg); return;
    default: break;
    }
    if (i < kChildBase)
        return;
    size_t slot = static_cast<size_t>(i - kChildBase);
    // A slot past the end is made on demand; this is how AttachChild appends a child.
    if (slot >= m_childSlots.size())
        m_childSlots.resize(slot + 1, nullptr);
    INode* old = m_childSlots[slot];
    INode* child = dynamic_cast<INode*>(rtarg);
    m_childSlots[slot] = child;
    if (old)
        --m_liveSlots;
    if (child)
        ++m_liveSlots;
    if (child) {
        m_slotEnd = std::max(m_slotEnd, slot + 1);
        // A child now sits inside the run believed empty, so the run can no longer be used as a
        // shortcut.
        if (slot >= m_emptyFrom && slot < m_emptyTo)
            m_emptyFrom = m_emptyTo = 0;
    } else if (slot + 1 == m_slotEnd) {
        // The last child left: look down for the one below it, stepping over
        // the run of empty slots found last time (a child made at the top
        // and moved away at once would otherwise walk them again each time).
        size_t end = slot;
        while (end > 0) {
            // Example: with one child in slot 0, emptying slot 1000 walks down and notes the run 1
            // to 1001, end excluded. When a child in slot 1001 then leaves, the search starts at
            // 1001, jumps straight to 1 and stops at slot 0.
            if (end == m_emptyTo && m_emptyFrom < end) {
                end = m_emptyFrom;
                continue;
            }
            if (m_childSlots[end - 1] != nullptr)
                break;
            --end;
        }
        m_emptyFrom = end;
        m_emptyTo = m_slotEnd;
        m_slotEnd = end;
    }
    if (old) {
        auto it = m_slotsOf.find(old);
        if (it != m_slotsOf.end()) {
            auto& slots = it->second;
            slots.erase(std::remove(slots.begin(), slots.end(), static_cast<int>(slot)), slots.end());
            if (slots.empty())
                m_slotsOf.erase(it);
        }
        // The child list follows the slots; a child that has left every slot
        // leaves the list, one still in another slot keeps its place.
        // A child made a moment ago and moved on at once is the last one.
        if (!m_childrenDirty && FindChildSlot(old) < 0) {
            if (!m_children.empty() && m_children.back() == old)
                m_children.pop_back();
            else if (auto at = std::find(m_children.begin(), m_children.end(), old); at != m_children.end())
                m_children.erase(at);
        }
    }
    if (child) {
        // Asked before the new slot is recorded, so a child that compaction moves counts as listed
        // and is not added a second time.
        const bool listed = m_slotsOf.count(child) != 0;
        m_slotsOf[child].push_back(static_cast<int>(slot));
        // Appending after the last child keeps the list as it is; any other
        // placement (an undo putting a child back) rebuilds it on next use.
        const bool last = slot + 1 == m_slotEnd;
        if (!listed && !m_childrenDirty) {
            if (last)
                m_children.push_back(child);
            else
                m_childrenDirty = true;
        }
    }
    // The parent is cleared only if it is still this node, so a link set by another parent
    // meanwhile survives, and only when no slot here holds the child any more.
    if (old && old != child && old->m_parent == this && FindChildSlot(old) < 0)
        old->m_parent = nullptr;
    if (child)
        child->m_parent = this;
}

RefResult INode::NotifyRefChanged(const Interval&, RefTargetHandle hTarget, PartID&, RefMessage)
{
    // A child's changes are its own; they do not change this node.
    // Told by every node below on every change: asked by super class, not
    // by a cast through the whole class tree.
    if (hTarget == nullptr || hTarget->SuperClassID() != BASENODE_CLASS_ID)
        return REF_SUCCEED;
    // The cast relies on BASENODE_CLASS_ID being answered by INode objects only. Comparing the
    // parent first usually spares the slot lookup.
    auto* node = static_cast<INode*>(hTarget);
    if (node->m_parent == this || FindChildSlot(node) >= 0)
        return REF_STOP;
    return REF_SUCCEED;
}

IOResult INode::Save(ISave* isave)
{
    isave->BeginChunk(kNameChunk);
    IOResult res = isave->WriteCString(m_name.data());
    isave->EndChunk();
    if (res != IO_OK)
        return res;

    DWORD state[2] = {(m_isRoot ? kStateRoot : 0) | (m_hidden ? kStateHidden : 0) |
                          (m_frozen ? kStateFrozen : 0) | (m_displayByLayer ? kStateDisplayByLayer : 0) |
                          (m_colorByLayer ? kStateColorByLayer : 0),
                      m_wireColor};
    if ((res = WriteChunk(isave, kStateChunk, state, sizeof state)) != IO_OK)
        return res;

    // Layout: position in 0 to 2, the four rotation rows in 3 to 14, scale in 15 to 17. Row 2,
    // column 1 lands at 3 + 2 * 3 + 1 = 10. Load reads by the same indexes, so both must change
    // together.
    float offset[18] = {m_offsetPos.x, m_offsetPos.y, m_offsetPos.z};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            offset[3 + r * 3 + c] = m_offsetRot[r][c];
    offset[15] = m_offsetScale.x;
    offset[16] = m_offsetScale.y;
    offset[17] = m_offsetScale.z;
    if ((res = WriteChunk(isave, kOffsetChunk, offset, sizeof offset)) != IO_OK)
        return res;

    // Without user properties no chunk is written, and Load then leaves the buffer as it is.
    if (!m_userProps.isNull()) {
        isave->BeginChunk(kUserPropChunk);
        res = isave->WriteCString(m_userProps.data());
        isave->EndChunk();
    }
    return res;
}

// Chunks may come in any order, and a value whose chunk is absent keeps what the node already had.
// Chunks with an unknown id are closed unread.
IOResult INode::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        switch (iload->CurChunkID()) {
        case kNameChunk:
        case kUserPropChunk: {
            char* text = nullptr;
            if (iload->ReadCStringChunk(&text) != IO_OK)
                return IO_ERROR;
            (iload->CurChunkID() == kNameChunk ? m_name : m_userProps) = text;
            break;
        }
        case kStateChunk: {
            DWORD state[2];
            if (ReadExact(iload, state, sizeof state) != IO_OK)
                return IO_ERROR;
            m_isRoot = (state[0] & kStateRoot) != 0;
            m_hidden = (state[0] & kStateHidden) != 0;
            m_frozen = (state[0] & kStateFrozen) != 0;
            m_displayByLayer = (state[0] & kStateDisplayByLayer) != 0;
            m_colorByLayer = (state[0] & kStateColorByLayer) != 0;
            // Keeps the colour within 24 bits, as SetWireColor does.
            m_wireColor = state[1] & 0xFFFFFF;
            break;
        }
        case kOffsetChunk: {
            float offset[18];
            if (ReadExact(iload, offset, sizeof offset) != IO_OK)
                return IO_ERROR;
            m_offsetPos = Point3(offset[0], offset[1], offset[2]);
            for (int r = 0; r < 4; ++r)
                m_offsetRot.SetRow(r, Point3(offset[3 + r * 3], offset[4 + r * 3], offset[5 + r * 3]));
            // SetRow fills in the rows one by one, so the matrix's flags are brought up to date
            // once all four are set.
            m_offsetRot.ValidateFlags();
            m_offsetScale = Point3(offset[15], offset[16], offset[17]);
            break;
        }
        default:
            break;
        }
        iload->CloseChunk();
    }
    return res == IO_END ? IO_OK : res;
}

ReferenceTarget* INode::Clone(RemapDir& remap)
{
    return CloneWith(remap, false);
}

INode* INode::CloneSharingObject(RemapDir& remap)
{
    return CloneWith(remap, true);
}

// Copies the plain values but not the root and selection flags, so a copy is neither a root nor
// selected. The object is cloned or shared as asked.
INode* INode::CloneWith(RemapDir& remap, bool shareObject)
{
    auto* copy = new INode();
    copy->m_name = m_name;
    copy->m_offsetPos = m_offsetPos;
    copy->m_offsetRot = m_offsetRot;
    copy->m_offsetScale = m_offsetScale;
    copy->m_wireColor = m_wireColor;
    copy->m_hidden = m_hidden;
    copy->m_frozen = m_frozen;
    copy->m_displayByLayer = m_displayByLayer;
    copy->m_colorByLayer = m_colorByLayer;
    copy->m_userProps = m_userProps;
    if (m_object)
        copy->ReplaceReference(0, shareObject ? m_object : remap.CloneRef(m_object));
    if (m_controller)
        copy->ReplaceReference(1, remap.CloneRef(m_controller));
    // Material and layer are not cloned: the copy refers to the same ones as the original.
    copy->ReplaceReference(2, m_mtl);
    copy->ReplaceReference(3, m_layer);
    BaseClone(this, copy, remap);
    return copy;
}

// The descriptor is made on the first call, and each call returns the same one.
ClassDesc* GetNodeClassDesc()
{
    static HostClassDesc<INode> desc("Node", BASENODE_CLASS_ID, NODE_CLASS_ID);
    return &desc;
}
