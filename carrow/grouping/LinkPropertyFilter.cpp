/*
 * Implements the base node of a filter tree, the visitor that picks a child for an entity, and the
 * two simplest concrete filters with their class descriptors. An entity descends one level per
 * PromoteMe call, which also hands the chosen child the translator; settings instead reach a whole
 * subtree at once through SetSettings. ConcludeUpdate ends a pass by clearing both pointers.
 * UpdateOSMods keeps the modifiers a filter owns on an object in step with ModApplies. Child slots
 * double as reference numbers, so a deleted child leaves a null and later slots keep their index.
 */
#include "grouping/LinkPropertyFilter.h"

#include "grouping/DwgFilters.h"
#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"
#include "host/ClassDirectory.h"
#include "host/DerivedObject.h"
#include "host/ILoad.h"
#include "host/INode.h"
#include "host/ISave.h"
#include "link/GetString.h"
#include "link/NodeHelpers.h"

#include <new>
#include <type_traits>

namespace {

// These ids are part of the saved format: after changing one, Load would pass over that block in
// existing scenes, because it closes unknown chunks without reading them.
constexpr USHORT kChildCountChunk = 5010;
constexpr USHORT kVersionChunk = 5030;
constexpr USHORT kModifierChunk = 5040;
// Load accepts this one-byte form, while Save writes the whole flag word under the next id.
constexpr USHORT kOldWantsNodeChunk = 5050;
constexpr USHORT kFlagsChunk = 5051;
constexpr int kVersion = 2;
// A tree has a handful of children per filter; a count beyond this comes
// from a broken block.
constexpr int kMaxChildren = 4096;

// Allocated by Load, it deletes itself in whichever of proc or Abandon is called, so it must live
// on the heap and must not be touched afterwards. The parent pointer is not saved, so it is
// rebuilt here from the child list.
class ParentFixup : public PostLoadCallback {
public:
    explicit ParentFixup(LinkPropertyFilter* filter) : m_filter(filter) {}
    void proc(ILoad*) override
    {
        for (int i = 0; i < m_filter->NumChildren(); ++i)
            if (LinkPropertyFilter* child = m_filter->GetChild(i))
                child->SetParent(m_filter);
        delete this;
    }
    void Abandon() override { delete this; }

private:
    LinkPropertyFilter* m_filter;
};

WStr StringOf(unsigned id)
{
    const char* text = GetString(id);
    return WStr(text != nullptr ? text : "");
}

}  // namespace

LinkPropertyFilter* PromotionVisitor::PromoteFilter(LinkPropertyFilter* filter, DbObjAdapter* adapter) const
{
    if (filter == nullptr)
        return nullptr;
    for (int i = filter->NumChildren() - 1; i >= 0; --i) {
        LinkPropertyFilter* child = filter->GetChild(i);
        if (child == nullptr)
            continue;
        // Entry 0 is the fallback and is taken without being asked. With children {A, B, null} the
        // null is skipped, B is asked first, and A is returned if B refuses. When entry 0 is null
        // and the others refuse, the result is null.
        if (i == 0 || child->AcceptsPromotion(adapter))
            return child;
    }
    return nullptr;
}

DataPacket* LinkPropertyFilter::GetPacket(DbObjAdapter*)
{
    return nullptr;
}

bool LinkPropertyFilter::WantsNode()
{
    return (m_flags & kWantsNode) != 0;
}

bool LinkPropertyFilter::UseLocalCenter()
{
    return true;
}

// Promotes and PromoteMe both choose through this visitor, so an override changes them together.
// The default has no state, so one instance serves every filter.
const PromotionVisitor* LinkPropertyFilter::GetPromotionVisitor() const
{
    static const PromotionVisitor visitor;
    return &visitor;
}

