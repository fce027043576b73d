/*
 * Maintains a collection of linked components, each with an object, a controller and a key, and
 * brings it up to date from drawing entities. AddItem turns an entity's key into the key for this
 * level, finds or makes the matching component, and hands the entity down when it belongs to a
 * nested collection. Components touched on the way are marked as in scope and as having new data.
 * Prune then removes those in scope that got none, and RecursiveClearTempFlags ends the pass and
 * tells the dependents. The recursive operations carry pass marks, because a shared block can be
 * reached through several parents.
 */
#include "objects/LinkComposite.h"

#include "objects/LinkBlockInstance.h"
#include "objects/LinkLeaf.h"
#include "objects/NodeCollector.h"

#include "grouping/DwgPackets.h"
#include "grouping/QeObjectTable.h"
#include "grouping/SortKey.h"
#include "link/GetString.h"
#include "link/NodeHelpers.h"
#include "settings/DWGSettings.h"

#include "host/Control.h"
#include "host/Hold.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/RefMessages.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace {

constexpr unsigned kOrloBlockName = 20753;
// The animatable flag that marks a node the link made in this pass; the
// pass's end attaches marked nodes to their parent and clears it.
constexpr DWORD kNewNodeMark = 0x400000;
// The node interface that makes a composite draw and pick nothing (the
// node shows it through something else).
const Interface_ID kNodeHidesCompositeInterface(0x7F1F2104, 0x7AB7322B);

// The fallback is used when the string table has no entry for the id.
const char* Text(unsigned id, const char* fallback)
{
    const char* s = GetString(id);
    return s != nullptr ? s : fallback;
}

// Rounds up to a multiple of 64: 1 gives 64, 64 stays 64 and 65 gives 128.
int RoundUp64(int n)
{
    return (n + 63) / 64 * 64;
}

// Null for a missing controller and for one of another kind, such as one that replaced the
// wrapper; SetComponentDrawingTM then sets the transform through the composite instead.
IWrapperTMControl* Wrapper(Control* ctrl)
{
    return ctrl != nullptr ? static_cast<IWrapperTMControl*>(ctrl->GetInterface(I_WRAPPER_TM_CONTROL)) : nullptr;
}

Control* NewWrapper(const Matrix3& tm)
{
    auto* ctrl = new WrapperTMController();
    ctrl->SetMatrix(tm);
    return ctrl;
}

bool NodeHidesComposite(INode* inode)
{
    return inode != nullptr && inode->GetInterface(kNodeHidesCompositeInterface) != nullptr;
}

}  // namespace

LinkCompositeIterator::LinkCompositeIterator(LinkComposite* composite)
    : SimpleCompositeIterator(composite), m_link(composite)
{
}

SortKey* LinkCompositeIterator::GetComponentKey() const
{
    // Index is not const in the base iterator, hence the cast; the call only reads the position.
    return m_link->GetComponentKey(const_cast<LinkCompositeIterator*>(this)->Index());
}

bool LinkCompositeIterator::HasNewData() const
{
    return m_link->HasNewData(const_cast<LinkCompositeIterator*>(this)->Index());
}

bool LinkCompositeIterator::HasLocal() const
{
    return m_link->HasLocal(const_cast<LinkCompositeIterator*>(this)->Index());
}

bool LinkCompositeIterator::OperandWasAttached() const
{
    return m_link->OperandWasAttached(const_cast<LinkCompositeIterator*>(this)->Index());
}

// The inverse of InScope: true for a component that the current pass leaves alone.
bool LinkCompositeIterator::NoUpdate() const
{
    return !m_link->InScope(const_cast<LinkCompositeIterator*>(this)->Index());
}

bool LinkCompositeIterator::Hidden()
{
    return m_link->IsComponentHidden(Index());
}

LinkCompositeReverseIterator::LinkCompositeReverseIterator(LinkComposite* composite)
    : m_composite(composite), m_index(composite->NumComponents() - 1)
{
    SkipInvalid();
}

// Walks down over empty slots and stops on a valid one, or at -1, which IsDone takes as the end.
void LinkCompositeReverseIterator::SkipInvalid()
{
    while (m_index >= 0 && !m_composite->IsValidIndex(m_index))
        --m_index;
}

void LinkCompositeReverseIterator::Next()
{
    --m_index;
    SkipInvalid();
}

bool LinkCompositeReverseIterator::IsDone() const
{
    // Also ends the walk once the composite is flagged as deleted, which the loop's own work may
    // have caused.
    return m_index < 0 || m_composite->TestAFlag(A_IS_DELETED);
}

LinkComposite::LinkComposite() = default;

LinkComposite::~LinkComposite() = default;

LinkComposite* LinkComposite::CreateLinkComposite()
{
    return new LinkComposite();
}

ReferenceTarget* LinkComposite::KeyRow::Get(int i)
{
    return m_row.Get(i);
}

