/*
 * Wraps one object as a leaf of linked geometry and passes link operations on to it through
 * Wrapped(), with a fixed answer when there is no link target inside. Marks in m_flags steer an
 * update pass: FreeCaches arms the conversion, ConvertToLocalSpace runs it and stores box,
 * direction and frame, and RecursiveClearTempFlags ends the pass. Messages and severing leave
 * marks in the same word, so a second call in the pass does not repeat their work. SeverLink takes
 * the leaf off its nodes and can put a plain object in its place. Save and Load keep the frame and
 * the persistent flags in chunks.
 */
#include "objects/LinkLeaf.h"

#include "objects/KeepAlive.h"
#include "objects/LinkObjectClassDesc.h"
#include "objects/NodeCollector.h"
#include "objects/PolymorphicGeom.h"

#include "link/GetString.h"
#include "link/NodeHelpers.h"
#include "grouping/SortKey.h"

#include "host/DerivedObject.h"
#include "host/Hold.h"
#include "host/ILoad.h"
#include "host/INode.h"
#include "host/ISave.h"
#include "host/Interface.h"
#include "host/RefMessages.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Set by BeginEditParams and cleared together with s_editLeaf. Neither pointer keeps its target
// alive.
IObjParam* LinkLeaf::s_leafIp = nullptr;
LinkLeaf* LinkLeaf::s_editLeaf = nullptr;