// The key is resolved by the root, whatever the depth of this filter. The base GetBlockDef answers
// null, so a block comes back only when the root's class overrides it.
Object* LinkPropertyFilter::MakeBlock(const SortKey& key, Matrix3*)
{
    LinkPropertyFilter* root = FindRoot();
    return root != nullptr ? root->GetBlockDef(key) : nullptr;
}

int LinkPropertyFilter::Reserved()
{
    return 0;
}

bool LinkPropertyFilter::ModApplies(DbObjAdapter*, int)
{
    return false;
}

Tab<ModUpdateValues> LinkPropertyFilter::GetModParams(int, DbObjAdapter*, bool)
{
    return Tab<ModUpdateValues>();
}

INode* LinkPropertyFilter::CreateNode(Object* object, DbObjAdapter*, bool& useWireColour, const char* name)
{
    useWireColour = true;
    return CreateWrappedNode(object, name);
}

bool LinkPropertyFilter::UpdateNode(Object*, INode*, DbObjAdapter*)
{
    return true;
}

bool LinkPropertyFilter::NodeUpdateRequired(Object*)
{
    return false;
}

int LinkPropertyFilter::GetWireColorMode(DWORD&)
{
    return 0;
}

void LinkPropertyFilter::ObjectReplaced(INode*, Object*, Object*) {}

Object* LinkPropertyFilter::GetBlockDef(const SortKey&)
{
    return nullptr;
}

// The search starts at this filter itself, so a filter of the wanted class finds itself before any
// parent.
LinkPropertyFilter* LinkPropertyFilter::FindAncestor(const Class_ID& id)
{
    for (LinkPropertyFilter* f = this; f != nullptr; f = f->m_parent)
        if (f->ClassID() == id)
            return f;
    return nullptr;
}

LinkPropertyFilter* LinkPropertyFilter::FindRoot()
{
    LinkPropertyFilter* f = this;
    // A parent chain read from a broken scene could loop: stop after as many
    // steps as could possibly be real.
    for (int guard = 0; f->m_parent != nullptr && guard < 1 << 20; ++guard)
        f = f->m_parent;
    return f;
}

// An index out of range answers null just as an emptied slot does; the first-child walk in
// SetWantsNode relies on this to end at a leaf.
LinkPropertyFilter* LinkPropertyFilter::GetChild(int i) const
{
    if (i < 0 || i >= NumChildren())
        return nullptr;
    return m_children[static_cast<std::size_t>(i)];
}

void LinkPropertyFilter::AddChild(LinkPropertyFilter* child)
{
    if (child == nullptr)
        return;
    // Trailing nulls are reused but holes between children are not: {A, null, B, null} gives slot
    // 3, and a list of nulls gives slot 0. The new child is then the last non-null one, so the
    // default visitor asks it before its older siblings.
    int slot = 0;
    for (int i = NumChildren() - 1; i >= 0; --i) {
        if (m_children[static_cast<std::size_t>(i)] != nullptr) {
            slot = i + 1;
            break;
        }
    }
    ReplaceReference(slot, child);
    child->SetParent(this);
}

// Unlike PromoteMe, this leaves the child's translator as it was, so it serves as a plain test.
bool LinkPropertyFilter::Promotes(DbObjAdapter* adapter)
{
    return GetPromotionVisitor()->PromoteFilter(this, adapter) != nullptr;
}

LinkPropertyFilter* LinkPropertyFilter::PromoteMe(DbObjAdapter* adapter)
{
    LinkPropertyFilter* child = GetPromotionVisitor()->PromoteFilter(this, adapter);
    if (child != nullptr)
        child->SetTranslator(m_translator);
    return child;
}

LinkPropertyFilter* LinkPropertyFilter::PromoteMe(LinkPropertyFilter* filter, DbObjAdapter* adapter)
{
    return filter != nullptr ? filter->PromoteMe(adapter) : nullptr;
}