// Counts a change only when an existing key is replaced or cleared, since that can make an entry
// of the key index in FindComponentByKey stale. A key put into a newly appended slot needs no
// rebuild: the index picks up new slots by itself.
void LinkComposite::KeyRow::Set(int i, ReferenceTarget* target)
{
    SortKey* const before = m_row.Item(i);
    m_row.Set(i, target);
    if (before != nullptr && m_row.Item(i) != before)
        ++m_changes;
}

void LinkComposite::KeyRow::SetCount(int n)
{
    // Shrinking drops slots that the key index may still name; growing only adds empty ones.
    if (n < m_row.Count())
        ++m_changes;
    m_row.SetCount(n);
}

IRefArrayRow* LinkComposite::RefRow(int row)
{
    // The key row follows directly after the base class's rows; elsewhere in this code it is
    // addressed as RefIndex(i, 2).
    if (row == SimpleComposite::NumRefRows())
        return &m_keys;
    return SimpleComposite::RefRow(row);
}

// Grows the arrays as needed, so callers may pass a slot that was just made. A negative index, the
// usual sign of "not found", is ignored.
void LinkComposite::SetBit(BitArray& bits, int i, bool on)
{
    if (i < 0)
        return;
    GrowArrays(i);
    bits.Set(i, on);
}

void LinkComposite::GrowArrays(int i)
{
    // The five arrays share one size, so testing the first is enough; resizing one of them alone
    // would break this.
    if (i < m_hasNewData.GetSize())
        return;
    // Growth goes in steps of 64 to avoid a resize for each added component: index 64 asks for 65
    // bits and gets 128. The existing bits are kept.
    const int size = RoundUp64(i + 1);
    for (BitArray* bits : {&m_hasNewData, &m_hasLocal, &m_attached, &m_nodeWorkDone, &m_inScope})
        bits->SetSize(size, true);
}

void LinkComposite::EnlargeAndInitializeArrays(int newCount)
{
    SimpleComposite::EnlargeAndInitializeArrays(newCount);
    if (newCount > 0)
        GrowArrays(newCount - 1);
}

SortKey* LinkComposite::GetComponentKey(int i)
{
    return m_keys.Item(i);
}

// Both marks belong together: a component in scope without new data is removed by the next Prune.
void LinkComposite::SetComponentUpdated(int i)
{
    SetBit(m_hasNewData, i, true);
    SetBit(m_inScope, i, true);
}

void LinkComposite::SetComponentHasLocalSpace(int i)
{
    SetBit(m_hasLocal, i, true);
}

void LinkComposite::SetOperandWasAttached(int i, bool on)
{
    SetBit(m_attached, i, on);
}

void LinkComposite::ClearComponentMarks(int i)
{
    // An index beyond the arrays has no bits to clear, so they are not grown for it.
    for (BitArray* bits : {&m_hasNewData, &m_hasLocal, &m_attached, &m_inScope})
        if (i >= 0 && i < bits->GetSize())
            bits->Clear(i);
}

// Adds a component outside the entity path of AddItem. It counts as updated at once, so the Prune
// of the same pass keeps it. A controller passed in wins over makeController. Answers -1 for a
// null object or when the base class cannot add it.
int LinkComposite::AppendComponent(Object* obj, const WStr& name, bool makeController, SortKey* key, Control* ctrl)
{
    if (obj == nullptr)
        return -1;
    LockComponents();
    if (ctrl == nullptr && makeController)
        ctrl = NewWrapper(Matrix3(true));
    const Matrix3 identity(true);
    const int index = SimpleComposite::Add(obj, CStr(name), identity, identity, identity, ctrl);
    if (index >= 0) {
        // A component added without a key still gets a fresh one, so its key slot is filled.
        SortKey* stored = key != nullptr ? key : SortKey::NewKey(nullptr, nullptr, false);
        ReplaceReference(RefIndex(index, 2), stored);
        SetComponentUpdated(index);
    }
    UnlockComponents();
    return index;
}

int LinkComposite::Add(Object* obj, const WStr& name, const Matrix3& tm, const Matrix3& objOffset,
                       const Matrix3& pivot, Control* ctrl)
{
    return SimpleComposite::Add(obj, CStr(name), tm, objOffset, pivot, ctrl);
}

// Unlike AppendComponent this sets no marks: AddItem does so afterwards, when it knows whether the
// entity was taken. The transform goes both to the base class and into a new wrapper controller,
// and a null key leaves the key slot empty.
int LinkComposite::AppendKeyedComponent(Object* obj, SortKey* key, const Matrix3& tm)
{
    if (obj == nullptr)
        return -1;
    LockComponents();
    Control* ctrl = NewWrapper(tm);
    const Matrix3 identity(true);
    const CStr name = key != nullptr ? CStr(key->GetName()) : CStr();
    const int index = SimpleComposite::Add(obj, name, tm, identity, identity, ctrl);
    if (index >= 0 && key != nullptr)
        ReplaceReference(RefIndex(index, 2), key);
    if (index >= 0)
        GrowArrays(index);
    UnlockComponents();
    return index;
}