namespace {

constexpr unsigned kLinkedGeometryName = 20003;
// Sent to the dependents before the leaf's stack is collapsed; compound
// objects stop it.
constexpr RefMessage kPreCollapseMessage = 0x50004;
// ReplaceInDependents passes over dependents of this class, so they keep their reference to the
// leaf.
const Class_ID kLinkCompositeClassId(0x608b1c8f, 0x2f0b0d2d);

const char* LinkedGeometryName()
{
    const char* name = GetString(kLinkedGeometryName);
    return name != nullptr ? name : "Linked Geometry";
}

// Null for an empty operand or another class. The class ID is compared first, and the cast then
// confirms the C++ type, so callers need only one null test.
PolymorphicGeom* AsPolymorphicGeom(Object* obj)
{
    if (obj == nullptr || obj->ClassID() != POLYMORPHIC_GEOM_CLASS_ID)
        return nullptr;
    return dynamic_cast<PolymorphicGeom*>(obj);
}

// The chunk is closed even when the write fails, which keeps BeginChunk and EndChunk paired; the
// write's result is what the caller gets.
IOResult WriteChunk(ISave* isave, USHORT id, const void* data, ULONG size)
{
    isave->BeginChunk(id);
    const IOResult res = isave->Write(data, size, nullptr);
    isave->EndChunk();
    return res;
}

// Load uses this to turn away NaN and infinite values before they reach the stored frame, box or
// direction.
bool AllFinite(const float* v, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

}  // namespace

LinkLeaf::LinkLeaf() = default;

LinkLeaf::LinkLeaf(Object* obj) : SimpleLeaf(obj) {}

LinkLeaf::~LinkLeaf()
{
    // A leaf deleted while under edit would otherwise leave s_editLeaf dangling. Another leaf's
    // edit is left alone.
    if (s_editLeaf == this) {
        s_editLeaf = nullptr;
        s_leafIp = nullptr;
    }
}

LinkLeaf* LinkLeaf::CreateLinkLeaf(Object* obj)
{
    return obj != nullptr ? new LinkLeaf(obj) : new LinkLeaf();
}

// Looked up anew on each call, so a changed operand is seen at once. Callers must handle null,
// which stands for a leaf with nothing to forward to.
ILinkTarget* LinkLeaf::Wrapped()
{
    return GetBaseLinkTarget(GetOperand());
}

bool LinkLeaf::TransformBy(const Matrix3& tm)
{
    PolymorphicGeom* geom = AsPolymorphicGeom(GetOperand());
    if (geom == nullptr)
        return false;
    geom->TransformBy(tm);
    return true;
}

// Both leaves must wrap a PolymorphicGeom; otherwise the answer is false and neither operand is
// touched.
bool LinkLeaf::MergeWith(LinkLeaf* other, const Matrix3& tm)
{
    if (other == nullptr)
        return false;
    PolymorphicGeom* mine = AsPolymorphicGeom(GetOperand());
    PolymorphicGeom* theirs = AsPolymorphicGeom(other->GetOperand());
    if (mine == nullptr || theirs == nullptr)
        return false;
    return mine->MergeWith(theirs, tm);
}

int LinkLeaf::RecursivePolygonCount(int t, int& faces, int& vertices)
{
    if (Object* obj = GetOperand()) {
        // The counts are taken into zeroed locals and then added, so the running totals survive
        // whatever PolygonCount does to its arguments. With 100 faces so far and 12 in the
        // operand, faces ends at 112.
        int f = 0;
        int v = 0;
        obj->PolygonCount(t, f, v);
        faces += f;
        vertices += v;
    }
    return 1;
}

BOOL LinkLeaf::PolygonCount(TimeValue t, int& numFaces, int& numVerts)
{
    // Unlike RecursivePolygonCount this starts from zero, so an empty leaf reports 0 faces and 0
    // vertices.
    numFaces = 0;
    numVerts = 0;
    if (Object* obj = GetOperand())
        obj->PolygonCount(t, numFaces, numVerts);
    return 1;
}

const char* LinkLeaf::GetObjectName()
{
    Object* obj = GetOperand();
    const char* name = obj != nullptr ? obj->GetObjectName() : nullptr;
    // A null name and an empty one both fall back to the general name, so the result is never
    // null.
    return name != nullptr && name[0] != '\0' ? name : LinkedGeometryName();
}

void LinkLeaf::InitNodeName(CStr& s)
{
    s = LinkedGeometryName();
}

void* LinkLeaf::GetInterface(ULONG id)
{
    // The result travels as void*, so the cast has to pick the ILinkTarget base here: with two
    // base classes its address can differ from that of the leaf, and the caller must cast back to
    // exactly ILinkTarget*.
    if (id == I_LINK_TARGET)
        return static_cast<ILinkTarget*>(this);
    if (id == I_LINK_LEAF)
        return this;
    // The wrapped object is asked first; the base class answers only when the operand is missing
    // or returns null.
    if (id == I_MTL_ID_SET) {
        Object* obj = GetOperand();
        void* answer = obj != nullptr ? obj->GetInterface(id) : nullptr;
        if (answer != nullptr)
            return answer;
    }
    return SimpleLeaf::GetInterface(id);
}

void LinkLeaf::ActivateSubobjSel(int level, void* modes)
{
    if (Object* obj = GetOperand())
        obj->ActivateSubobjSel(level, modes);
}

void LinkLeaf::FreeCaches()
{
    // Arms ConvertToLocalSpace, which returns early as long as this mark is not set.
    m_flags |= kGeometryRenewed;
    SimpleLeaf::FreeCaches();
}

void LinkLeaf::NotifyPreCollapse(INode* node, IDerivedObject*, int)
{
    UnwrapNodeTransformController(node);
    NotifyDependents(FOREVER, PART_ALL, kPreCollapseMessage);
}

// Counts the nodes and xref objects that refer to the leaf directly. Two nodes give true; one node
// plus a modifier stack gives false, because the stack is not counted.
bool LinkLeaf::CanMakeUnique()
{
    int owners = 0;
    for (ReferenceMaker* dep : Dependents()) {
        if (dep == this)
            continue;
        const SClass_ID sid = dep->SuperClassID();
        if (sid == BASENODE_CLASS_ID || sid == XREFOBJ_CLASS_ID)
            ++owners;
    }
    return owners > 1;
}

void LinkLeaf::BeginEditParams(IObjParam* ip, ULONG, Animatable*)
{
    // The headless host shows no panels (the base leaf's are not shown
    // either): the leaf keeps what its panel would act on.
    s_leafIp = ip;
    s_editLeaf = this;
}

void LinkLeaf::EndEditParams(IObjParam*, ULONG, Animatable*)
{
    // The end of an edit on one leaf must not clear the pointers if another leaf has begun its
    // edit in the meantime.
    if (s_editLeaf == this) {
        s_editLeaf = nullptr;
        s_leafIp = nullptr;
    }
}

ReferenceTarget* LinkLeaf::Clone(RemapDir& remap)
{
    auto* copy = new LinkLeaf();
    // The operand is cloned through the remap directory, so an object that is shared within one
    // clone operation stays shared among the copies. An empty leaf gives an empty copy.
    if (Object* obj = GetOperand())
        copy->SetOperand(static_cast<Object*>(remap.CloneRef(obj)));
    copy->CopyBaseData(*this);
    copy->m_flags = m_flags;
    copy->m_box = m_box;
    copy->m_dir = m_dir;
    copy->m_tm = m_tm;
    // Called when the copy already holds its operand, flags and frame.
    BaseClone(this, copy, remap);
    return copy;
}

IOResult LinkLeaf::Save(ISave* isave)
{
    // The base leaf's block goes into a chunk of its own: its loader reads
    // every chunk of the level it is given.
    isave->BeginChunk(kBaseLeafChunk);
    IOResult res = SimpleLeaf::Save(isave);
    isave->EndChunk();
    if (res != IO_OK)
        return res;

    const std::uint32_t version = kVersion;
    if ((res = WriteChunk(isave, kVersionChunk, &version, sizeof(version))) != IO_OK)
        return res;
    // The four rows are laid out one after another as x, y, z: 12 floats or 48 bytes, followed by
    // 4 bytes of identity flags, 52 in all. Load accepts no other length.
    float tm[13];
    for (int r = 0; r < 4; ++r) {
        const Point3 row = m_tm.GetRow(r);
        tm[r * 3 + 0] = row.x;
        tm[r * 3 + 1] = row.y;
        tm[r * 3 + 2] = row.z;
    }
    const std::uint32_t tmFlags = m_tm.GetIdentFlags();
    unsigned char tmBytes[52];
    std::memcpy(tmBytes, tm, 48);
    std::memcpy(tmBytes + 48, &tmFlags, 4);
    if ((res = WriteChunk(isave, kTMChunk, tmBytes, sizeof(tmBytes))) != IO_OK)
        return res;
    // Marks of the running pass mean nothing in a file. A word of 0x10003 is written as 0x10000.
    const std::uint32_t flags = m_flags & ~kPassMarks;
    if ((res = WriteChunk(isave, kFlagsChunk, &flags, sizeof(flags))) != IO_OK)
        return res;
    const float box[6] = {m_box.Min().x, m_box.Min().y, m_box.Min().z, m_box.Max().x, m_box.Max().y, m_box.Max().z};
    if ((res = WriteChunk(isave, kBoxChunk, box, sizeof(box))) != IO_OK)
        return res;
    const float dir[3] = {m_dir.x, m_dir.y, m_dir.z};
    return WriteChunk(isave, kDirectionChunk, dir, sizeof(dir));
}

// Chunks are accepted in any order, unknown ones are skipped, and a member whose chunk is absent
// keeps its present value. A wrong length or a non-finite number ends the load with IO_ERROR; what
// earlier chunks have set by then stays set.
IOResult LinkLeaf::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        IOResult r = IO_OK;
        const ULONG length = iload->CurChunkLength();
        switch (iload->CurChunkID()) {
        case kBaseLeafChunk:
            // The base loader consumes chunks until its level ends. Inside this chunk it meets
            // just its own data; at the outer level it would swallow the chunks below.
            r = SimpleLeaf::Load(iload);
            break;
        case kVersionChunk: {
            std::uint32_t version = 0;
            r = length == sizeof(version) ? iload->Read(&version, sizeof(version), nullptr) : IO_ERROR;
            break;
        }
        case kTMChunk: {
            unsigned char bytes[52];
            r = length == sizeof(bytes) ? iload->Read(bytes, sizeof(bytes), nullptr) : IO_ERROR;
            float v[12];
            std::uint32_t tmFlags = 0;
            std::memcpy(v, bytes, 48);
            std::memcpy(&tmFlags, bytes + 48, 4);
            if (r == IO_OK && !AllFinite(v, 12))
                r = IO_ERROR;
            if (r == IO_OK) {
                for (int row = 0; row < 4; ++row)
                    m_tm.SetRow(row, Point3(v[row * 3], v[row * 3 + 1], v[row * 3 + 2]));
                // The saved identity flags are a hint only; the numbers decide.
                m_tm.ValidateFlags();
            }
            break;
        }
        case kFlagsChunk: {
            std::uint32_t flags = 0;
            r = length == sizeof(flags) ? iload->Read(&flags, sizeof(flags), nullptr) : IO_ERROR;
            if (r == IO_OK)
                m_flags = flags;
            break;
        }
        case kBoxChunk: {
            float v[6];
            r = length == sizeof(v) ? iload->Read(v, sizeof(v), nullptr) : IO_ERROR;
            if (r == IO_OK && !AllFinite(v, 6))
                r = IO_ERROR;
            if (r == IO_OK) {
                // The box starts out empty and is filled only if each minimum is at or below its
                // maximum. A box saved empty therefore loads as empty instead of inverted.
                m_box.Init();
                if (v[0] <= v[3] && v[1] <= v[4] && v[2] <= v[5])
                    m_box = Box3(Point3(v[0], v[1], v[2]), Point3(v[3], v[4], v[5]));
            }
            break;
        }
        case kDirectionChunk: {
            float v[3];
            r = length == sizeof(v) ? iload->Read(v, sizeof(v), nullptr) : IO_ERROR;
            if (r == IO_OK && !AllFinite(v, 3))
                r = IO_ERROR;
            if (r == IO_OK)
                m_dir = Point3(v[0], v[1], v[2]);
            break;
        }
        default:
            break;
        }
        // Closed before the error test, so that a failing chunk is not left open for the caller.
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    // Clears marks that came with the file as well as those the leaf had before, including
    // kGeometryRenewed: after loading, conversion waits until FreeCaches or SetFlags sets that
    // mark.
    m_flags &= ~kPassMarks;
    // IO_END is the normal way out of the loop; any other code is a real failure.
    return res == IO_END ? IO_OK : res;
}