// Clearing affects this filter alone and ignores exclusive. An exclusive set first clears the flag
// along the chain of first children from the root; filters on other branches keep theirs, and this
// filter gets the flag even when it is not on that chain.
void LinkPropertyFilter::SetWantsNode(bool wants, bool exclusive)
{
    if (!wants) {
        m_flags &= ~kWantsNode;
        return;
    }
    if (exclusive) {
        int guard = 0;
        for (LinkPropertyFilter* f = FindRoot(); f != nullptr && guard < 1 << 20; f = f->GetChild(0), ++guard)
            if (f != this)
                f->m_flags &= ~kWantsNode;
    }
    m_flags |= kWantsNode;
}

void LinkPropertyFilter::SetSettings(LinkSettings* settings)
{
    m_settings = settings;
    for (LinkPropertyFilter* child : m_children)
        if (child != nullptr)
            child->SetSettings(settings);
}

// Works from the leaves up. The parent test below holds only for the root, so concluding a subtree
// leaves the overflow count alone.
void LinkPropertyFilter::ConcludeUpdate()
{
    for (LinkPropertyFilter* child : m_children)
        if (child != nullptr)
            child->ConcludeUpdate();
    SetSettings(nullptr);
    m_translator = nullptr;
    // The end of the pass: the next one reports dropped geometry afresh.
    if (m_parent == nullptr)
        DwgHandleFilter::TakeOverflowCount();
}

void LinkPropertyFilter::CloneDC(LinkPropertyFilter* newFilter, RemapDir& remap)
{
    if (newFilter == nullptr)
        return;
    for (int i = 0; i < NumChildren(); ++i) {
        LinkPropertyFilter* child = GetChild(i);
        if (child == nullptr)
            continue;
        auto* copy = dynamic_cast<LinkPropertyFilter*>(remap.CloneRef(child));
        if (copy != nullptr) {
            // The clone takes the same slot as its source, so holes between children survive: with
            // {null, B} the clone of B lands in slot 1.
            newFilter->ReplaceReference(i, copy);
            copy->SetParent(newFilter);
        }
    }
    if (m_parent != nullptr)
        m_parent->AddChild(newFilter);
    // Settings and translator are not copied, since they belong to a running update pass and not
    // to the filter's definition.
    newFilter->m_flags = m_flags;
    newFilter->m_modifiers = m_modifiers;
}

namespace {

bool IsDerived(Object* object)
{
    return object != nullptr && object->SuperClassID() == GEN_DERIVOB_CLASS_ID;
}

}  // namespace