// Answers the lowest valid component whose key equals the given one, or -1. Small collections, and
// keys whose value gives no exact bits, are walked in order; from 32 components on, a hash index
// on those bits narrows the candidates.
int LinkComposite::FindComponentByKey(const SortKey& key)
{
    constexpr int kIndexFrom = 32;
    std::uint64_t bits = 0;
    if (NumComponents() >= kIndexFrom && key.GetValue() != nullptr && ExactKeyBits(*key.GetValue(), bits)) {
        // Rebuilt from the start when a key was replaced or dropped, or when there are fewer slots
        // than were indexed; old entries could otherwise name the wrong component.
        if (m_keys.Changes() != m_keyIndexChanges || m_keyIndexEnd > NumComponents()) {
            m_keyIndex.clear();
            m_keyIndexEnd = 0;
            m_keyIndexChanges = m_keys.Changes();
        }
        // Continues where the last call stopped: with 40 slots indexed and 41 present, only slot
        // 40 is read. Adding many entities one after another thus does not rescan the collection
        // each time.
        for (; m_keyIndexEnd < NumComponents(); ++m_keyIndexEnd) {
            const SortKey* stored = m_keys.Item(m_keyIndexEnd);
            std::uint64_t storedBits = 0;
            if (stored != nullptr && stored->GetValue() != nullptr && ExactKeyBits(*stored->GetValue(), storedBits))
                m_keyIndex.emplace(storedBits, m_keyIndexEnd);
        }
        // The first matching component, as the walk below would answer.
        int found = -1;
        const auto [from, to] = m_keyIndex.equal_range(bits);
        // Equal bits only make a candidate; the key comparison decides. The candidates come in no
        // particular order, so the lowest index has to be sought.
        for (auto it = from; it != to; ++it) {
            const int i = it->second;
            SortKey* stored = m_keys.Item(i);
            if ((found < 0 || i < found) && IsValidIndex(i) && stored != nullptr && *stored == key)
                found = i;
        }
        // There is no fallback to the walk, so this relies on equal keys giving equal bits. A
        // change to key comparison has to keep ExactKeyBits in step.
        return found;
    }
    for (int i = 0; i < NumComponents(); ++i) {
        SortKey* stored = m_keys.Item(i);
        if (IsValidIndex(i) && stored != nullptr && *stored == key)
            return i;
    }
    return -1;
}

// Finds the component for a key and lets the stored key update its object first. Answers the
// object under any modifiers, and index is -1 when no key matched. The caller's key takes over the
// stored key's filter.
Object* LinkComposite::FindAndRefresh(SortKey& key, DbObjAdapter* adapter, Matrix3& tm, int& index)
{
    index = FindComponentByKey(key);
    if (index < 0)
        return nullptr;
    // Cannot be null, because FindComponentByKey matches only slots that hold a key.
    SortKey* stored = m_keys.Item(index);
    Object* obj = GetComponentObject(index);
    Matrix3 modContext(true);
    Object* updated = stored->UpdateOSMods(obj, adapter, tm, modContext);
    if (updated != nullptr && updated != obj)
        ReplaceComponentObject(index, updated);
    key.SetFilter(stored->GetFilter(), false);
    // Read again, since the replacement above may have changed it.
    Object* current = GetComponentObject(index);
    return current != nullptr ? current->FindBaseObject() : nullptr;
}

// Swaps the object of one component and re-points the nodes that showed the old one. A null
// object, the same object or an empty slot changes nothing.
void LinkComposite::ReplaceComponentObject(int i, Object* obj)
{
    Object* old = GetComponentObject(i);
    if (obj == nullptr || old == obj || !IsValidIndex(i))
        return;
    // The old object's nodes are found while it is still alive: releasing it
    // from the component may delete it.
    INodeTab nodes;
    if (ILinkTarget* target = GetBaseLinkTarget(old)) {
        // Clears the marks of an earlier collection, which would otherwise make CollectNodes leave
        // out nodes it has already given.
        target->SetupCollectNodes();
        target->CollectNodes(nodes);
    }
    INodeTab showing;
    // The collected table also holds nodes of objects further down; only those that refer directly
    // to the old object are switched.
    for (int n = 0; n < nodes.Count(); ++n)
        if (nodes[n]->GetObjectRef() == old)
            showing.Append(1, &nodes[n]);
    for (int n = 0; n < showing.Count(); ++n)
        showing[n]->SetObjectRef(obj);
    ReplaceReference(RefIndex(i, 0), obj);
}