int LinkLeaf::CollectNodes(INodeTab& out, INodeTab* parents, INodeTab* collected)
{
    // With a collected table, or a parent table that is empty, nothing is appended, yet the leaf
    // still counts as collected.
    if (collected != nullptr || (parents != nullptr && parents->Count() == 0)) {
        m_nodesCollected = true;
        return out.Count();
    }
    NodeCollector collector(this, NodeCollector::kLinkNodes);
    collector.SetParents(parents);
    AppendUniqueNodes(out, collector.Collect());
    m_nodesCollected = true;
    // The size of the whole table, including nodes that were in it before the call.
    return out.Count();
}

// Returns false only when this call ran the wrapped conversion. As an example, a new leaf has
// flags 0x2; the first call stores the results and leaves 0x10003. A second call in the pass hands
// out the stored values and returns true. RecursiveClearTempFlags leaves 0x10000, FreeCaches makes
// it 0x10002, and the next conversion then tells the wrapped object that it has been converted
// before.
bool LinkLeaf::ConvertToLocalSpace(Matrix3& tm, Box3& box, Point3& dir, bool reload, bool)
{
    // Geometry not renewed since the last pass: the caller's tm, box and dir stay as they were.
    if ((m_flags & kGeometryRenewed) == 0)
        return true;
    ILinkTarget* wrapped = Wrapped();
    if (wrapped != nullptr && (m_flags & kConvertedThisPass) == 0) {
        wrapped->ConvertToLocalSpace(tm, box, dir, reload, (m_flags & kConvertedOnce) != 0);
        m_box = box;
        m_dir = dir;
        m_tm = tm;
        m_flags |= kConvertedThisPass | kConvertedOnce;
        return false;
    }
    box = m_box;
    dir = m_dir;
    // On a reload the caller's own frame is kept; box and direction are replaced in either case.
    if (!reload)
        tm = m_tm;
    return true;
}

