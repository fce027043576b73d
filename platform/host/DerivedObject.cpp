/*
 * Runs a stack of modifiers over a referenced object and caches what comes out. Stack edits go
 * through the reference calls, so SetReference fills the slots, while HoldStack records on both
 * sides of an edit let undo and redo put back the parallel vectors m_mods and m_contexts. Eval
 * fills m_owned and m_result, and the queries for box, mesh and counts hand the question to that
 * result. Stack edits and change messages lead to FreeCache, which deletes the owned objects, so a
 * pointer from Eval must not be kept across either.
 */
#include "host/DerivedObject.h"

#include "host/BracketRestore.h"
#include "host/Hold.h"
#include "host/ILoad.h"
#include "host/ISave.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr USHORT kModCountChunk = 0x2800;
constexpr USHORT kModContextChunk = 0x2801;  // int32 has tm, 52-byte tm, int32 has box, 24-byte box

// Written to the file byte for byte: 4 + 52 + 4 + 24 = 84 bytes. Load accepts a context chunk only
// at exactly this size, so a change to the fields or their order changes the file format.
struct SavedContext {
    std::int32_t hasTM;
    Matrix3 tm;
    std::int32_t hasBox;
    Point3 bmin;
    Point3 bmax;
};

}  // namespace

// The reference changes of a stack edit are undone by the host; this puts
// back the stack's own bookkeeping around them: the start record restores
// the old shape after the references were undone, the end record the new
// shape after they were redone.
class StackRestore : public BracketRestore {
public:
    // Both vectors are copied here, so the moment of construction decides which shape the record
    // keeps. The modifier pointers are plain copies and hold no reference.
    StackRestore(DerivedObject* d, bool start) : BracketRestore(start), m_d(d), m_mods(d->m_mods), m_contexts(d->m_contexts) {}
    int Size() override { return static_cast<int>(sizeof(*this) + m_mods.size() * sizeof(void*)); }

private:
    void Apply() override
    {
        m_d->m_mods = m_mods;
        m_d->m_contexts = m_contexts;
        m_d->FreeCache();
    }
    DerivedObject* m_d;
    std::vector<Modifier*> m_mods;
    std::vector<ModContext> m_contexts;
};

void DerivedObject::HoldStack(bool start)
{
    // Nothing is recorded outside a hold, nor while it is suspended or restoring, since an undo
    // must not add records of its own.
    if (theHold.Holding() && !theHold.IsSuspended() && !theHold.Restoring())
        theHold.Put(new StackRestore(this, start));
}

IDerivedObject* CreateDerivedObject(Object* obj)
{
    auto* d = new DerivedObject();
    if (obj)
        d->ReferenceObject(obj);
    return d;
}

DerivedObject::~DerivedObject()
{
    // The owned objects are not references, so nothing but FreeCache deletes them.
    FreeCache();
}

Modifier* DerivedObject::GetModifier(int index)
{
    if (index < 0 || index >= NumModifiers())
        return nullptr;
    return m_mods[static_cast<std::size_t>(index)];
}

ModContext* DerivedObject::GetModContext(int index)
{
    if (index < 0 || index >= NumModifiers())
        return nullptr;
    // Points into m_contexts, so it is good only until a modifier is added or removed.
    return &m_contexts[static_cast<std::size_t>(index)];
}