// Sets where a component is drawn, in its wrapper controller if it has one. The old transform has
// to be read first, because the comparison below needs it.
void LinkComposite::SetComponentDrawingTM(int i, const Matrix3& tm)
{
    Control* ctrl = GetComponentControl(i);
    IWrapperTMControl* wrapper = Wrapper(ctrl);
    const Matrix3 previous = wrapper != nullptr ? wrapper->GetMatrix() : GetComponentTM(0, i);
    if (wrapper != nullptr)
        wrapper->SetMatrix(tm);
    else
        SetComponentTM(0, i, tm);
    bool changed = false;
    for (int r = 0; r < 4 && !changed; ++r) {
        const Point3 a = previous.GetRow(r);
        const Point3 b = tm.GetRow(r);
        // Differences up to 1e-6 count as rounding: a move by 0.5 is a change, one by 0.0000001 is
        // not.
        changed = std::fabs(a.x - b.x) > 1e-6f || std::fabs(a.y - b.y) > 1e-6f || std::fabs(a.z - b.z) > 1e-6f;
    }
    // A component that really moved loses its local-space mark; an unchanged one keeps it.
    if (changed && i < m_hasLocal.GetSize())
        m_hasLocal.Clear(i);
}

ComponentIterator* LinkComposite::MakeIterator()
{
    return new LinkCompositeIterator(this);
}

LinkCompositeReverseIterator* LinkComposite::MakeReverseIterator()
{
    return new LinkCompositeReverseIterator(this);
}

// Besides freeing the caches this puts the components in scope, so those that get no new data
// before the next Prune are removed by it. Attached operands are passed over.
void LinkComposite::FreeCaches()
{
    for (int i = 0; i < NumComponents(); ++i) {
        if (!IsValidIndex(i) || OperandWasAttached(i))
            continue;
        if (Object* obj = GetComponentObject(i))
            obj->FindBaseObject()->FreeCaches();
        SetBit(m_inScope, i, true);
    }
    SimpleComposite::FreeCaches();
}

void LinkComposite::FreeSubCaches(int i)
{
    if (!IsValidIndex(i) || OperandWasAttached(i))
        return;
    if (Object* obj = GetComponentObject(i))
        obj->FindBaseObject()->FreeCaches();
    SetBit(m_inScope, i, true);
}

// Puts every component that shows the object in scope, also when only the base objects under the
// modifiers agree. Two components sharing one block are both marked, and the answer is 2.
int LinkComposite::MarkOperandsForPartialReload(Object* obj)
{
    if (obj == nullptr)
        return 0;
    Object* base = obj->FindBaseObject();
    int marked = 0;
    for (int i = 0; i < NumComponents(); ++i) {
        Object* component = IsValidIndex(i) ? GetComponentObject(i) : nullptr;
        if (component == nullptr || OperandWasAttached(i))
            continue;
        if (component == obj || component->FindBaseObject() == base) {
            SetBit(m_inScope, i, true);
            ++marked;
        }
    }
    return marked;
}

// Answers the first slot only, even if several components share the object.
int LinkComposite::ComponentOfObject(ReferenceTarget* obj)
{
    for (int i = 0; i < NumComponents(); ++i)
        if (obj != nullptr && GetReference(RefIndex(i, 0)) == obj)
            return i;
    return -1;
}

// The role as table object or block parent comes first, then an explicitly set class; the base
// class decides only when neither applies.
SClass_ID LinkComposite::SuperClassID()
{
    if (IsTableObject() || IsBlockStyleParent())
        return GEOMOBJECT_CLASS_ID;
    if ((m_flags & kExplicitSuperClass) != 0)
        return (m_flags & kExplicitShape) != 0 ? SHAPE_CLASS_ID : GEOMOBJECT_CLASS_ID;
    return SimpleComposite::SuperClassID();
}

const char* LinkComposite::GetObjectName()
{
    // "Block/Style Parent" has no entry of its own in the string table.
    return IsBlockStyleParent() ? "Block/Style Parent" : Text(kOrloBlockName, "OrloBlock");
}

void LinkComposite::InitNodeName(CStr& s)
{
    s = Text(kOrloBlockName, "OrloBlock");
}

int LinkComposite::IsRenderable()
{
    return (m_flags & kNotRenderable) != 0 ? 0 : SimpleComposite::IsRenderable();
}

Mesh* LinkComposite::GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete)
{
    // Set before the early return, so that a caller never tries to delete a mesh it did not get.
    needDelete = FALSE;
    if ((m_flags & kNotRenderable) != 0)
        return nullptr;
    return SimpleComposite::GetRenderMesh(t, inode, view, needDelete);
}

int LinkComposite::CanConvertToType(Class_ID obtype)
{
    return (m_flags & kNotConvertible) != 0 ? 0 : SimpleComposite::CanConvertToType(obtype);
}