// A leaf without a link target inside vetoes pruning.
void LinkLeaf::Prune(bool& prunable)
{
    if (ILinkTarget* wrapped = Wrapped())
        wrapped->Prune(prunable);
    else
        prunable = false;
}

void LinkLeaf::RecursiveClearTempFlags()
{
    // Clears the low 16 bits, among them kSevered and kVisitedByMessage, which lets the next pass
    // convert, sever and send messages again. The high bits stay.
    m_flags &= ~kPassMarks;
    if (ILinkTarget* wrapped = Wrapped())
        wrapped->RecursiveClearTempFlags();
}

void LinkLeaf::ReplaceOnNode(INode* node, Object* replacement)
{
    // Three cases: the node holds the leaf directly, the leaf lies under a chain of modifiers, or
    // it is found elsewhere and the replacement goes through its dependents.
    Object* top = node->GetObjectRef();
    if (top == this) {
        node->SetObjectRef(replacement);
        return;
    }
    // Modifiers above the leaf: the lowest derived object of the chain takes
    // the replacement in the leaf's place.
    IDerivedObject* lowest = nullptr;
    for (Object* obj = top; obj != nullptr;) {
        auto* derived = dynamic_cast<IDerivedObject*>(obj);
        if (derived == nullptr)
            break;
        lowest = derived;
        obj = derived->GetObjRef();
    }
    if (lowest != nullptr && lowest->GetObjRef() == this) {
        lowest->ReferenceObject(replacement);
        return;
    }
    ReplaceInDependents(replacement);
}