void DerivedObject::AddModifier(Modifier* mod, ModContext* mc, int before)
{
    if (!mod)
        return;
    const int n = NumModifiers();
    before = std::clamp(before, 0, n);
    // This record must copy the vectors before their first change and the end record after their
    // last, with the reference changes in between.
    HoldStack(true);
    // Grow by one slot, then move every modifier at or below `before` one
    // reference down, from the bottom, so none loses its last reference.
    m_mods.push_back(nullptr);
    m_contexts.insert(m_contexts.begin() + before, mc ? ModContext(*mc) : ModContext());
    // With A, B, C and before = 1, reference 4 takes C and reference 3 takes B; mod then goes into
    // reference 2, giving A, mod, B, C. The fourth slot exists already, so SetReference does not
    // grow the vectors again.
    for (int j = n; j > before; --j)
        ReplaceReference(j + 1, m_mods[static_cast<std::size_t>(j - 1)], FALSE);
    ReplaceReference(before + 1, mod, FALSE);
    HoldStack(false);
    FreeCache();
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

void DerivedObject::DeleteModifier(int index)
{
    const int n = NumModifiers();
    if (index < 0 || index >= n)
        return;
    HoldStack(true);
    // Each modifier below moves one reference up; the first move drops the
    // removed modifier's reference (deleting it when nothing else holds it),
    // the others keep their targets referenced from the slot below.
    for (int j = index; j < n - 1; ++j)
        ReplaceReference(j + 1, m_mods[static_cast<std::size_t>(j + 1)], j == index ? TRUE : FALSE);
    // Removing A from A, B, C has left B, C, C by now, and this drops the extra C. For the bottom
    // modifier the loop does not run, and this drops the removed one itself. The slot must still
    // be there, so pop_back comes after.
    DeleteReference(n);
    m_mods.pop_back();
    m_contexts.erase(m_contexts.begin() + index);
    HoldStack(false);
    FreeCache();
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

RefTargetHandle DerivedObject::GetReference(int i)
{
    if (i == 0)
        return m_obj;
    if (i >= 1 && i <= NumModifiers())
        return m_mods[static_cast<std::size_t>(i - 1)];
    return nullptr;
}

void DerivedObject::SetReference(int i, RefTargetHandle rtarg)
{
    if (i == 0) {
        m_obj = dynamic_cast<Object*>(rtarg);
    } else if (i >= 1) {
        // Only the slot just past the end may appear here (a redone add,
        // whose contexts follow from the hold); anything further is not ours.
        if (i > NumModifiers() + 1)
            return;
        // An undone add has left the stack at its old size. Redoing it on three modifiers sets
        // reference 4 first, which grows both vectors to four; they must stay equally long because
        // Eval uses one index for both.
        if (i > NumModifiers()) {
            m_mods.resize(static_cast<std::size_t>(i), nullptr);
            m_contexts.resize(static_cast<std::size_t>(i));
        }
        m_mods[static_cast<std::size_t>(i - 1)] = dynamic_cast<Modifier*>(rtarg);
    }
    FreeCache();
}

RefResult DerivedObject::NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage message)
{
    // When no modifier applied, m_result is an object the stack does not own, so the cache must be
    // dropped when that target changes or is deleted.
    if (message == REFMSG_CHANGE || message == REFMSG_TARGET_DELETED || message == REFMSG_SUBANIM_STRUCTURE_CHANGED)
        FreeCache();
    return REF_SUCCEED;
}

void DerivedObject::FreeCache()
{
    for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it)
        (*it)->DeleteMe();
    m_owned.clear();
    // Only forgotten, not deleted: it was null, one of the owned objects just deleted, or an
    // object that came from below.
    m_result = nullptr;
    m_cacheValid = false;
}

Object* DerivedObject::Own(Object* obj)
{
    // The object below is not the stack's to delete, and an object listed twice would get DeleteMe
    // twice.
    if (obj && obj != m_obj && std::find(m_owned.begin(), m_owned.end(), obj) == m_owned.end())
        m_owned.push_back(obj);
    return obj;
}

ObjectState DerivedObject::Eval(TimeValue t)
{
    if (m_cacheValid)
        return ObjectState(m_result);
    FreeCache();
    if (!m_obj)
        return ObjectState();
    ObjectState os = m_obj->Eval(t);
    for (int i = NumModifiers() - 1; i >= 0 && os.obj; --i) {
        Modifier* mod = m_mods[static_cast<std::size_t>(i)];
        if (!mod || !mod->IsEnabled())
            continue;
        const Class_ID in = mod->InputType();
        // An object that cannot become the input type passes this modifier by and goes on
        // unchanged to the next one up.
        if (!os.obj->CanConvertToType(in))
            continue;
        Object* input = os.obj->ConvertToType(t, in);
        if (!input)
            continue;
        // The same pointer back means no new object was made. With two modifiers that take the
        // object below as it is and work in place, modifier 1 gets a clone; modifier 0 finds that
        // clone in m_owned and changes it directly, so one copy serves both.
        if (input == os.obj && std::find(m_owned.begin(), m_owned.end(), input) == m_owned.end()) {
            // Modifiers change their input in place: give them a copy so
            // the objects below stay as they are.
            RemapDir remap;
            auto* copy = dynamic_cast<Object*>(input->Clone(remap));
            if (!copy)
                continue;
            input = copy;
        }
        // Listed before the call because the modifier may put another object into os, as
        // ExtrudeMod does, and the input would then be lost. The call to Own after it lists such a
        // replacement.
        Own(input);
        os.obj = input;
        mod->ModifyObject(t, m_contexts[static_cast<std::size_t>(i)], &os, nullptr);
        Own(os.obj);
    }
    m_result = os.obj;
    m_cacheValid = true;
    return os;
}

Object* DerivedObject::FindBaseObject()
{
    // The question goes down without an evaluation, so the modifiers play no part in the answer.
    return m_obj ? m_obj->FindBaseObject() : nullptr;
}

int DerivedObject::CanConvertToType(Class_ID obtype)
{
    Object* o = Eval(0).obj;
    return o ? o->CanConvertToType(obtype) : 0;
}