Object* LinkComposite::ConvertToType(TimeValue t, Class_ID obtype)
{
    if ((m_flags & kNotConvertible) != 0)
        return nullptr;
    Object* converted = SimpleComposite::ConvertToType(t, obtype);
    // Base data is copied only to a separate shape; when the conversion answers this very object
    // there is nothing to copy.
    if (converted != nullptr && converted != this && converted->IsShapeObject()) {
        if (auto* shape = dynamic_cast<ShapeObject*>(converted)) {
            // Part of making the new object, not a change of its own.
            theHold.Suspend();
            shape->CopyBaseData(*this);
            theHold.Resume();
        }
    }
    return converted;
}

int LinkComposite::IsShapeObject()
{
    return (m_flags & kNotConvertible) != 0 ? 0 : SimpleComposite::IsShapeObject();
}

int LinkComposite::Display(TimeValue t, INode* inode, ViewExp* vpt, int flags)
{
    if (IsBlockStyleParent() || NodeHidesComposite(inode))
        return 0;
    return SimpleComposite::Display(t, inode, vpt, flags);
}

int LinkComposite::HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt)
{
    if ((m_flags & kNotHitTestable) != 0 || NodeHidesComposite(inode))
        return 0;
    return SimpleComposite::HitTest(t, inode, type, crossing, flags, p, vpt);
}

void* LinkComposite::GetInterface(ULONG id)
{
    if (id == I_LINK_TARGET)
        return static_cast<ILinkTarget*>(this);
    return SimpleComposite::GetInterface(id);
}

// Sorts out the messages of keys first, then those by which a component reports about itself, and
// leaves the rest to the base class.
RefResult LinkComposite::NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                                          RefMessage message)
{
    if (hTarget != nullptr && hTarget->ClassID() == SortKey::CLASSID &&
        message != REFMSG_TARGET_DELETED) {
        // A changed key does not change the geometry, so the message stops here instead of causing
        // dependents to evaluate again.
        return message == REFMSG_CHANGE || message == 0x102 ? REF_STOP : REF_SUCCEED;
    }
    switch (message) {
    case REFMSG_TARGET_DELETED:
        // When a component's object dies its key reference is released with it. A dying key is
        // different: the host is already breaking that reference, so only the slot is emptied. The
        // base class then handles its own rows.
        for (int i = 0; i < NumComponents(); ++i) {
            if (GetReference(RefIndex(i, 0)) == hTarget && m_keys.Item(i) != nullptr)
                DeleteReference(RefIndex(i, 2));
            else if (m_keys.Item(i) == hTarget)
                m_keys.Set(i, nullptr);
        }
        break;
    case kDropComponent: {
        // The slot is looked up once before the loop, because it is found through reference 0,
        // which the loop deletes first.
        const int i = ComponentOfObject(hTarget);
        if (i >= 0) {
            for (int r = 0; r < 3; ++r)
                if (GetReference(RefIndex(i, r)) != nullptr)
                    DeleteReference(RefIndex(i, r));
            ClearComponentMarks(i);
        }
        return REF_STOP;
    }
    case kComponentUpdated: {
        const int i = ComponentOfObject(hTarget);
        if (i >= 0)
            SetComponentUpdated(i);
        return REF_STOP;
    }
    case kPreCollapse:
        return REF_STOP;
    default:
        break;
    }
    return SimpleComposite::NotifyRefChanged(changeInt, hTarget, partID, message);
}

// Adds up the counts per component, so a shared object counts once for each placement: one of 12
// faces used twice gives 24.
BOOL LinkComposite::PolygonCount(TimeValue t, int& numFaces, int& numVerts)
{
    numFaces = 0;
    numVerts = 0;
    for (int i = 0; i < NumComponents(); ++i) {
        Object* obj = IsValidIndex(i) ? GetComponentObject(i) : nullptr;
        if (obj == nullptr)
            continue;
        int f = 0;
        int v = 0;
        if (auto* leaf = obj->ClassID() == LINK_LEAF_CLASS_ID ? dynamic_cast<LinkLeaf*>(obj) : nullptr) {
            leaf->RecursivePolygonCount(t, f, v);
        } else {
            obj->PolygonCount(t, f, v);
        }
        numFaces += f;
        numVerts += v;
    }
    return 1;
}

// Removes components that the pass covered but did not refresh, then lets the remaining ones prune
// themselves. The outcome is stored in the pass marks, so a second parent reaching this composite
// gets the same answer without the work being repeated.
void LinkComposite::Prune(bool& prunable)
{
    if ((m_passMarks & kPruned) != 0) {
        if ((m_passMarks & kPruneResult) != 0)
            prunable = true;
        return;
    }
    m_passMarks &= ~kPruneResult;
    bool allInScope = true;
    LinkCompositeIterator it(this);
    for (; !it.IsDone(); it.Next()) {
        const int i = it.Index();
        if (OperandWasAttached(i))
            continue;
        if (!InScope(i)) {
            // In a partial reload such a component is merely not part of the pass. It stays, and
            // its presence keeps the whole composite from being reported as empty.
            allInScope = false;
            continue;
        }
        if (!HasNewData(i)) {
            Remove(it);
            ClearComponentMarks(i);
            continue;
        }
        if (ILinkTarget* target = GetBaseLinkTarget(GetComponentObject(i))) {
            bool childPrunable = false;
            target->Prune(childPrunable);
            if (childPrunable) {
                Remove(it);
                // The marks must go with the component, since the test for emptiness below counts
                // the new-data bits that are left.
                ClearComponentMarks(i);
            }
        }
    }
    m_passMarks |= kPruned;
    // With three components in scope and none refreshed, all three are removed, no bit is left and
    // the owner may delete this composite. One refreshed component leaves a bit set and prevents
    // that.
    if (allInScope && m_hasNewData.NumberSet() == 0) {
        m_passMarks |= kPruneResult;
        prunable = true;
    }
}