void LinkLeaf::ReplaceInDependents(Object* replacement)
{
    for (ReferenceMaker* dep : Dependents()) {
        if (dep == this || dep->ClassID() == kLinkCompositeClassId)
            continue;
        // One dependent may refer to the leaf through several reference slots, and each of them is
        // replaced.
        for (int index : dep->ReferenceIndicesOf(this))
            dep->ReplaceReference(index, replacement);
    }
}

bool LinkLeaf::SeverLink(Interface* ip, DWORD flags, Object*& replacement)
{
    // Gone when the node handling let go of the leaf's last reference; the
    // answer is kept outside it.
    bool answer = false;
    {
        KeepAlive keep(this);
        answer = Sever(ip, flags, replacement);
    }
    return answer;
}

bool LinkLeaf::Sever(Interface* ip, DWORD flags, Object*& replacement)
{
    Object* plain = nullptr;
    bool answer = false;
    bool gave = false;
    if ((flags & (kSeverReplaceOnLinkNodes | kSeverReplaceOnOtherNodes | kSeverGiveReplacement)) != 0) {
        if (ILinkTarget* wrapped = Wrapped()) {
            // Only kSeverGiveReplacement is passed down: the wrapped object supplies the plain
            // object, while the nodes are handled here.
            answer = wrapped->SeverLink(ip, kSeverGiveReplacement, plain);
            gave = true;
        }
    }
    // The node work is done once per pass. A later call returns the answer just obtained, or the
    // stored one if the wrapped object was not asked.
    if ((m_flags & kSevered) != 0)
        return gave ? answer : m_severAnswer;

    INodeTab doomed;
    if ((flags & 0x700) != 0 || (flags & 0x70000) != 0) {
        const int mode = ((flags & 0x700) != 0 ? NodeCollector::kLinkNodes : 0) |
                         ((flags & 0x70000) != 0 ? NodeCollector::kOtherNodes : 0);
        NodeCollector collector(this, mode);
        const INodeTab nodes = collector.Collect();
        // Each node is judged by the link flags or by the other flags, depending on its kind.
        // Removal wins over keeping and replacing, which can both apply to one node.
        for (int i = nodes.Count() - 1; i >= 0; --i) {
            INode* node = nodes[i];
            const bool link = SortKey::IsLinkNode(node);
            const bool remove = link ? (flags & kSeverDeleteLinkNodes) != 0 : (flags & kSeverDeleteOtherNodes) != 0;
            const bool keep = link ? (flags & kSeverKeepLinkNodes) != 0 : (flags & kSeverKeepOtherNodes) != 0;
            const bool replace =
                link ? (flags & kSeverReplaceOnLinkNodes) != 0 : (flags & kSeverReplaceOnOtherNodes) != 0;
            if (remove) {
                // Nodes without a parent are left out, and a node is listed at most once.
                if (node->GetParentNode() != nullptr && !ContainsNode(doomed, node))
                    doomed.Append(1, &node);
                continue;
            }
            if (keep)
                UnwrapNodeTransformController(node);
            // Without a plain object the node keeps the leaf, even if replacement was requested.
            if (plain != nullptr && replace)
                ReplaceOnNode(node, plain);
        }
    }
    // Mark and answer are stored before any node is deleted, so a call that comes back to the leaf
    // during the deletion finds the node work done.
    m_flags |= kSevered;
    m_severAnswer = answer;
    // The caller's pointer is written only on request; otherwise it keeps its value.
    if ((flags & kSeverGiveReplacement) != 0)
        replacement = plain;
    // Deletion is put off until the loop is over, so no node disappears while the collected table
    // is still being walked.
    if (doomed.Count() > 0) {
        Interface* core = ip != nullptr ? ip : GetCOREInterface();
        core->DeleteNodes(doomed, true, false);
    }
    return answer;
}