// Handles each modifier entry on its own, in one of two ways. A plain object is wrapped in a
// derived object as soon as one entry applies; an object that is already derived is searched for
// this filter's tagged modifier, which is then updated, removed or added. The caller must go on
// with the returned object, which differs from the argument when a wrapper was made.
Object* LinkPropertyFilter::UpdateOSMods(Object* object, DbObjAdapter* adapter, Matrix3&, Matrix3& modContextTM)
{
    if (object == nullptr || m_modifiers.empty())
        return object;
    const Class_ID ownId = ClassID();
    const SClass_ID ownSid = SuperClassID();
    IDerivedObject* made = nullptr;
    bool changed = false;
    for (int i = 0; i < static_cast<int>(m_modifiers.size()); ++i) {
        const bool applies = ModApplies(adapter, i);
        if (!IsDerived(object)) {
            if (!applies)
                continue;
            // The variable object keeps pointing at the plain object, so later entries come back
            // to this branch and share the one wrapper. With two entries that both apply, the
            // first makes the wrapper and both modifiers end up in it.
            if (made == nullptr) {
                made = CreateDerivedObject(object);
                if (made == nullptr)
                    return object;
                // Only the first node found among the dependents is switched to the wrapper.
                for (ReferenceMaker* dep : object->Dependents()) {
                    if (dep != nullptr && dep->SuperClassID() == BASENODE_CLASS_ID) {
                        static_cast<INode*>(dep)->SetObjectRef(made);
                        break;
                    }
                }
            }
            // The call stands left of the || so that it runs even when changed is already true;
            // the other order would skip the remaining modifiers.
            changed = ApplySingleMod(i, made, adapter, nullptr) || changed;
            continue;
        }
        IDerivedObject* holder = nullptr;
        int slot = -1;
        IDerivedObject* lowest = nullptr;
        // Walks the whole stack of derived objects from the top. If no tagged modifier turns up,
        // lowest ends as the derived object nearest the base object, and that is where a new
        // modifier goes.
        for (Object* o = object; IsDerived(o);) {
            auto* d = static_cast<IDerivedObject*>(o);
            lowest = d;
            for (int k = 0; k < d->NumModifiers() && holder == nullptr; ++k) {
                Modifier* mod = d->GetModifier(k);
                // Class and tag must both match. The tag is stored under the entry's index, so a
                // modifier of the same class without it is left alone, and two entries of one
                // class stay distinct. Reordering the modifier list would break the link to
                // modifiers already placed.
                if (mod != nullptr && mod->ClassID() == m_modifiers[static_cast<std::size_t>(i)] &&
                    mod->GetAppDataChunk(ownId, ownSid, static_cast<DWORD>(i)) != nullptr) {
                    holder = d;
                    slot = k;
                }
            }
            if (holder != nullptr)
                break;
            o = d->GetObjRef();
        }
        if (holder != nullptr) {
            if (applies)
                changed = UpdateModParams(holder->GetModifier(slot), GetModParams(i, adapter, false)) || changed;
            else {
                holder->DeleteModifier(slot);
                changed = true;
            }
        } else if (applies && lowest != nullptr) {
            ModContext mc(&modContextTM, nullptr);
            changed = ApplySingleMod(i, lowest, adapter, &mc) || changed;
        }
    }
    Object* result = made != nullptr ? static_cast<Object*>(made) : object;
    // Dependents are told once, after all entries, and not at all when nothing changed.
    if (changed)
        result->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    return result;
}

bool LinkPropertyFilter::ApplySingleMod(int index, IDerivedObject* derived, DbObjAdapter* adapter,
                                        ModContext* modContext)
{
    if (derived == nullptr || index < 0 || index >= static_cast<int>(m_modifiers.size()))
        return false;
    // The void pointer is read back as Animatable, the type that Create in the descriptors below
    // converts to, before the checked cast to Modifier. An instance that proves to be something
    // else is released here, as nobody else holds it.
    void* made = GetClassDirectory().CreateInstance(OSM_CLASS_ID, m_modifiers[static_cast<std::size_t>(index)]);
    auto* mod = dynamic_cast<Modifier*>(static_cast<Animatable*>(made));
    if (mod == nullptr) {
        if (made != nullptr)
            static_cast<Animatable*>(made)->DeleteThis();
        return false;
    }
    UpdateModParams(mod, GetModParams(index, adapter, true));
    // Only the presence of this chunk counts, since UpdateOSMods tests for null and does not read
    // the value. Without it the next update would not recognise the modifier and would add
    // another.
    const std::int32_t tag = 0;
    mod->AddAppDataChunk(ClassID(), SuperClassID(), static_cast<DWORD>(index), sizeof tag, &tag);
    derived->AddModifier(mod, modContext, derived->NumModifiers());
    return true;
}

bool LinkPropertyFilter::UpdateModParams(Modifier* modifier, const Tab<ModUpdateValues>& values)
{
    if (modifier == nullptr)
        return false;
    IParamBlock* pb = modifier->GetParamBlock(0);
    if (pb == nullptr)
        return false;
    bool any = false;
    for (int i = 0; i < values.Count(); ++i) {
        const ModUpdateValues& v = values[i];
        // Values are addressed by parameter id and the block by index; an id the modifier does not
        // know is skipped and the others are still set.
        const int index = modifier->GetParamBlockIndex(v.paramId);
        if (index < 0)
            continue;
        BOOL set = FALSE;
        switch (v.type) {
        case ModUpdateValues::kInt: set = pb->SetValue(index, 0, v.intValue); break;
        case ModUpdateValues::kFloat: set = pb->SetValue(index, 0, v.floatValue); break;
        case ModUpdateValues::kPoint: set = pb->SetValue(index, 0, v.pointValue); break;
        }
        any = any || set != FALSE;
    }
    return any;
}

