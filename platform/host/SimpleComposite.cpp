/*
 * Builds one object out of component slots. Each slot pairs the slot's own data in m_slots (name,
 * three matrices, flags) with references held in rows beside it: row 0 the object, row 1 an
 * optional transform controller, all sharing m_count. Meshes, curves, bounds and ray hits come
 * from walking the slots in order and carrying each component's result through
 * ComponentToComposite; the combined mesh is kept until InvalidateCache drops it. Changes to the
 * set of slots run inside LockComponents and UnlockComponents, so dependents get one message, and
 * inside a pair of hold records, so undo can put the slot data back around the references.
 */
#include "host/SimpleComposite.h"

#include "host/BezierShape.h"
#include "host/BracketRestore.h"
#include "host/Control.h"
#include "host/Hold.h"
#include "host/ILoad.h"
#include "host/INode.h"
#include "host/ISave.h"
#include "host/Interface.h"
#include "host/LinearShape.h"
#include "host/ObjectDisplay.h"
#include "host/PolyShape.h"
#include "host/SplineShape.h"
#include "host/TriObject.h"

#include <cstdint>

namespace {

// These ids are part of the saved scene, so changing one makes Load pass over the data of existing
// files. They also have to stay apart from kShapeRenderChunk, because the base class block sits at
// the same chunk level.
constexpr USHORT kSlotCountChunk = 0x2C00;  // int32
constexpr USHORT kSlotChunk = 0x2C01;       // holds the three below
constexpr USHORT kSlotFlagsChunk = 0x2C02;  // int32 valid, hidden, selected, sub-material
constexpr USHORT kSlotTMsChunk = 0x2C03;    // three Matrix3: tm, object offset, pivot
constexpr USHORT kSlotNameChunk = 0x2C04;   // the name as text

// Upper bound of slots a scene may claim; far above any real compound, low
// enough that a broken count cannot ask for gigabytes.
constexpr std::int32_t kMaxSlots = 1 << 20;

// Written to the file as it stands: four int32, 16 bytes. Load accepts the chunk only at exactly
// this size, so a new field here would turn existing files into IO_ERROR.
struct SavedFlags {
    std::int32_t valid;
    std::int32_t hidden;
    std::int32_t selected;
    std::int32_t subMtl;
};

// Either answer is enough to count as a shape; null is not a shape.
bool IsShape(Object* o)
{
    return o && (o->IsShapeObject() || o->SuperClassID() == SHAPE_CLASS_ID);
}

}  // namespace

template class RefArrayRow<Object>;
template class RefArrayRow<Control>;

// ---- finders