Object* DerivedObject::ConvertToType(TimeValue t, Class_ID obtype)
{
    Object* o = Eval(t).obj;
    if (!o)
        return nullptr;
    Object* c = o->ConvertToType(t, obtype);
    if (c && c == o) {
        // The evaluated object belongs to this stack; the caller gets its own.
        RemapDir remap;
        c = dynamic_cast<Object*>(o->Clone(remap));
    }
    return c;
}

int DerivedObject::IsShapeObject()
{
    Object* o = Eval(0).obj;
    return o ? o->IsShapeObject() : 0;
}

int DerivedObject::IsRenderable()
{
    Object* o = Eval(0).obj;
    return o ? o->IsRenderable() : 0;
}

void DerivedObject::GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box)
{
    // Done first so that a stack without a result still hands back an initialised box.
    box.Init();
    if (Object* o = Eval(t).obj)
        o->GetLocalBoundBox(t, inode, vpt, box);
}

Mesh* DerivedObject::GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete)
{
    needDelete = FALSE;
    Object* o = Eval(t).obj;
    return o ? o->GetRenderMesh(t, inode, view, needDelete) : nullptr;
}

BOOL DerivedObject::PolygonCount(TimeValue t, int& numFaces, int& numVerts)
{
    // With no object to ask, the counts stay zero and the answer is still TRUE.
    numFaces = numVerts = 0;
    Object* o = Eval(t).obj;
    return o ? o->PolygonCount(t, numFaces, numVerts) : TRUE;
}

int DerivedObject::IntersectRay(TimeValue t, Ray& ray, float& at, Point3& norm)
{
    Object* o = Eval(t).obj;
    return o ? o->IntersectRay(t, ray, at, norm) : 0;
}

ReferenceTarget* DerivedObject::Clone(RemapDir& remap)
{
    auto* copy = new DerivedObject();
    // All slots are made first, so a null modifier keeps its place and each context stays at its
    // modifier's index. Filling them by ReplaceReference instead of AddModifier puts no stack
    // record on the hold. The cache is not copied; the clone evaluates for itself.
    copy->m_mods.resize(m_mods.size(), nullptr);
    copy->m_contexts = m_contexts;
    copy->ReplaceReference(0, remap.CloneRef(m_obj));
    for (std::size_t i = 0; i < m_mods.size(); ++i)
        copy->ReplaceReference(static_cast<int>(i) + 1, remap.CloneRef(m_mods[i]));
    BaseClone(this, copy, remap);
    return copy;
}

IOResult DerivedObject::Save(ISave* isave)
{
    const std::int32_t n = NumModifiers();
    isave->BeginChunk(kModCountChunk);
    IOResult res = isave->Write(&n, sizeof(n), nullptr);
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    // One chunk per modifier from the top down; Load pairs contexts with modifiers by this order
    // alone.
    for (const ModContext& mc : m_contexts) {
        SavedContext s{};
        s.hasTM = mc.tm ? 1 : 0;
        s.tm = mc.tm ? *mc.tm : Matrix3(true);
        s.hasBox = mc.box ? 1 : 0;
        if (mc.box) {
            s.bmin = mc.box->pmin;
            s.bmax = mc.box->pmax;
        }
        isave->BeginChunk(kModContextChunk);
        res = isave->Write(&s, sizeof(s), nullptr);
        isave->EndChunk();
        if (res != IO_OK)
            return res;
    }
    return IO_OK;
}

IOResult DerivedObject::Load(ILoad* iload)
{
    // Gathered aside, so a load that fails leaves the stack as it was.
    std::vector<ModContext> contexts;
    // Stays -1 when no count chunk turns up, which the check after the loop refuses.
    std::int32_t count = -1;
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        bool ok = true;
        if (iload->CurChunkID() == kModCountChunk) {
            ok = iload->CurChunkLength() == sizeof(count) && iload->Read(&count, sizeof(count), nullptr) == IO_OK &&
                 count >= 0 && count < 0x10000;
        } else if (iload->CurChunkID() == kModContextChunk) {
            SavedContext s{};
            ok = iload->CurChunkLength() == sizeof(s) && iload->Read(&s, sizeof(s), nullptr) == IO_OK;
            if (ok) {
                s.tm.ValidateFlags();
                Box3 b;
                b.pmin = s.bmin;
                b.pmax = s.bmax;
                contexts.emplace_back(s.hasTM ? &s.tm : nullptr, s.hasBox ? &b : nullptr);
            }
        }
        // Closed before the error return as well, so opens and closes stay paired. Chunks with
        // other ids are passed over here.
        iload->CloseChunk();
        if (!ok)
            return IO_ERROR;
    }
    if (res != IO_END)
        return res;
    if (count < 0 || static_cast<std::size_t>(count) != contexts.size())
        return IO_ERROR;
    // Null slots make room for the modifier references that SetReference fills in; Eval skips a
    // slot that is still null.
    m_mods.assign(static_cast<std::size_t>(count), nullptr);
    m_contexts = std::move(contexts);
    return IO_OK;
}