// The slot is nulled and not erased, because erasing would shift the reference numbers of the
// children after it.
RefResult LinkPropertyFilter::NotifyRefChanged(const Interval&, RefTargetHandle hTarget, PartID&, RefMessage message)
{
    if (message == REFMSG_TARGET_DELETED) {
        for (LinkPropertyFilter*& child : m_children)
            if (child != nullptr && child == hTarget)
                child = nullptr;
    }
    return REF_SUCCEED;
}

void LinkPropertyFilter::SetReference(int i, RefTargetHandle target)
{
    if (i < 0)
        return;
    const auto index = static_cast<std::size_t>(i);
    // Growing fills the gap with nulls: setting reference 3 on a filter with one child gives four
    // slots, with 1 and 2 empty.
    if (index >= m_children.size())
        m_children.resize(index + 1, nullptr);
    // A reference that is not a filter (a broken scene) stays empty.
    m_children[index] = dynamic_cast<LinkPropertyFilter*>(target);
}

IOResult LinkPropertyFilter::Save(ISave* isave)
{
    const int version = kVersion;
    IOResult res = packet_io::WriteChunk(isave, kVersionChunk, &version, sizeof version);
    const int count = NumChildren();
    if (res == IO_OK)
        res = packet_io::WriteChunk(isave, kChildCountChunk, &count, sizeof count);
    // One chunk per entry, in list order. The order must survive a reload because the index of an
    // entry is part of the tag on its modifiers.
    for (const Class_ID& id : m_modifiers) {
        if (res != IO_OK)
            break;
        const ULONG words[2] = {id.PartA(), id.PartB()};
        res = packet_io::WriteChunk(isave, kModifierChunk, words, sizeof words);
    }
    if (res == IO_OK)
        res = packet_io::WriteChunk(isave, kFlagsChunk, &m_flags, sizeof m_flags);
    return res;
}

IOResult LinkPropertyFilter::Load(ILoad* iload)
{
    // Stays 0 when there is no version chunk, so the rule for version 1 after the loop does not
    // apply then.
    int version = 0;
    bool sawModifier = false;
    for (;;) {
        const IOResult open = iload->OpenChunk();
        if (open == IO_END)
            break;
        if (open != IO_OK)
            return open;
        IOResult res = IO_OK;
        switch (iload->CurChunkID()) {
        case kChildCountChunk: {
            int n = 0;
            res = packet_io::ReadExact(iload, &n, sizeof n);
            if (res == IO_OK && (n < 0 || n > kMaxChildren))
                res = IO_ERROR;
            // Setting the last slot to null sizes the list in one step: a count of 3 sets index 2
            // and leaves three slots, which NumRefs then reports.
            if (res == IO_OK && n > 0)
                SetReference(n - 1, nullptr);
            break;
        }
        case kVersionChunk:
            res = packet_io::ReadExact(iload, &version, sizeof version);
            if (res == IO_OK && version < 2)
                iload->SetObsolete();
            break;
        case kModifierChunk: {
            ULONG words[2] = {0, 0};
            res = packet_io::ReadExact(iload, words, sizeof words);
            if (res == IO_OK) {
                m_modifiers.emplace_back(words[0], words[1]);
                sawModifier = true;
            }
            break;
        }
        case kOldWantsNodeChunk: {
            unsigned char b = 0;
            res = packet_io::ReadExact(iload, &b, 1);
            // This only adds the bit, whereas the flags chunk replaces the whole word, so
            // whichever comes later in the stream has the last say.
            if (res == IO_OK && b != 0)
                m_flags |= kWantsNode;
            break;
        }
        case kFlagsChunk:
            res = packet_io::ReadExact(iload, &m_flags, sizeof m_flags);
            break;
        default:
            break;
        }
        // The chunk is closed before the read result is looked at, so a failed read does not leave
        // it open. The read error takes precedence over an error from closing.
        const IOResult close = iload->CloseChunk();
        if (res != IO_OK)
            return res;
        if (close != IO_OK)
            return close;
    }
    // Old scenes kept the extrude modifier of these filters implicitly.
    if (version == 1 && !sawModifier && (ClassID() == kDwgHandleFilterClassID || ClassID() == kDwgExtrusionFilterClassID))
        m_modifiers.push_back(kExtrudeModifierClassID);
    iload->RegisterPostLoadCallback(new ParentFixup(this));
    return IO_OK;
}