void LinkComposite::RecursiveClearTempFlags()
{
    // A composite met again through another parent (a block definition
    // shows in every instance) has nothing left to clear; telling its
    // dependents once more would walk every instance each time.
    const bool marked = m_passMarks != 0 || m_convertedThisPass || m_inScope.NumberSet() > 0 ||
                        m_hasNewData.NumberSet() > 0;
    for (int i = 0; i < NumComponents(); ++i) {
        if (ILinkTarget* target = IsValidIndex(i) ? GetBaseLinkTarget(GetComponentObject(i)) : nullptr)
            target->RecursiveClearTempFlags();
        if (i < m_hasNewData.GetSize())
            m_hasNewData.Clear(i);
    }
    // The local-space and attached bits are not cleared here; they outlast the pass.
    m_inScope.ClearAll();
    m_convertedThisPass = false;
    m_passMarks = 0;
    // Sent last, when children and own marks are already reset, so dependents that evaluate now
    // see the finished state.
    if (marked)
        NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

void LinkComposite::GeometryPostProcess(unsigned int flags, float weldThreshold, float smoothAngle,
                                        float autoEdgeAngle)
{
    if (flags == 0 || (m_passMarks & kPostProcessed) != 0)
        return;
    // Marked before going down, so a composite reached again through another parent is not welded
    // or smoothed twice.
    m_passMarks |= kPostProcessed;
    for (int i = 0; i < NumComponents(); ++i) {
        if (!IsValidIndex(i) || OperandWasAttached(i))
            continue;
        if (ILinkTarget* target = GetBaseLinkTarget(GetComponentObject(i)))
            target->GeometryPostProcess(flags, weldThreshold, smoothAngle, autoEdgeAngle);
    }
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

// Applies a message here and passes it on below, once per pass. A repeated visit still answers
// true.
bool LinkComposite::SendRecursiveMessage(int msg, LinkTargetMsgData* data)
{
    if ((m_passMarks & kVisitedByMessage) != 0)
        return true;
    m_passMarks |= kVisitedByMessage;
    if (msg == kLinkMsgApplyShapeRenderSettings && data != nullptr && !IsBlockStyleParent()) {
        // Settings of another class skip this step, but the message still goes on to the
        // components.
        if (auto* settings = dynamic_cast<DWGSettings*>(data->settings))
            settings->ApplyShapeRenderSettings(this);
    }
    for (int i = 0; i < NumComponents(); ++i)
        if (ILinkTarget* target = IsValidIndex(i) ? GetBaseLinkTarget(GetComponentObject(i)) : nullptr)
            target->SendRecursiveMessage(msg, data);
    return true;
}

// Gathers the link nodes of the components first and then the composite's own. A block parent
// searches only below the given parents, and its own nodes in turn limit the search in its
// components.
int LinkComposite::CollectNodes(INodeTab& out, INodeTab* parents, INodeTab* collected)
{
    const bool blockParent = IsBlockStyleParent();
    // An ordinary composite answers once until SetupCollectNodes. A block parent is searched each
    // time, because other parents lead to other nodes.
    if (!blockParent && m_nodesCollected)
        return out.Count();
    const UniqueNodeTable unique(out);
    INodeTab own;
    if (collected == nullptr) {
        // A block parent given an empty parent table is shown nowhere in that context, so the
        // search is skipped.
        if (!(blockParent && parents != nullptr && parents->Count() == 0)) {
            NodeCollector collector(this, NodeCollector::kLinkNodes);
            if (blockParent)
                collector.SetParents(parents);
            own = collector.Collect();
        }
    }
    // Without own nodes there is nothing to limit the components' search to, so it ends here.
    if (blockParent && own.Count() == 0) {
        m_nodesCollected = true;
        return out.Count();
    }
    std::unordered_set<ILinkTarget*> asked;
    for (int i = 0; i < NumComponents(); ++i) {
        ILinkTarget* target = IsValidIndex(i) ? GetBaseLinkTarget(GetComponentObject(i)) : nullptr;
        // Several components may share one object; asking it once is enough.
        if (target == nullptr || !asked.insert(target).second)
            continue;
        if (blockParent)
            target->CollectNodes(out, &own, nullptr);
        else
            target->CollectNodes(out, nullptr, nullptr);
    }
    if (collected == nullptr)
        AppendUniqueNodes(out, own);
    m_nodesCollected = true;
    return out.Count();
}

void LinkComposite::SetupCollectNodes()
{
    for (int i = 0; i < NumComponents(); ++i)
        if (ILinkTarget* target = IsValidIndex(i) ? GetBaseLinkTarget(GetComponentObject(i)) : nullptr)
            target->SetupCollectNodes();
    m_nodesCollected = false;
}

void LinkComposite::AssignNewNodes(INode* parent)
{
    // Resets the collection marks first; after an earlier collection the table would otherwise
    // come back incomplete and new nodes would stay unattached.
    SetupCollectNodes();
    INodeTab nodes;
    CollectNodes(nodes);
    for (int i = 0; i < nodes.Count(); ++i) {
        INode* node = nodes[i];
        if (!node->TestAFlag(kNewNodeMark))
            continue;
        // The 0 tells the host not to preserve the node's world position when it is attached.
        if (parent != nullptr)
            parent->AttachChild(node, 0);
        node->ClearAFlag(kNewNodeMark);
    }
}

// Deletes or unwraps nodes according to the bits for their kind. With kSeverAndDelete, 0x60101,
// link nodes are deleted through 0x100, while other nodes are kept through 0x20000 and get their
// own controller back.
void LinkComposite::HandleSeveredNodes(Interface* ip, const INodeTab& nodes, DWORD flags)
{
    INodeTab doomed;
    const UniqueNodeTable unique(doomed);
    for (int n = 0; n < nodes.Count(); ++n) {
        INode* node = nodes[n];
        const bool link = SortKey::IsLinkNode(node);
        const DWORD del = link ? kSeverDeleteLinkNodes : kSeverDeleteOtherNodes;
        const DWORD keep = link ? kSeverKeepLinkNodes : kSeverKeepOtherNodes;
        if ((flags & (del | keep)) == 0)
            continue;
        if ((flags & del) != 0) {
            // A node without a parent is never put up for deletion.
            if (node->GetParentNode() != nullptr)
                AppendUniqueNode(doomed, node);
        } else {
            UnwrapNodeTransformController(node);
        }
    }
    // Deleted together after the loop, so that no node disappears while the table is still being
    // walked.
    if (doomed.Count() > 0)
        (ip != nullptr ? ip : GetCOREInterface())->DeleteNodes(doomed, true, false);
}

// Severs the components first and the composite's own nodes last. Either bit of a pair, delete or
// keep, makes the collector look for that kind of node, so 0x60101 searches for both kinds.
bool LinkComposite::SeverLink(Interface* ip, DWORD flags, Object*&)
{
    if ((m_passMarks & kSevered) != 0)
        return false;
    const int mode = ((flags & 0x300) != 0 ? NodeCollector::kLinkNodes : 0) |
                     ((flags & 0x30000) != 0 ? NodeCollector::kOtherNodes : 0);
    for (int i = 0; i < NumComponents(); ++i) {
        Object* obj = IsValidIndex(i) ? GetComponentObject(i) : nullptr;
        if (obj == nullptr)
            continue;
        if (ILinkTarget* target = GetBaseLinkTarget(obj)) {
            Object* unused = nullptr;
            target->SeverLink(ip, flags, unused);
        } else if (mode != 0) {
            // An object without the link interface cannot sever itself, so its nodes are handled
            // from here.
            NodeCollector collector(obj, mode);
            HandleSeveredNodes(ip, collector.Collect(), flags);
        }
        if ((flags & kSeverBind) != 0)
            if (SortKey* key = m_keys.Item(i))
                key->SetFilter(nullptr, true);
    }
    // Set before the own nodes are handled, and no member is used after that, because deleting the
    // last node that shows the composite may delete the composite too.
    m_passMarks |= kSevered;
    if ((flags & 0x300) == 0 && (flags & 0x30000) == 0)
        return false;
    NodeCollector collector(this, mode);
    const INodeTab own = collector.Collect();
    HandleSeveredNodes(ip, own, flags);
    return false;
}

bool LinkComposite::AppendUniqueId(const CStr& id)
{
    m_ids.Insert(id);
    return true;
}



// Puts one entity into the component its key belongs to, at this level or in a nested collection,
// and makes the component if there is none. Answers false when the entity was not taken.
bool LinkComposite::AddItem(SortKey& key, DbObjAdapter* adapter, Matrix3& tm)
{
    // Components outside blocks carry no drawing transform, except a block
    // reference: its transform is where this insert of the shared block
    // lies, and only its own component can hold that.
    if (!key.IsReferenceDef() && !key.IsReference())
        tm.IdentityMatrix();
    // This key belongs to the function until a new component takes it over; the paths that find an
    // existing component delete it themselves.
    SortKey* promoted = SortKey::NewPromotedKey(&key, adapter);
    if (promoted == nullptr)
        return false;
    bool result = false;
    int index = -1;
    if (promoted->Promotes(adapter)) {
        // The entity belongs to a nested collection.
        if (Object* found = FindAndRefresh(*promoted, adapter, tm, index)) {
            SortKey* stored = m_keys.Item(index);
            if (stored != nullptr)
                stored->UpdateCachedData(promoted);
            ILinkTarget* nested = GetLinkTarget(found);
            result = nested != nullptr && nested->AddItem(*promoted, adapter, tm);
            // Only now, because the nested AddItem still reads the key.
            promoted->DeleteMe();
            if (!result)
                return false;
        } else {
            // The slot the collection will take, needed by MakeCollection before the component
            // exists.
            index = NumComponents();
            Object* collection = promoted->MakeCollection(adapter, tm, index, this);
            ILinkTarget* nested = collection != nullptr ? GetBaseLinkTarget(collection) : nullptr;
            if (nested == nullptr) {
                // A collection that something else already depends on, such as a shared block,
                // must survive the failure; one that nobody holds is deleted.
                if (collection != nullptr && !collection->HasRealDependents())
                    collection->DeleteMe();
                promoted->DeleteMe();
                return false;
            }
            const bool instance = dynamic_cast<LinkBlockInstance*>(collection) != nullptr;
            // A block instance is placed by its component, so that gets tm. Other collections stay
            // at identity, and the transform goes on to the entity inside.
            index = AppendKeyedComponent(collection, promoted, instance ? tm : Matrix3(true));
            if (index < 0) {
                promoted->DeleteMe();
                return false;
            }
            // Called after appending, so the collection is already held by its component while
            // entities go in.
            result = nested->AddItem(*promoted, adapter, tm);
        }
    } else if (Object* found = FindAndRefresh(*promoted, adapter, tm, index)) {
        (void)found;
        SortKey* stored = m_keys.Item(index);
        // A node the link named after a renamed block takes the new name.
        const WStr oldName = stored != nullptr ? stored->GetName() : WStr();
        if (stored != nullptr)
            stored->UpdateCachedData(promoted);
        if (stored != nullptr && stored->IsReference() && !(oldName == stored->GetName())) {
            if (INode* node = stored->FindObjectNode(GetComponentObject(index), index)) {
                // Only a node that still carries the old block name is renamed; a name the user
                // chose is left alone.
                if (oldName == WStr(node->GetName())) {
                    CStr name = stored->GetName().ToCStr();
                    QeObjectTable::MakeNameUnique(name);
                    node->SetName(name.data());
                }
            }
        }
        result = UpdateLeafOperand(index, stored != nullptr ? *stored : *promoted, adapter, tm);
        if (stored != nullptr) {
            // Read again, because UpdateLeafOperand may have put another object into the slot.
            Object* object = GetComponentObject(index);
            stored->UpdateNode(object, adapter, index, nullptr);
        }
        // Not earlier, since the update above falls back on this key when the slot has none.
        promoted->DeleteMe();
        if (!result)
            return false;
    } else {
        index = NumComponents();
        Object* leaf = promoted->MakeLeaf(adapter, tm, index);
        if (leaf == nullptr) {
            promoted->DeleteMe();
            return false;
        }
        // A leaf's component carries tm itself, unlike that of an ordinary nested collection.
        index = AppendKeyedComponent(leaf, promoted, tm);
        if (index < 0) {
            if (!leaf->HasRealDependents())
                leaf->DeleteMe();
            promoted->DeleteMe();
            return false;
        }
        result = true;
    }
    // In scope even when a new collection refused its first entity: without new data the component
    // is then removed by the Prune of this pass, unless a later entity fills it.
    SetBit(m_inScope, index, true);
    if (result)
        SetBit(m_hasNewData, index, true);
    return result;
}

// Lets the key refresh the component's object, which AppendLeaf may exchange for another. On
// failure the slot and its transform stay as they were.
bool LinkComposite::UpdateLeafOperand(int i, SortKey& key, DbObjAdapter* adapter, Matrix3& tm)
{
    Object* object = GetComponentObject(i);
    Object* before = object;
    if (!key.AppendLeaf(object, adapter, tm, i))
        return false;
    // The reference is touched only for a different, non-null object, so an update in place does
    // not disturb the slot.
    if (object != nullptr && object != before)
        ReplaceReference(RefIndex(i, 0), object);
    // Outside blocks an identity leaves the component's controller, and the
    // transform the user gave the component, alone.
    if (!key.IsReferenceDef() && !key.IsReference() && tm.IsIdentity())
        return true;
    // Reached by block definitions and references even with an identity transform, as that can be
    // their true position after a move back to the origin.
    SetComponentDrawingTM(i, tm);
    return true;
}