// This and the Append methods below return false when there is nothing to forward to, and then
// leave their output arguments untouched.
bool LinkLeaf::AppendUniqueId(const CStr& id)
{
    ILinkTarget* wrapped = Wrapped();
    return wrapped != nullptr && wrapped->AppendUniqueId(id);
}

Tab<const CStr*> LinkLeaf::GetUniqueIdTab()
{
    ILinkTarget* wrapped = Wrapped();
    return wrapped != nullptr ? wrapped->GetUniqueIdTab() : Tab<const CStr*>();
}

bool LinkLeaf::AppendMesh(TriObject* mesh, bool& copied)
{
    ILinkTarget* wrapped = Wrapped();
    return wrapped != nullptr && wrapped->AppendMesh(mesh, copied);
}

bool LinkLeaf::AppendShape(ShapeObject* shape, Point3& dir, bool& copied)
{
    ILinkTarget* wrapped = Wrapped();
    return wrapped != nullptr && wrapped->AppendShape(shape, dir, copied);
}

bool LinkLeaf::AppendObject(Object* obj, bool& copied)
{
    ILinkTarget* wrapped = Wrapped();
    return wrapped != nullptr && wrapped->AppendObject(obj, copied);
}

void LinkLeaf::GeometryPostProcess(unsigned int flags, float weldThreshold, float smoothAngle, float autoEdgeAngle)
{
    if (ILinkTarget* wrapped = Wrapped())
        wrapped->GeometryPostProcess(flags, weldThreshold, smoothAngle, autoEdgeAngle);
}

// The mark is set before forwarding, so a message that comes round to this leaf again stops here
// with true. It does not record which message was sent: a different one is also stopped until the
// mark is cleared. An empty leaf returns false and stays unmarked.
bool LinkLeaf::SendRecursiveMessage(int msg, LinkTargetMsgData* data)
{
    if ((m_flags & kVisitedByMessage) != 0)
        return true;
    ILinkTarget* wrapped = Wrapped();
    if (wrapped == nullptr)
        return false;
    m_flags |= kVisitedByMessage;
    return wrapped->SendRecursiveMessage(msg, data);
}

namespace {

void* CreateLinkLeafObject()
{
    // The pointer leaves as void*, so it is first converted to the Animatable base, the type to
    // which it can be cast back.
    return static_cast<Animatable*>(new LinkLeaf());
}

}  // namespace

// The descriptor is built on the first call and lives until the program ends; callers must not
// delete it. The shape descriptor differs from it only in the super class.
ClassDesc* GetGeomLinkLeafClassDesc()
{
    static LinkObjectClassDesc desc("LinkLeaf", GEOMOBJECT_CLASS_ID, LINK_LEAF_CLASS_ID, CreateLinkLeafObject);
    return &desc;
}

ClassDesc* GetShapeLinkLeafClassDesc()
{
    static LinkObjectClassDesc desc("LinkLeaf", SHAPE_CLASS_ID, LINK_LEAF_CLASS_ID, CreateLinkLeafObject);
    return &desc;
}