// AlwaysEqualKey

const WStr& AlwaysEqualKey::ItemName(DbObjAdapter*)
{
    // The result refers to a buffer in the filter, so the next call on the same filter overwrites
    // it; callers that need the text longer must copy it.
    ItemNameBuffer() = StringOf(20753);
    return ItemNameBuffer();
}

DataPacket* AlwaysEqualKey::GetPacket(DbObjAdapter*)
{
    return new (std::nothrow) BoolPacket(true);
}

ReferenceTarget* AlwaysEqualKey::Clone(RemapDir& remap)
{
    auto* copy = new AlwaysEqualKey();
    CloneDC(copy, remap);
    BaseClone(this, copy, remap);
    return copy;
}

// NullKey

NullKey* NullKey::Instance()
{
    // Every user shares this object, including its name buffer. Its DeleteThis does nothing, so a
    // release by the host cannot destroy it.
    static NullKey instance;
    return &instance;
}

const WStr& NullKey::ItemName(DbObjAdapter*)
{
    ItemNameBuffer() = StringOf(20772);
    return ItemNameBuffer();
}

DataPacket* NullKey::GetPacket(DbObjAdapter*)
{
    return new (std::nothrow) BoolPacket(false);
}

namespace {

// Class descriptor for one filter type, through which the host creates instances by class id.
template <class F>
class FilterClassDesc : public ClassDesc {
public:
    FilterClassDesc(unsigned nameId, Class_ID id) : m_nameId(nameId), m_id(id) {}
    int IsPublic() override { return 0; }
    void* Create(BOOL) override
    {
        LinkPropertyFilter* f = New();
        // Converted to Animatable before it becomes a void pointer, because the receiver can only
        // cast back to the exact type that was stored.
        return f != nullptr ? static_cast<Animatable*>(f) : nullptr;
    }
    const char* ClassName() override
    {
        const char* text = GetString(m_nameId);
        // Kept in a member so that the returned pointer outlives the call; it holds until the next
        // call.
        m_name = text != nullptr ? text : "";
        return m_name.data();
    }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return m_id; }
    const char* Category() override { return ""; }

private:
    static LinkPropertyFilter* New()
    {
        // NullKey must not be allocated afresh: its DeleteThis does nothing, so a separate
        // instance would never be freed. A request to create one gets the shared instance.
        if constexpr (std::is_same_v<F, NullKey>)
            return NullKey::Instance();
        else
            return new (std::nothrow) F();
    }
    unsigned m_nameId;
    Class_ID m_id;
    CStr m_name;
};

}  // namespace

// The descriptor is built on the first call, and each later call answers the same pointer.
ClassDesc* GetAlwaysEqualKeyClassDesc()
{
    static FilterClassDesc<AlwaysEqualKey> desc(20765, AlwaysEqualKey::CLASSID);
    return &desc;
}

ClassDesc* GetNullKeyClassDesc()
{
    static FilterClassDesc<NullKey> desc(20767, NullKey::CLASSID);
    return &desc;
}