namespace {

// Tells whether the search upwards may go on through this dependent: a modifier stack, or an
// object whose component interface says it is a leaf. Anything that is not an Object ends that
// path.
bool PassesThrough(ReferenceMaker* m)
{
    auto* o = dynamic_cast<Object*>(m);
    if (!o)
        return false;
    if (o->SuperClassID() == GEN_DERIVOB_CLASS_ID)
        return true;
    // The pointer arrives as void*, so this cast is right only because GetInterface converts to
    // IComponent* before returning it.
    auto* comp = static_cast<IComponent*>(o->GetInterface(I_COMPONENT));
    return comp && comp->IsLeaf();
}

// Searches the dependents depth first and returns the first node found, or null.
INode* FindNode(ReferenceTarget* from, int depth)
{
    // Chains of stacks and leaves are short; the bound only guards against
    // a reference loop.
    if (!from || depth > 64)
        return nullptr;
    for (ReferenceMaker* m : from->Dependents()) {
        // A node can depend on an object for other reasons than showing it, so its object
        // reference has to be this very object.
        if (auto* node = dynamic_cast<INode*>(m); node && node->GetObjectRef() == from)
            return node;
        if (PassesThrough(m))
            if (INode* n = FindNode(static_cast<ReferenceTarget*>(static_cast<Object*>(m)), depth + 1))
                return n;
    }
    return nullptr;
}

// Carries tm from the space of `from` up to the world of the first node reached. Points are row
// vectors, so each step up multiplies on the right. tm is changed only on success, so a path that
// leads nowhere leaves it intact for the next dependent.
bool Ambient(TimeValue t, ReferenceTarget* from, Matrix3& tm, int depth)
{
    if (!from || depth > 64)
        return false;
    for (ReferenceMaker* m : from->Dependents()) {
        if (auto* node = dynamic_cast<INode*>(m); node && node->GetObjectRef() == from) {
            tm = tm * node->GetObjectTM(t);
            return true;
        }
        // Stacks and leaves add no transform of their own, so tm goes up as it is. The continue
        // also keeps such a dependent out of the composite branch below.
        if (PassesThrough(m)) {
            if (Ambient(t, static_cast<Object*>(m), tm, depth + 1))
                return true;
            continue;
        }
        if (auto* c = dynamic_cast<SimpleComposite*>(m)) {
            for (int i = 0; i < c->NumComponents(); ++i) {
                // One object may fill several slots; the first slot whose path reaches a node
                // decides the transform.
                if (c->GetComponentObject(i) != from)
                    continue;
                // Works on a copy, since this composite may turn out not to be shown by a node.
                Matrix3 up = tm * c->ComponentToComposite(t, i);
                if (Ambient(t, c, up, depth + 1)) {
                    tm = up;
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace

INode* FindNodeShowingObject(Object* obj)
{
    return FindNode(obj, 0);
}

// On success tm leads from the object's space to the world; on failure it is identity and the
// answer is false.
bool GetAmbientTransform(TimeValue t, Object* obj, Matrix3& tm)
{
    tm.IdentityMatrix();
    Matrix3 acc(true);
    if (!Ambient(t, obj, acc, 0))
        return false;
    tm = acc;
    return true;
}

// ---- iterator

void SimpleCompositeIterator::SkipInvalid()
{
    // Removed slots stay in the array as holes, so First and Next both end here: the index comes
    // to rest on a valid component or at the slot count, which IsDone reads as the end.
    while (m_index < m_composite->NumComponents() && !m_composite->IsValidIndex(m_index))
        ++m_index;
}

void SimpleCompositeIterator::First()
{
    m_index = 0;
    SkipInvalid();
}

void SimpleCompositeIterator::Next()
{
    ++m_index;
    SkipInvalid();
}

bool SimpleCompositeIterator::IsDone()
{
    return m_index >= m_composite->NumComponents();
}

Object* SimpleCompositeIterator::GetComponentObject()
{
    return m_composite->GetComponentObject(m_index);
}

Control* SimpleCompositeIterator::GetComponentControl()
{
    return m_composite->GetComponentControl(m_index);
}

CStr SimpleCompositeIterator::GetComponentName()
{
    return m_composite->GetComponentName(m_index);
}

bool SimpleCompositeIterator::Hidden()
{
    return m_composite->IsComponentHidden(m_index);
}

bool SimpleCompositeIterator::Selected()
{
    return m_composite->IsComponentSelected(m_index);
}

// ---- composite

// The host undoes the references of a component change; this puts back the
// slots' own data around them (see DerivedObject's stack record).
class SlotsRestore : public BracketRestore {
public:
    // Copies the slots as they are at this moment: the record made with start set holds the state
    // before the change, the one made without it the state after.
    SlotsRestore(SimpleComposite* c, bool start) : BracketRestore(start), m_c(c), m_slots(c->m_slots), m_count(c->m_count) {}
    int Size() override { return static_cast<int>(sizeof(*this) + m_slots.size() * sizeof(m_slots[0])); }

private:
    void Apply() override
    {
        // Derived arrays only grow; the slot count may shrink back.
        m_c->m_slots = m_slots;
        // The count goes back together with the slots, because Slot checks an index against
        // m_count and then reads m_slots without a further check.
        m_c->m_count = m_count;
        m_c->InvalidateCache();
    }
    SimpleComposite* m_c;
    std::vector<SimpleComposite::Component> m_slots;
    int m_count;
};

// Records only while a hold is open and neither suspended nor restoring; a restore that recorded
// its own changes would add to the hold it is playing back.
void SimpleComposite::HoldSlots(bool start)
{
    if (theHold.Holding() && !theHold.IsSuspended() && !theHold.Restoring())
        theHold.Put(new SlotsRestore(this, start));
}

// The same for a change of one slot (and of the count): components come and
// go one at a time in large numbers, and a copy of every slot for each would
// grow with the square of their number.
class SlotRestore : public BracketRestore {
public:
    // The index may lie one past the end: when Add starts on a composite of 3 slots, index and
    // size are both 3 and no slot is copied. The closing record then sees size 4 and copies slot
    // 3.
    SlotRestore(SimpleComposite* c, int index, bool start)
        : BracketRestore(start), m_c(c), m_index(static_cast<std::size_t>(index)), m_size(c->m_slots.size()),
          m_count(c->m_count)
    {
        if (m_index < m_size)
            m_slot = c->m_slots[m_index];
    }
    int Size() override { return static_cast<int>(sizeof(*this)); }

private:
    void Apply() override
    {
        // The size comes first, as it may cut off or create the very slot written next. In the
        // case of adding slot 3, the opening record shrinks the array to 3 and writes no slot; the
        // closing one grows it to 4 and fills slot 3.
        m_c->m_slots.resize(m_size);
        if (m_index < m_size)
            m_c->m_slots[m_index] = m_slot;
        m_c->m_count = m_count;
        m_c->InvalidateCache();
    }
    SimpleComposite* m_c;
    std::size_t m_index;
    std::size_t m_size;
    int m_count;
    SimpleComposite::Component m_slot;
};

void SimpleComposite::HoldSlot(int index, bool start)
{
    if (theHold.Holding() && !theHold.IsSuspended() && !theHold.Restoring())
        theHold.Put(new SlotRestore(this, index, start));
}

// The edit session is static, shared by all composites, with at most one object being edited.
IObjParam* SimpleComposite::s_ip = nullptr;
SimpleComposite* SimpleComposite::s_editObject = nullptr;
HWND SimpleComposite::s_hPanel = nullptr;
HWND SimpleComposite::s_hPanel2 = nullptr;

SimpleComposite::SimpleComposite() = default;
SimpleComposite::~SimpleComposite()
{
    // The static pointer must not outlive the object it points to.
    if (s_editObject == this)
        s_editObject = nullptr;
}

void SimpleComposite::BeginEditParams(IObjParam* ip, ULONG, Animatable*)
{
    s_ip = ip;
    s_editObject = this;
}

void SimpleComposite::EndEditParams(IObjParam*, ULONG, Animatable*)
{
    // If another object has begun its session before this one ends, the session is no longer ours
    // and stays untouched.
    if (s_editObject == this) {
        s_editObject = nullptr;
        s_ip = nullptr;
    }
}

// Null for an index out of range, but not for a removed slot; that is what IsValidIndex tests. The
// pointer goes stale as soon as m_slots is resized, so don't hold it across an Add.
SimpleComposite::Component* SimpleComposite::Slot(int i)
{
    return i >= 0 && i < m_count ? &m_slots[static_cast<std::size_t>(i)] : nullptr;
}

// A component needs both halves, the slot's valid flag and an object in row 0. The callers that
// use m_objects.Item(i) without a null check rely on this.
bool SimpleComposite::IsValidIndex(int i)
{
    const Component* c = Slot(i);
    return c && c->valid && m_objects.Item(i);
}

Object* SimpleComposite::GetComponentObject(int i)
{
    return IsValidIndex(i) ? m_objects.Item(i) : nullptr;
}

Control* SimpleComposite::GetComponentControl(int i)
{
    return IsValidIndex(i) ? m_controls.Item(i) : nullptr;
}

CStr SimpleComposite::GetComponentName(int i)
{
    const Component* c = Slot(i);
    return c ? c->name : CStr();
}

bool SimpleComposite::IsComponentHidden(int i)
{
    const Component* c = Slot(i);
    return c && c->hidden;
}

// -1 means that the component's faces keep their own material ids; it is also the answer for an
// index out of range.
int SimpleComposite::GetComponentSubMtl(int i)
{
    const Component* c = Slot(i);
    return c ? c->subMtl : -1;
}

bool SimpleComposite::SetComponentSubMtl(int i, int slot)
{
    Component* c = Slot(i);
    // The slot number ends up as a face's MtlID in BuildMesh, hence the upper bound of 0xFFFF.
    // Load holds saved values to the same range.
    if (!c || slot < -1 || slot > 0xFFFF)
        return false;
    c->subMtl = slot;
    InvalidateCache();
    return true;
}

void SimpleComposite::SetComponentName(int i, const CStr& name)
{
    if (Component* c = Slot(i))
        c->name = name;
}

void SimpleComposite::SetComponentHidden(int i, bool hidden)
{
    if (Component* c = Slot(i)) {
        c->hidden = hidden;
        InvalidateCache();
    }
}

// Selection has no part in the combined mesh, so the cache stays.
void SimpleComposite::SetComponentSelected(int i, bool selected)
{
    if (Component* c = Slot(i))
        c->selected = selected;
}

bool SimpleComposite::IsComponentSelected(int i)
{
    const Component* c = Slot(i);
    return c && c->selected;
}

// The controller, when there is one, wins over the matrix stored in the slot, which serves
// components without a controller. An index out of range gives identity.
Matrix3 SimpleComposite::GetComponentTM(TimeValue t, int i)
{
    const Component* c = Slot(i);
    if (!c)
        return Matrix3(true);
    if (Control* ctrl = m_controls.Item(i)) {
        Matrix3 tm(true);
        Interval valid = FOREVER;
        ctrl->GetValue(t, &tm, valid, CTRL_ABSOLUTE);
        return tm;
    }
    return c->tm;
}

void SimpleComposite::SetComponentTM(TimeValue t, int i, const Matrix3& tm)
{
    Component* c = Slot(i);
    if (!c)
        return;
    // Stored in the slot as well as in the controller, so the slot still has a transform if the
    // controller goes away.
    c->tm = tm;
    if (Control* ctrl = m_controls.Item(i)) {
        Matrix3 v = tm;
        ctrl->SetValue(t, &v, 1, CTRL_ABSOLUTE);
    }
    InvalidateCache();
}

Matrix3 SimpleComposite::GetComponentObjOffset(int i)
{
    const Component* c = Slot(i);
    return c ? c->objOffset : Matrix3(true);
}

Matrix3 SimpleComposite::GetComponentPivot(int i)
{
    const Component* c = Slot(i);
    return c ? c->pivot : Matrix3(true);
}

// Row vectors take the factors from left to right: object offset, then pivot, then the component's
// transform. With an offset of 1 along x, an identity pivot and a transform that scales by 2, the
// object's origin lands at 2; in the reverse order it would land at 1.
Matrix3 SimpleComposite::ComponentToComposite(TimeValue t, int i)
{
    return GetComponentObjOffset(i) * GetComponentPivot(i) * GetComponentTM(t, i);
}

void SimpleComposite::UnlockComponents()
{
    // Locks nest, and only the outermost unlock sends the message, and only if something changed.
    // A Remove inside ExtractOperands takes the count from 1 to 2 and back to 1 in silence; the
    // final unlock to 0 notifies once. The flag is cleared first, so a change made in answer to
    // the message is noted afresh.
    if (m_lock > 0 && --m_lock == 0 && m_changedWhileLocked) {
        m_changedWhileLocked = false;
        NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    }
}

// Drops the combined mesh; under a lock it also notes that a message is due at the unlock. It
// sends none itself.
void SimpleComposite::InvalidateCache()
{
    m_mesh.reset();
    if (m_lock > 0)
        m_changedWhileLocked = true;
}

void SimpleComposite::DisposeTemporary()
{
    m_mesh.reset();
}

// Maps a row number to its array. Unknown rows give null, which the callers here test for.
IRefArrayRow* SimpleComposite::RefRow(int row)
{
    if (row == 0)
        return &m_objects;
    if (row == 1)
        return &m_controls;
    return nullptr;
}

// Only grows, never shrinks; new slots start as default components, not valid until filled in.
void SimpleComposite::EnlargeAndInitializeArrays(int newCount)
{
    if (newCount <= m_count)
        return;
    m_slots.resize(static_cast<std::size_t>(newCount));
    m_count = newCount;
    // A row may already be longer than the slots, since undoing an add shrinks m_slots but not the
    // rows; such a row is left alone.
    for (int r = 0; r < NumRefRows(); ++r)
        if (IRefArrayRow* row = RefRow(r); row && row->Count() < newCount)
            row->SetCount(newCount);
}

// Appends a component and returns its index, or -1 for a null object or the composite itself,
// which would make a reference loop. Holes left by Remove are not filled again, so existing
// indices keep their meaning.
int SimpleComposite::Add(Object* obj, const CStr& name, const Matrix3& tm, const Matrix3& objOffset,
                         const Matrix3& pivot, Control* ctrl)
{
    if (!obj || obj == this)
        return -1;
    const int index = m_count;
    LockComponents();
    // Taken before the arrays grow, so that the record holds the old size. The reference changes
    // fall between this record and the closing one.
    HoldSlot(index, true);
    EnlargeAndInitializeArrays(index + 1);
    Component& c = m_slots[static_cast<std::size_t>(index)];
    c = Component();
    c.name = name;
    c.tm = tm;
    c.objOffset = objOffset;
    c.pivot = pivot;
    c.valid = true;
    ReplaceReference(RefIndex(index, 0), obj);
    if (ctrl)
        ReplaceReference(RefIndex(index, 1), ctrl);
    HoldSlot(index, false);
    InvalidateCache();
    UnlockComponents();
    return index;
}

// Takes the object from a scene node and keeps it in place. tm is the composite's own transform to
// the world. The object is shared with the node, not cloned.
int SimpleComposite::Add(TimeValue t, INode* node, Matrix3& tm, bool deleteNode)
{
    Object* obj = node ? node->GetObjectRef() : nullptr;
    if (!obj || obj == this)
        return -1;
    // World placement made relative to the composite: with the node at x = 10 and the composite at
    // x = 4, the component sits at x = 6.
    const Matrix3 local = node->GetObjectTM(t) * Inverse(tm);
    auto* ctrl = new MatrixController();
    Matrix3 v = local;
    ctrl->SetValue(t, &v, 1, CTRL_ABSOLUTE);
    const int index = Add(obj, CStr(node->GetName()), local, Matrix3(true), Matrix3(true), ctrl);
    // The node goes only once the composite holds its own reference to the object.
    if (index >= 0 && deleteNode)
        if (Interface* ip = GetCOREInterface())
            ip->DeleteNode(node, FALSE);
    return index;
}

// Wraps Add in a hold of its own, so attaching is one undo step; if nothing was added the hold is
// cancelled and leaves no empty step.
int SimpleComposite::AttachObject(TimeValue t, INode* node, Matrix3& tm, bool deleteNode)
{
    theHold.Begin();
    const int index = Add(t, node, tm, deleteNode);
    if (index >= 0)
        theHold.Accept("Attach");
    else
        theHold.Cancel();
    return index;
}

// Empties the slot but leaves it in place: m_count and the indices of the other components don't
// change, so a loop over slots may remove as it goes. The iterator stays on the emptied slot until
// Next.
void SimpleComposite::Remove(ComponentIterator& it)
{
    const int i = it.Index();
    Component* c = Slot(i);
    if (!c || !c->valid)
        return;
    LockComponents();
    HoldSlot(i, true);
    for (int r = 0; r < NumRefRows(); ++r)
        if (GetReference(RefIndex(i, r)))
            DeleteReference(RefIndex(i, r));
    // A default slot is not valid, so the walks over components pass it by from here on.
    m_slots[static_cast<std::size_t>(i)] = Component();
    HoldSlot(i, false);
    InvalidateCache();
    UnlockComponents();
}

// Makes a scene node of each selected component and returns how many were made. The component is
// then hidden or removed. Without copy the new node shares the component's object; without a node
// to start from, the composite's space is taken as the world.
int SimpleComposite::ExtractOperands(TimeValue t, INode* node, bool copy, bool hideOriginal)
{
    Interface* ip = GetCOREInterface();
    if (!ip)
        return 0;
    const Matrix3 nodeTM = node ? node->GetObjectTM(t) : Matrix3(true);
    int made = 0;
    LockComponents();
    HoldSlots(true);
    for (int i = 0; i < m_count; ++i) {
        if (!IsValidIndex(i) || !IsComponentSelected(i))
            continue;
        Object* obj = m_objects.Item(i);
        if (copy) {
            RemapDir remap;
            obj = dynamic_cast<Object*>(remap.CloneRef(obj));
            if (!obj)
                continue;
        }
        INode* n = ip->CreateObjectNode(obj, GetComponentName(i).data());
        if (!n)
            continue;
        // Has to come before Remove, which resets the slot's matrices and drops its controller.
        n->SetNodeTM(t, ComponentToComposite(t, i) * nodeTM);
        ++made;
        if (hideOriginal) {
            SetComponentHidden(i, true);
        } else {
            // Remove takes an iterator, so one is walked to slot i; i is valid, so the walk stops
            // there.
            SimpleCompositeIterator it(this);
            while (!it.IsDone() && it.Index() != i)
                it.Next();
            if (!it.IsDone())
                Remove(it);
        }
    }
    HoldSlots(false);
    UnlockComponents();
    return made;
}

// Duplicates the selected components in place and moves the selection to the copies; returns how
// many were made.
int SimpleComposite::CloneSelSubComponents(TimeValue t)
{
    // Fixed before the loop, because the copies are appended and selected: a loop up to the live
    // m_count would reach them and go on copying without end.
    const int count = m_count;
    int copied = 0;
    LockComponents();
    HoldSlots(true);
    for (int i = 0; i < count; ++i) {
        if (!IsValidIndex(i) || !IsComponentSelected(i))
            continue;
        RemapDir remap;
        auto* obj = dynamic_cast<Object*>(remap.CloneRef(m_objects.Item(i)));
        Control* ctrl = m_controls.Item(i);
        auto* ctrlCopy = ctrl ? dynamic_cast<Control*>(remap.CloneRef(ctrl)) : nullptr;
        // A copy, not a reference: Add resizes m_slots, which may move its elements.
        const Component c = m_slots[static_cast<std::size_t>(i)];
        const int index = Add(obj, c.name, GetComponentTM(t, i), c.objOffset, c.pivot, ctrlCopy);
        if (index < 0)
            continue;
        // Add has no parameters for these two. Writing them straight into the slot is enough, as
        // Add has just dropped the mesh and the message is still pending under the lock.
        m_slots[static_cast<std::size_t>(index)].hidden = c.hidden;
        m_slots[static_cast<std::size_t>(index)].subMtl = c.subMtl;
        SetComponentSelected(i, false);
        SetComponentSelected(index, true);
        ++copied;
    }
    HoldSlots(false);
    UnlockComponents();
    return copied;
}

// The answer follows the contents, so it can change when a component is added or removed.
SClass_ID SimpleComposite::SuperClassID()
{
    return IsShapeObject() ? SHAPE_CLASS_ID : GEOMOBJECT_CLASS_ID;
}

void* SimpleComposite::GetInterface(ULONG id)
{
    // With several base classes each interface has its own address within the object, so the cast
    // has to come before the conversion to void*.
    if (id == I_COMPONENT)
        return static_cast<IComponent*>(this);
    if (id == I_COMPOSITE_SUBMTL_API)
        return static_cast<ICompositeSubMtlAPI*>(this);
    return ShapeObject::GetInterface(id);
}

// A shape only if there is at least one component and all of them are shapes; a single mesh
// component makes the whole composite geometry. Hidden components count too.
int SimpleComposite::IsShapeObject()
{
    bool any = false;
    for (int i = 0; i < m_count; ++i) {
        if (!IsValidIndex(i))
            continue;
        if (!IsShape(m_objects.Item(i)))
            return 0;
        any = true;
    }
    return any ? 1 : 0;
}

// One visible component that renders is enough; the composite's own renderable flag isn't asked.
int SimpleComposite::IsRenderable()
{
    for (int i = 0; i < m_count; ++i)
        if (IsValidIndex(i) && !IsComponentHidden(i) && m_objects.Item(i)->IsRenderable())
            return 1;
    return 0;
}

// One component that can become a mesh is enough for a mesh, while the shape types need the whole
// composite to be a shape.
int SimpleComposite::CanConvertToType(Class_ID obtype)
{
    if (obtype == TRIOBJ_CLASS_ID) {
        for (int i = 0; i < m_count; ++i)
            if (IsValidIndex(i) && m_objects.Item(i)->CanConvertToType(TRIOBJ_CLASS_ID))
                return 1;
        return 0;
    }
    if (obtype == SPLINESHAPE_CLASS_ID || obtype == LINEARSHAPE_CLASS_ID || obtype == GENERIC_SHAPE_CLASS_ID)
        return IsShapeObject();
    return ShapeObject::CanConvertToType(obtype);
}

// Replaces `out` by the visible components' meshes in composite space; those that can't become a
// mesh are left out. False when no component gave a mesh.
bool SimpleComposite::BuildMesh(TimeValue t, Mesh& out)
{
    out.FreeAll();
    bool any = false;
    for (int i = 0; i < m_count; ++i) {
        if (!IsValidIndex(i) || IsComponentHidden(i))
            continue;
        Object* o = m_objects.Item(i)->Eval(t).obj;
        if (!o || !o->CanConvertToType(TRIOBJ_CLASS_ID))
            continue;
        Object* c = o->ConvertToType(t, TRIOBJ_CLASS_ID);
        auto* tri = dynamic_cast<TriObject*>(c);
        if (tri) {
            // A copy, since the mesh may be the component's own and its material ids are about to
            // change. A component with sub-material 3 gets id 3 on each face; with -1 the faces
            // keep theirs.
            Mesh piece = tri->GetMesh();
            const int slot = GetComponentSubMtl(i);
            if (slot >= 0)
                for (Face& f : piece.faces)
                    f.setMatID(static_cast<MtlID>(slot));
            const Matrix3 tm = ComponentToComposite(t, i);
            CombineMeshes(out, out, piece, nullptr, &tm);
            any = true;
        }
        // A conversion may hand back the object itself, which belongs to the component; only a
        // different object is a temporary to delete.
        if (c && c != o)
            c->DeleteMe();
    }
    return any;
}

// The mesh, spline and linear conversions return a new object. The generic shape conversion
// returns the composite itself, so a caller must compare before deleting the result.
Object* SimpleComposite::ConvertToType(TimeValue t, Class_ID obtype)
{
    if (obtype == TRIOBJ_CLASS_ID) {
        auto* tri = new TriObject();
        BuildMesh(t, tri->GetMesh());
        return tri;
    }
    if (obtype == SPLINESHAPE_CLASS_ID && IsShapeObject()) {
        auto* ss = new SplineShape();
        MakeBezier(t, ss->shape);
        // Without the rendering parameters the converted shape would fall back to the defaults and
        // no longer render like this one.
        ss->CopyBaseData(*this);
        return ss;
    }
    if (obtype == LINEARSHAPE_CLASS_ID && IsShapeObject()) {
        auto* ls = new LinearShape();
        MakePolyShape(t, ls->shape, -1, FALSE);
        ls->CopyBaseData(*this);
        return ls;
    }
    if (obtype == GENERIC_SHAPE_CLASS_ID)
        return IsShapeObject() ? this : nullptr;
    return ShapeObject::ConvertToType(t, obtype);
}

// Joins the transformed boxes of the components, hidden ones included. A turned component gives
// the box around its turned box, which can be larger than its geometry. An empty composite leaves
// the box as Init made it.
void SimpleComposite::GetLocalBoundBox(TimeValue t, INode*, ViewExp* vpt, Box3& box)
{
    box.Init();
    for (int i = 0; i < m_count; ++i) {
        if (!IsValidIndex(i))
            continue;
        Box3 b;
        m_objects.Item(i)->GetLocalBoundBox(t, nullptr, vpt, b);
        box += b * ComponentToComposite(t, i);
    }
}

Mesh* SimpleComposite::GetRenderMesh(TimeValue t, INode*, View&, BOOL& needDelete)
{
    // The composite keeps the mesh, so the caller must not delete it, and the pointer holds only
    // until the cache is next dropped.
    needDelete = FALSE;
    if (!m_mesh) {
        m_mesh = std::make_unique<Mesh>();
        BuildMesh(t, *m_mesh);
    }
    return m_mesh.get();
}

BOOL SimpleComposite::PolygonCount(TimeValue t, int& numFaces, int& numVerts)
{
    numFaces = numVerts = 0;
    for (int i = 0; i < m_count; ++i) {
        if (!IsValidIndex(i))
            continue;
        int f = 0, v = 0;
        m_objects.Item(i)->PolygonCount(t, f, v);
        numFaces += f;
        numVerts += v;
    }
    return TRUE;
}

// Finds the nearest hit among the visible components. `at` and `norm` are written only on a hit.
int SimpleComposite::IntersectRay(TimeValue t, Ray& ray, float& at, Point3& norm)
{
    bool hit = false;
    for (int i = 0; i < m_count; ++i) {
        if (!IsValidIndex(i) || IsComponentHidden(i))
            continue;
        const Matrix3 toComposite = ComponentToComposite(t, i);
        Matrix3 toComponent = toComposite;
        // A component flattened to nothing, such as one with zero scale, has no inverse and can't
        // be hit.
        if (!toComponent.Invert())
            continue;
        // The direction keeps its scale through the transform, so `at`
        // counts in the caller's units of ray.dir in both spaces.
        Ray local{ray.p * toComponent, toComponent.VectorTransform(ray.dir)};
        // Take a component scaled by 2 and a ray from x = -10 with direction 1. Locally it starts
        // at -5 with direction 0.5, so a surface at local x = -1 is met at 4 / 0.5 = 8. In
        // composite space that is -10 + 8 = -2, the same point.
        float a = 0.0f;
        Point3 n;
        // Before the first hit `at` holds nothing to compare with, which is why `hit` is tested
        // first.
        if (!m_objects.Item(i)->IntersectRay(t, local, a, n) || (hit && a >= at))
            continue;
        hit = true;
        at = a;
        // Normals go through the inverse transpose.
        Matrix3 inv = toComponent;
        const Point3 nx(inv[0][0], inv[0][1], inv[0][2]);
        const Point3 ny(inv[1][0], inv[1][1], inv[1][2]);
        const Point3 nz(inv[2][0], inv[2][1], inv[2][2]);
        // Each component is a row of the inverse dotted with the normal. With a scale of 2 along x
        // only, the normal (1, 1, 0) becomes (0.5, 1, 0) before normalizing and stays square to
        // the stretched surface.
        norm = Point3(nx % n, ny % n, nz % n).Normalize();
    }
    return hit ? 1 : 0;
}

// Shows the combined mesh together with the curves of the shape components. The lines live on the
// stack and the mesh in the cache, so both only have to last for this call.
int SimpleComposite::Display(TimeValue t, INode* inode, ViewExp* vpt, int)
{
    View view;
    BOOL needDelete = FALSE;
    PolyShape lines;
    MakePolyShape(t, lines, -1, FALSE);
    DisplayGeometry g;
    g.mesh = GetRenderMesh(t, inode, view, needDelete);
    g.lines = &lines;
    return DisplayObjectGeometry(t, inode, vpt, g);
}

// Gathers the same mesh and lines as Display, so what can be picked is what is drawn.
int SimpleComposite::HitTest(TimeValue t, INode* inode, int type, int crossing, int, IPoint2* p, ViewExp* vpt)
{
    View view;
    BOOL needDelete = FALSE;
    PolyShape lines;
    MakePolyShape(t, lines, -1, FALSE);
    DisplayGeometry g;
    g.mesh = GetRenderMesh(t, inode, view, needDelete);
    g.lines = &lines;
    return HitTestObjectGeometry(t, inode, type, crossing, p, vpt, g);
}

void SimpleComposite::FreeCaches()
{
    InvalidateCache();
    for (int i = 0; i < m_count; ++i)
        if (IsValidIndex(i))
            m_objects.Item(i)->FreeCaches();
}

// Curves are numbered through the slots in order, hidden ones included; CurveClosed counts the
// same way, and the two have to stay in step.
int SimpleComposite::NumberOfCurves()
{
    int n = 0;
    for (int i = 0; i < m_count; ++i)
        if (auto* s = dynamic_cast<ShapeObject*>(GetComponentObject(i)))
            n += s->NumberOfCurves();
    return n;
}

BOOL SimpleComposite::CurveClosed(TimeValue t, int curve)
{
    for (int i = 0; i < m_count && curve >= 0; ++i) {
        auto* s = dynamic_cast<ShapeObject*>(GetComponentObject(i));
        if (!s)
            continue;
        // Turns the composite's curve number into one of a component: with shapes of 2 and 3
        // curves, curve 3 becomes curve 1 of the second shape. A number below zero or past the
        // last curve ends at FALSE.
        if (curve < s->NumberOfCurves())
            return s->CurveClosed(t, curve);
        curve -= s->NumberOfCurves();
    }
    return FALSE;
}

// Adds to what `shape` already holds, unlike MakePolyShape, which starts by emptying it.
void SimpleComposite::MakeBezier(TimeValue t, BezierShape& shape)
{
    for (int i = 0; i < m_count; ++i) {
        auto* s = dynamic_cast<ShapeObject*>(GetComponentObject(i));
        if (!s || IsComponentHidden(i))
            continue;
        BezierShape piece;
        s->MakeBezier(t, piece);
        // Each piece is moved into composite space while it is still on its own, so splines
        // already in `shape` aren't moved again.
        piece.Transform(ComponentToComposite(t, i));
        // Release hands the splines over to `shape`; otherwise they would be deleted along with
        // the piece.
        for (auto& spline : piece.splines)
            shape.AddSpline(spline.release());
    }
    shape.UpdateSels();
    shape.InvalidateGeomCache();
}

void SimpleComposite::MakePolyShape(TimeValue t, PolyShape& shape, int steps, BOOL optimize)
{
    shape.Init();
    for (int i = 0; i < m_count; ++i) {
        auto* s = dynamic_cast<ShapeObject*>(GetComponentObject(i));
        if (!s || IsComponentHidden(i))
            continue;
        PolyShape piece;
        s->MakePolyShape(t, piece, steps, optimize);
        piece.Transform(ComponentToComposite(t, i));
        for (const PolyLine& l : piece.lines)
            shape.Append(l);
    }
    shape.UpdateSels();
    shape.InvalidateGeomCache();
}

// Caps the curves of all visible shapes as one set, already in composite space.
int SimpleComposite::MakeCap(TimeValue t, MeshCapInfo& capInfo, int capType)
{
    PolyShape shape;
    MakePolyShape(t, shape, -1, FALSE);
    return shape.MakeCap(t, capInfo, capType);
}

// References are numbered component by component, then by row: with two rows, reference 5 is row 1
// (the controller) of component 2.
RefTargetHandle SimpleComposite::GetReference(int i)
{
    const int rows = NumRefRows();
    if (i < 0 || rows <= 0)
        return nullptr;
    IRefArrayRow* row = RefRow(i % rows);
    return row ? row->Get(i / rows) : nullptr;
}

void SimpleComposite::SetReference(int i, RefTargetHandle rtarg)
{
    const int rows = NumRefRows();
    if (i < 0 || rows <= 0)
        return;
    const int component = i / rows;
    // Only the slot just past the end may appear here (a redone add, whose
    // slot data follows from the hold); anything further is not ours.
    if (component > m_count)
        return;
    if (component == m_count)
        EnlargeAndInitializeArrays(component + 1);
    if (IRefArrayRow* row = RefRow(i % rows))
        row->Set(component, rtarg);
    InvalidateCache();
}

RefResult SimpleComposite::NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage message)
{
    if (message == REFMSG_CHANGE || message == REFMSG_TARGET_DELETED) {
        InvalidateCache();
        // Under a lock the message stops here; InvalidateCache has noted the change, and the last
        // unlock sends a single message in its place.
        if (m_lock > 0)
            return REF_STOP;
    }
    return REF_SUCCEED;
}

// Copies the slots index by index, holes included, so a component has the same number in both
// composites. A null target is ignored.
void SimpleComposite::CloneComponents(SimpleComposite* target, RemapDir& remap)
{
    if (!target)
        return;
    target->LockComponents();
    target->EnlargeAndInitializeArrays(m_count);
    for (int i = 0; i < m_count; ++i)
        target->m_slots[static_cast<std::size_t>(i)] = m_slots[static_cast<std::size_t>(i)];
    // The two composites may have different numbers of rows; only the rows they share are copied.
    // As the numbering depends on the row count, each side works out its own RefIndex.
    const int rows = std::min(NumRefRows(), target->NumRefRows());
    for (int i = 0; i < m_count; ++i)
        for (int r = 0; r < rows; ++r)
            if (ReferenceTarget* ref = GetReference(RefIndex(i, r)))
                target->ReplaceReference(target->RefIndex(i, r), remap.CloneRef(ref));
    target->CopyBaseData(*this);
    target->UnlockComponents();
}

ReferenceTarget* SimpleComposite::Clone(RemapDir& remap)
{
    auto* copy = new SimpleComposite();
    CloneComponents(copy, remap);
    BaseClone(this, copy, remap);
    return copy;
}

// Writes the base class's parameters, the slot count, then one chunk for each slot, holes
// included, so that slot numbers still match reference numbers after loading. The objects and
// controllers are references and are not written here.
IOResult SimpleComposite::Save(ISave* isave)
{
    IOResult res = ShapeObject::Save(isave);
    if (res != IO_OK)
        return res;
    const std::int32_t n = m_count;
    isave->BeginChunk(kSlotCountChunk);
    res = isave->Write(&n, sizeof(n), nullptr);
    isave->EndChunk();
    for (int i = 0; res == IO_OK && i < m_count; ++i) {
        const Component& c = m_slots[static_cast<std::size_t>(i)];
        const SavedFlags flags{c.valid ? 1 : 0, c.hidden ? 1 : 0, c.selected ? 1 : 0, c.subMtl};
        const Matrix3 tms[3] = {c.tm, c.objOffset, c.pivot};
        isave->BeginChunk(kSlotChunk);
        isave->BeginChunk(kSlotFlagsChunk);
        res = isave->Write(&flags, sizeof(flags), nullptr);
        // Chunks are closed even after a failed write, so Begin and End stay paired; the first
        // error then ends the loop and is returned.
        isave->EndChunk();
        if (res == IO_OK) {
            isave->BeginChunk(kSlotTMsChunk);
            res = isave->Write(tms, sizeof(tms), nullptr);
            isave->EndChunk();
        }
        if (res == IO_OK) {
            isave->BeginChunk(kSlotNameChunk);
            res = isave->WriteCString(c.name.data());
            isave->EndChunk();
        }
        isave->EndChunk();
    }
    return res;
}

// Collects the slots in a local array and moves them into the object only once the whole block has
// been read and the count agrees. The rendering parameters are set as their chunk comes by.
IOResult SimpleComposite::Load(ILoad* iload)
{
    std::vector<Component> slots;
    // Stays -1 if the count chunk is absent, which the check after the loop turns into an error.
    std::int32_t count = -1;
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        // The base class gets to see each chunk first. It answers IO_OK for ids that aren't its
        // own, so OK here means either read or not mine, and the ids below are still tried.
        IOResult r = LoadShapeChunk(iload);
        if (r == IO_OK && iload->CurChunkID() == kSlotCountChunk) {
            r = iload->CurChunkLength() == sizeof(count) ? iload->Read(&count, sizeof(count), nullptr) : IO_ERROR;
            if (r == IO_OK && (count < 0 || count > kMaxSlots))
                r = IO_ERROR;
        } else if (r == IO_OK && iload->CurChunkID() == kSlotChunk) {
            Component c;
            IOResult in;
            while (r == IO_OK && (in = iload->OpenChunk()) == IO_OK) {
                switch (iload->CurChunkID()) {
                case kSlotFlagsChunk: {
                    SavedFlags f{};
                    r = iload->CurChunkLength() == sizeof(f) ? iload->Read(&f, sizeof(f), nullptr) : IO_ERROR;
                    if (r == IO_OK && (f.subMtl < -1 || f.subMtl > 0xFFFF))
                        r = IO_ERROR;
                    c.valid = f.valid != 0;
                    c.hidden = f.hidden != 0;
                    c.selected = f.selected != 0;
                    c.subMtl = f.subMtl;
                    break;
                }
                case kSlotTMsChunk: {
                    Matrix3 tms[3];
                    r = iload->CurChunkLength() == sizeof(tms) ? iload->Read(tms, sizeof(tms), nullptr) : IO_ERROR;
                    // The matrices were read as raw bytes, so their flags are worked out again
                    // from the values.
                    for (Matrix3& m : tms)
                        m.ValidateFlags();
                    c.tm = tms[0];
                    c.objOffset = tms[1];
                    c.pivot = tms[2];
                    break;
                }
                case kSlotNameChunk: {
                    char* text = nullptr;
                    r = iload->ReadCStringChunk(&text);
                    if (r == IO_OK)
                        c.name = text;
                    break;
                }
                // Unknown chunks inside a slot are passed over by closing them.
                default:
                    break;
                }
                iload->CloseChunk();
            }
            slots.push_back(c);
        }
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    if (res != IO_END)
        return res;
    // A count of 3 with only 2 slot chunks is a broken block. Letting it through would shift or
    // lose slots against the references, which go by index.
    if (count < 0 || static_cast<std::size_t>(count) != slots.size())
        return IO_ERROR;
    EnlargeAndInitializeArrays(count);
    for (int i = 0; i < count; ++i)
        m_slots[static_cast<std::size_t>(i)] = slots[static_cast<std::size_t>(i)];
    return IO_OK;
}
