/*
 * Pairs a filter with the value that filter takes from a source object, so that a stored key can
 * be compared with a newly made one. NewKey builds such a pair from an adapter, and EqualsNewKey
 * compares two. The filter is a plain pointer with the shared NullKey standing for none, while the
 * value is host reference 1 and changes through SetValue. Load only gathers data and leaves
 * whatever needs resolved pointers to SortKeyLoadFixup. A separate group of static functions keeps
 * a small record in a node's app data; they all go through FindLinkInfo, which converts older
 * forms on first access.
 */
#include "grouping/SortKey.h"

#include "grouping/DwgPackets.h"
#include "grouping/GenericPackets.h"
#include "grouping/LinkPropertyFilter.h"
#include "host/ClassDesc.h"
#include "host/Hold.h"
#include "host/ILoad.h"
#include "host/INode.h"
#include "host/ISave.h"
#include "host/SuspendAll.h"
#include "link/CarrowHold.h"
#include "link/GetString.h"
#include "translate/DbObjAdapter.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// These ids are written into scenes, so changing one makes Load skip that chunk in scenes already
// saved.
constexpr USHORT kLegacyChunk = 6000;
constexpr USHORT kFilterChunk = 6010;
constexpr USHORT kItemNameChunk = 6020;
constexpr USHORT kReferenceNameChunk = 6030;
constexpr USHORT kOwnerNameChunk = 6035;
constexpr USHORT kIsReferenceChunk = 6040;
constexpr USHORT kIsReferenceDefChunk = 6050;
constexpr USHORT kVersionChunk = 6199;
// Save writes this number. Load branches on 1 (convert the legacy record, take over reference 0)
// and on 2 (derive the owner name), so a new format needs a new number.
constexpr DWORD kVersion = 3;

// Bits of LegacyRecord::flags. ConvertLegacy tests the last four before it looks at the filter's
// class.
constexpr DWORD kLegacyIsReference = 0x10;
constexpr DWORD kLegacyIsReferenceDef = 0x20;
constexpr DWORD kLegacyLight = 0x40;
constexpr DWORD kLegacyCamera = 0x80;
constexpr DWORD kLegacyGrid = 0x100;
constexpr DWORD kLegacyHandle = 0x200;

// Lets callers use a filter without testing it: null becomes the shared NullKey object.
LinkPropertyFilter* OrNull(LinkPropertyFilter* f)
{
    return f != nullptr ? f : NullKey::Instance();
}

bool IsUnset(const LinkPropertyFilter* f)
{
    return f == nullptr || f == NullKey::Instance();
}

// A successful read that yields no buffer is also reported as an error, and out is assigned only
// on success.
IOResult ReadWide(ILoad* iload, WStr& out)
{
    char16_t* buf = nullptr;
    const IOResult res = iload->ReadWStringChunk(&buf);
    if (res != IO_OK || buf == nullptr)
        return IO_ERROR;
    out = buf;
    return IO_OK;
}

IOResult WriteWide(ISave* isave, USHORT id, const WStr& text)
{
    isave->BeginChunk(id);
    const IOResult res = isave->WriteWString(text.data());
    // The chunk is closed even after a failed write, so begin and end stay paired; the write's
    // result is what is returned.
    isave->EndChunk();
    return res;
}

// Cuts 8-bit (UTF-8) text to at most `max` bytes without splitting a
// character, so the stored id always reads back as valid text.
std::string CutText(const std::string& s, std::size_t max)
{
    if (s.size() <= max)
        return s;
    // Since the text is longer than max, s[max] exists. It is the first byte to be dropped, and
    // while it is a continuation byte the cut moves left. With max 31 and a two-byte character at
    // bytes 30 and 31, n goes from 31 to 30, and the whole character is left out.
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return s.substr(0, n);
}

class SortKeyRestore : public RestoreObj {
public:
    SortKeyRestore(SortKey* key, LinkPropertyFilter* old) : m_key(key), m_old(old) {}
    // Undo and redo both pass a non-null filter with undo off, so SetFilter takes its first branch
    // and records no further restore object.
    void Restore(int) override { m_key->SetFilter(OrNull(m_old), false); }
    void Redo() override { m_key->SetFilter(NullKey::Instance(), false); }

private:
    SortKey* m_key;
    LinkPropertyFilter* m_old;
};

// The link-info record as it lies in the node's app data.
struct LinkInfo {
    // Tells which of the other fields hold a value, so a node id of 0 is distinct from no id.
    DWORD flags;
    std::int32_t nodeId;
    char extractId[32];
};
// 4 + 4 + 32 bytes. The length is what tells this form from the older one, so it cannot change
// without breaking FindLinkInfo.
static_assert(sizeof(LinkInfo) == 40, "the record is 40 bytes in scenes");

// The older form: a 32-unit wide extract id first.
struct OldLinkInfo {
    char16_t extractId[32];
    DWORD flags;
    std::int32_t nodeId;
};
// 32 two-byte units make 64, plus 4 + 4. Being different from 40, the length alone identifies the
// older form.
static_assert(sizeof(OldLinkInfo) == 72, "the old record is 72 bytes in scenes");

// Part of the address of the record, together with CLASSID and sub id 0. Another value would no
// longer find the records already in scenes.
constexpr SClass_ID kLinkInfoSuperClass = 0x200;

AppDataChunk* RawLinkInfo(INode* node)
{
    return node->GetAppDataChunk(SortKey::CLASSID, kLinkInfoSuperClass, 0);
}

void StoreExtractId(LinkInfo& info, const std::string& text)
{
    // 31 bytes leave room for the terminating zero. The field is cleared before copying so that a
    // shorter id leaves no tail of a longer one.
    const std::string cut = CutText(text, 31);
    std::memset(info.extractId, 0, sizeof info.extractId);
    std::memcpy(info.extractId, cut.data(), cut.size());
}

void Attach(INode* node, const LinkInfo& info)
{
    node->AddAppDataChunk(SortKey::CLASSID, kLinkInfoSuperClass, 0, sizeof info, &info);
}

// The node's 40-byte record, converting the older forms first; null when the
// node has no link info. A record of any other length is not link info.
LinkInfo* FindLinkInfo(INode* node)
{
    if (node == nullptr)
        return nullptr;
    AppDataChunk* chunk = RawLinkInfo(node);
    // The pointer leads into the node's own chunk, so a setter that writes through it changes the
    // scene data directly. It must not be kept once the chunk is removed.
    if (chunk != nullptr && chunk->data != nullptr && chunk->length == sizeof(LinkInfo))
        return static_cast<LinkInfo*>(chunk->data);
    if (chunk != nullptr && chunk->data != nullptr && chunk->length == sizeof(OldLinkInfo)) {
        OldLinkInfo old;
        std::memcpy(&old, chunk->data, sizeof old);
        std::u16string wide;
        // The wide field may be full, with no terminator among its 32 units, so the loop is
        // bounded by the array and not only by the zero.
        for (char16_t c : old.extractId) {
            if (c == 0)
                break;
            wide.push_back(c);
        }
        LinkInfo info{};
        info.flags = old.flags;
        info.nodeId = old.nodeId;
        StoreExtractId(info, WStr(wide).ToCStr().str());
        // Everything needed has been copied out by now. The 72-byte chunk goes before the new one
        // is added under the same address, and the record is looked up again because the earlier
        // pointer belonged to the removed chunk.
        node->RemoveAppDataChunk(SortKey::CLASSID, kLinkInfoSuperClass, 0);
        Attach(node, info);
        chunk = RawLinkInfo(node);
        return chunk != nullptr ? static_cast<LinkInfo*>(chunk->data) : nullptr;
    }
    // A chunk of some other length ends the search here; the user properties below are consulted
    // only for a node with no chunk at all.
    if (chunk != nullptr)
        return nullptr;

    LinkInfo info{};
    int created = 0;
    // LinkCreated is 1 for a node the link made and 2 for one that also counts as kOlderRelease.
    // For 2 both flags are set, and the property is zeroed because the record carries the
    // information from then on.
    if (node->GetUserPropInt("LinkCreated", created) && created != 0) {
        info.flags |= SortKey::kLinkMade;
        if (created == 2)
            info.flags |= SortKey::kOlderRelease;
        node->SetUserPropInt("LinkCreated", 0);
    }
    int id = 0;
    if (node->GetUserPropInt("SortKeyID", id)) {
        info.flags |= SortKey::kHasNodeId;
        info.nodeId = id;
    }
    CStr extract;
    if (node->GetUserPropString("BlockExtract", extract)) {
        info.flags |= SortKey::kHasExtractId;
        StoreExtractId(info, extract.str());
    }
    // A node with none of the three properties is left untouched, so merely asking about an
    // ordinary node adds no data to it.
    if (info.flags == 0)
        return nullptr;
    Attach(node, info);
    chunk = RawLinkInfo(node);
    return chunk != nullptr ? static_cast<LinkInfo*>(chunk->data) : nullptr;
}

// For the setters: the record, a zeroed one replacing none or a broken one.
LinkInfo* LinkInfoForWrite(INode* node)
{
    if (node == nullptr)
        return nullptr;
    if (LinkInfo* info = FindLinkInfo(node))
        return info;
    // All flags are zero, so the readers still report nothing as present until the calling setter
    // raises its own flag.
    Attach(node, LinkInfo{});
    AppDataChunk* chunk = RawLinkInfo(node);
    return chunk != nullptr ? static_cast<LinkInfo*>(chunk->data) : nullptr;
}

class SortKeyClassDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    void* Create(BOOL) override
    {
        auto* key = new (std::nothrow) SortKey();
        return key != nullptr ? static_cast<Animatable*>(key) : nullptr;
    }
    const char* ClassName() override
    {
        const char* text = GetString(20745);
        m_name = text != nullptr ? text : "";
        return m_name.data();
    }
    SClass_ID SuperClassID() override { return REF_MAKER_CLASS_ID; }
    Class_ID ClassID() override { return SortKey::CLASSID; }
    const char* Category() override { return ""; }

private:
    CStr m_name;
};

// Finds a filter list above a filter, passing over other keys.
class FindFilterList : public DependentEnumProc {
public:
    int proc(ReferenceMaker* maker) override
    {
        if (maker == nullptr)
            return DEP_ENUM_CONTINUE;
        // Skipping keeps the search from climbing through a key that refers to the filter, the
        // asking key included; a list found beyond a key would not show that the filter itself is
        // in use.
        if (maker->ClassID() == SortKey::CLASSID)
            return DEP_ENUM_SKIP;
        if (maker->ClassID() == kDwgFilterListClassID) {
            found = true;
            return DEP_ENUM_HALT;
        }
        return DEP_ENUM_CONTINUE;
    }
    bool found = false;
};

}  // namespace

// The load fix-ups of one key, run once the scene's pointers are in place.
class SortKeyLoadFixup : public PostLoadCallback {
public:
    // The three switches are independent, and proc applies them in a fixed order: pointer,
    // conversion, reference.
    SortKeyLoadFixup(SortKey* key, bool patched, bool convert, bool takeRef)
        : m_key(key), m_patched(patched), m_convert(convert), m_takeRef(takeRef) {}
    void proc(ILoad*) override
    {
        if (m_patched) {
            // The back-patched id may name anything in a broken scene: only
            // a filter is taken.
            auto* target = static_cast<ReferenceTarget*>(m_key->m_patchedFilter);
            m_key->m_filter = OrNull(dynamic_cast<LinkPropertyFilter*>(target));
            m_key->m_patchedFilter = nullptr;
        }
        // Conversion comes after the patched pointer is taken, because it may read m_filter, and
        // before TakeFilterReference, which clears the m_filterRef it prefers. In the reverse
        // order a filter outside any list would already be NullKey and its value would become
        // BoolPacket(false).
        if (m_convert)
            m_key->ConvertLegacy();
        m_key->m_legacy.reset();
        if (m_takeRef)
            m_key->TakeFilterReference();
        delete this;
    }
    void Abandon() override { delete this; }

private:
    SortKey* m_key;
    bool m_patched;
    bool m_convert;
    bool m_takeRef;
};

SortKey::SortKey() : m_filter(NullKey::Instance()) {}

SortKey::~SortKey() = default;

ClassDesc* SortKey::CLASSDESC()
{
    static SortKeyClassDesc desc;
    return &desc;
}

void SortKey::GetClassName(CStr& s)
{
    const char* text = GetString(20745);
    s = text != nullptr ? text : "SortKey";
}

// Builds a key from a source object. Without an adapter the key has only its filter. With compute
// false the value and item name stay empty, but the reference flags, reference name and owner name
// are still filled in. Returns null when allocation fails.
SortKey* SortKey::NewKey(LinkPropertyFilter* filter, DbObjAdapter* adapter, bool compute)
{
    SuspendAll suspend;
    auto* key = new (std::nothrow) SortKey();
    if (key == nullptr)
        return nullptr;
    key->m_filter = OrNull(filter);
    if (adapter == nullptr)
        return key;
    if (compute) {
        bool done = false;
        // The special packet takes precedence over the filter's own. If the adapter announces one
        // but returns null, done stays false and the ordinary path below runs, replacing the typed
        // name as well.
        if (adapter->NeedsSpecialPacket(key->m_filter)) {
            key->m_itemName = adapter->TypedName();
            if (DataPacket* special = adapter->GetSpecialPacket()) {
                key->SetValue(special);
                done = true;
            }
        }
        if (!done) {
            key->SetValue(key->m_filter->GetPacket(adapter));
            key->m_itemName = key->m_filter->ItemName(adapter);
        }
    }
    if (adapter->IsAReference()) {
        key->m_isReference = true;
        key->m_referenceName = adapter->ReferenceName();
    }
    if (adapter->IsAReferenceDef())
        key->m_isReferenceDef = true;
    key->m_ownerName = adapter->OwnerName();
    return key;
}

// Makes a new key for the adapter with the filter PromoteMe picks, starting from the old key's
// filter or from NullKey when there is no key. The value is computed afresh, not copied.
SortKey* SortKey::NewPromotedKey(const SortKey* key, DbObjAdapter* adapter)
{
    LinkPropertyFilter* filter = key != nullptr ? key->GetFilter() : NullKey::Instance();
    return NewKey(LinkPropertyFilter::PromoteMe(filter, adapter), adapter, true);
}

SortKey* SortKey::CopyKey(const SortKey* key)
{
    if (key == nullptr)
        return nullptr;
    auto* copy = new (std::nothrow) SortKey();
    if (copy == nullptr)
        return nullptr;
    copy->m_filter = key->GetFilter();
    // Both keys then refer to the same packet, so a change made inside it through one key is seen
    // through the other.
    copy->SetValue(key->m_value);
    copy->m_itemName = key->m_itemName;
    copy->m_referenceName = key->m_referenceName;
    copy->m_forcesNode = key->m_forcesNode;
    copy->m_isReference = key->m_isReference;
    copy->m_isReferenceDef = key->m_isReferenceDef;
    return copy;
}

ReferenceTarget* SortKey::Clone(RemapDir& remap)
{
    auto* copy = new SortKey();
    copy->m_itemName = m_itemName;
    copy->m_referenceName = m_referenceName;
    copy->m_isReference = m_isReference;
    copy->m_isReferenceDef = m_isReferenceDef;
    BaseClone(this, copy, remap);
    return copy;
}

// A key without a value equals nothing, not even itself.
bool SortKey::operator==(const SortKey& other) const
{
    if (m_value == nullptr || other.m_value == nullptr)
        return false;
    return Equal(*m_value, *other.m_value);
}

bool SortKey::operator==(const DataPacket& packet) const
{
    return m_value != nullptr && Equal(*m_value, packet);
}

// Returns false when either value is absent, so two keys of which neither is less are not
// necessarily equal.
bool SortKey::operator<(const SortKey& other) const
{
    if (m_value == nullptr || other.m_value == nullptr)
        return false;
    return *m_value < *other.m_value;
}

// The packet already stored, not the new one, decides how to compare. It gets the new packet even
// when that is null; the ordinary comparison below returns false in that case.
bool SortKey::EqualsNewKey(SortKey& newKey, DbObjAdapter* adapter, int reloading)
{
    if (m_value == nullptr)
        return false;
    if (m_value->WantsSpecialCompare(newKey.m_value, adapter, reloading))
        return m_value->SpecialEquals(newKey.m_value, newKey, adapter, this, reloading);
    return *this == newKey;
}

bool SortKey::CompleteComparisonData() const
{
    return m_value != nullptr && !m_value->IncompleteComparisonData();
}

bool SortKey::IsNullKey() const
{
    // Tests the class and not the shared instance, so any filter of the NullKey class counts. Save
    // relies on this to leave the filter chunk out.
    return m_filter == nullptr || m_filter->ClassID() == NullKey::CLASSID;
}

// True when this key's filter is the parent of the other key's filter, so the argument is the
// child. Swapping the two asks a different question.
bool SortKey::IsOffspring(const SortKey& other) const
{
    return GetFilter() == other.GetFilter()->GetParent();
}

// A null key on the left counts as a sibling of every key; a null key passed as the argument gets
// no such treatment, so the order of the operands matters.
bool SortKey::IsSibling(const SortKey& other) const
{
    if (IsNullKey())
        return true;
    return GetFilter()->GetParent() == other.GetFilter()->GetParent();
}

void SortKey::SetValue(DataPacket* packet)
{
    // The assignment to m_value happens in SetReference. Writing the member directly would leave
    // the host unaware of the dependency.
    ReplaceReference(1, packet);
}

LinkPropertyFilter* SortKey::GetFilter() const
{
    return OrNull(m_filter);
}

// Null means clearing the filter. The undo argument matters only then; setting a filter records
// nothing.
void SortKey::SetFilter(LinkPropertyFilter* filter, bool undo)
{
    if (filter != nullptr) {
        m_filter = filter;
        return;
    }
    // The restore object takes the old filter, so it has to be made before m_filter is
    // overwritten.
    if (undo)
        carrowHold.Put(new SortKeyRestore(this, m_filter));
    m_filter = NullKey::Instance();
}

void SortKey::UpdateOwner(const SortKey* other)
{
    if (other != nullptr)
        m_ownerName = other->m_ownerName;
}

void SortKey::UpdateCachedData(const SortKey* other)
{
    if (other == nullptr)
        return;
    if (m_value != nullptr)
        m_value->UpdateCachedData(other->m_value);
    // A reference keeps its key by handle while its block may have been
    // renamed; the stored name is what the block is looked up by.
    if (m_isReference && other->m_isReference) {
        m_referenceName = other->m_referenceName;
        m_itemName = other->m_itemName;
    }
}

// The first match decides: a forced node wins even for a reference definition, and a definition
// otherwise wins over what its filter wants.
bool SortKey::WantsNode() const
{
    if (m_forcesNode)
        return true;
    if (m_isReferenceDef)
        return false;
    return GetFilter()->WantsNode();
}

bool SortKey::UseLocalCenter() const
{
    if (m_isReference)
        return false;
    return GetFilter()->UseLocalCenter();
}

bool SortKey::HasOSMods() const
{
    return !GetFilter()->ModifierList().empty();
}

bool SortKey::Promotes(DbObjAdapter* adapter) const
{
    return GetFilter()->Promotes(adapter);
}

Object* SortKey::UpdateOSMods(Object* object, DbObjAdapter* adapter, Matrix3& tm, Matrix3& modContextTM) const
{
    return GetFilter()->UpdateOSMods(object, adapter, tm, modContextTM);
}

RefTargetHandle SortKey::GetReference(int i)
{
    if (i == 0)
        return m_filterRef;
    if (i == 1)
        return m_value;
    return nullptr;
}

void SortKey::SetReference(int i, RefTargetHandle target)
{
    if (i == 0) {
        m_filterRef = dynamic_cast<LinkPropertyFilter*>(target);
        // A filter arriving through reference 0 is adopted only while none is set. Clearing the
        // reference later passes null and therefore leaves m_filter alone.
        if (m_filterRef != nullptr && IsUnset(m_filter))
            m_filter = m_filterRef;
    } else if (i == 1) {
        m_value = dynamic_cast<DataPacket*>(target);
    }
}

RefResult SortKey::NotifyRefChanged(const Interval&, RefTargetHandle hTarget, PartID&, RefMessage message)
{
    switch (message) {
    case REFMSG_TARGET_DELETED:
        // The key stays (the scene objects that hold it keep their key); it
        // only forgets the filter, which the host is freeing. The host
        // clears the reference itself.
        if (hTarget != nullptr && hTarget == static_cast<ReferenceTarget*>(m_filter))
            m_filter = NullKey::Instance();
        return REF_SUCCEED;
    case REFMSG_CHANGE:
    case REFMSG_SUBANIM_STRUCTURE_CHANGED:
        // Changes inside the value stop here and are not passed on to whatever depends on the key.
        return REF_STOP;
    default:
        return REF_SUCCEED;
    }
}

IOResult SortKey::Save(ISave* isave)
{
    const DWORD version = kVersion;
    IOResult res = packet_io::WriteChunk(isave, kVersionChunk, &version, sizeof version);
    // A null key writes no filter id. On loading, m_filter then simply keeps the NullKey the
    // constructor gave it.
    if (res == IO_OK && !IsNullKey()) {
        const int id = isave->GetRefID(static_cast<ReferenceTarget*>(m_filter));
        res = packet_io::WriteChunk(isave, kFilterChunk, &id, sizeof id);
    }
    if (res == IO_OK)
        res = WriteWide(isave, kItemNameChunk, m_itemName);
    if (res == IO_OK)
        res = WriteWide(isave, kReferenceNameChunk, m_referenceName);
    if (res == IO_OK)
        res = WriteWide(isave, kOwnerNameChunk, m_ownerName);
    const unsigned char isRef = m_isReference ? 1 : 0;
    const unsigned char isDef = m_isReferenceDef ? 1 : 0;
    // Each write runs only if the ones before it succeeded, so the first error is the one
    // returned.
    if (res == IO_OK)
        res = packet_io::WriteChunk(isave, kIsReferenceChunk, &isRef, 1);
    if (res == IO_OK)
        res = packet_io::WriteChunk(isave, kIsReferenceDefChunk, &isDef, 1);
    return res;
}

namespace {

// Turns a stored 32-bit number into one flag bit. Zero leaves the bit as it was and does not clear
// it.
IOResult ReadBoolWord(ILoad* iload, DWORD& flags, DWORD bit)
{
    std::int32_t v = 0;
    const IOResult res = packet_io::ReadExact(iload, &v, sizeof v);
    if (res == IO_OK && v != 0)
        flags |= bit;
    return res;
}

// Reads the chunks nested in a legacy chunk until IO_END, which counts as success. Their values
// are only collected here; ConvertLegacy interprets them once the filter is known.
IOResult LoadLegacy(ILoad* iload, SortKey::LegacyRecord& rec)
{
    for (;;) {
        const IOResult open = iload->OpenChunk();
        if (open == IO_END)
            return IO_OK;
        if (open != IO_OK)
            return open;
        IOResult res = IO_OK;
        switch (iload->CurChunkID()) {
        case 4500: res = ReadBoolWord(iload, rec.flags, 0x2); break;
        case 4510: res = packet_io::ReadExact(iload, &rec.handle, sizeof rec.handle); break;
        case 4600: res = ReadBoolWord(iload, rec.flags, kLegacyIsReference); break;
        case 4610: res = ReadWide(iload, rec.nameA); break;
        case 4630: res = ReadBoolWord(iload, rec.flags, kLegacyIsReferenceDef); break;
        case 4640: res = ReadWide(iload, rec.nameB); break;
        case 4650: res = ReadWide(iload, rec.layer); break;
        case 4660: res = ReadWide(iload, rec.nameC); break;
        // Kept apart from the other fields because only a colour filter turns it into the key's
        // value.
        case 4670: res = packet_io::ReadExact(iload, &rec.colorIndex, sizeof rec.colorIndex); break;
        case 4700: res = packet_io::ReadExact(iload, &rec.height, sizeof rec.height); break;
        case 4710: {
            float d[3] = {0, 0, 1};
            res = packet_io::ReadExact(iload, d, sizeof d);
            if (res == IO_OK)
                rec.direction = Point3(d[0], d[1], d[2]);
            break;
        }
        case 4720: res = packet_io::ReadExact(iload, &rec.flags, sizeof rec.flags); break;
        default: break;  // 4690 is a number nothing reads
        }
        const IOResult close = iload->CloseChunk();
        if (res != IO_OK)
            return res;
        if (close != IO_OK)
            return close;
    }
}

}  // namespace

// Reads the chunks in whatever order they come, and draws conclusions from the version only after
// the loop, when it is certain.
IOResult SortKey::Load(ILoad* iload)
{
    // A block without a version chunk is read as the current version.
    DWORD version = kVersion;
    bool patched = false;
    for (;;) {
        const IOResult open = iload->OpenChunk();
        if (open == IO_END)
            break;
        if (open != IO_OK)
            return open;
        IOResult res = IO_OK;
        switch (iload->CurChunkID()) {
        case kVersionChunk: res = packet_io::ReadExact(iload, &version, sizeof version); break;
        case kFilterChunk: {
            int id = -1;
            res = packet_io::ReadExact(iload, &id, sizeof id);
            if (res == IO_OK) {
                // The pointer does not exist yet; the host writes it into m_patchedFilter later,
                // and SortKeyLoadFixup then checks its type.
                iload->RecordBackpatch(id, &m_patchedFilter);
                patched = true;
            }
            break;
        }
        case kItemNameChunk: res = ReadWide(iload, m_itemName); break;
        case kReferenceNameChunk: res = ReadWide(iload, m_referenceName); break;
        case kOwnerNameChunk: res = ReadWide(iload, m_ownerName); break;
        case kIsReferenceChunk: {
            unsigned char b = 0;
            res = packet_io::ReadExact(iload, &b, 1);
            m_isReference = b != 0;
            break;
        }
        case kIsReferenceDefChunk: {
            unsigned char b = 0;
            res = packet_io::ReadExact(iload, &b, 1);
            m_isReferenceDef = b != 0;
            break;
        }
        case kLegacyChunk:
            m_legacy = std::make_unique<LegacyRecord>();
            res = LoadLegacy(iload, *m_legacy);
            break;
        default: break;
        }
        // The chunk is closed before either result is examined, and a read error takes precedence
        // over a close error.
        const IOResult close = iload->CloseChunk();
        if (res != IO_OK)
            return res;
        if (close != IO_OK)
            return close;
    }
    if (version < 3)
        iload->SetObsolete();
    // Only version 1 uses the legacy record. In any other version a record that was read is
    // dropped at once.
    const bool convert = version == 1 && m_legacy != nullptr;
    if (!convert)
        m_legacy.reset();
    if (version == 2 && m_isReferenceDef && m_ownerName.isNull()) {
        // "Block Definition:%s" without its ":%s", then one separator.
        const char* format = GetString(20757);
        CStr prefix(format != nullptr ? format : "");
        const int cut = prefix.Length() >= 3 ? prefix.Length() - 3 : 0;
        const WStr wprefix(prefix.Substr(0, cut));
        // For the format quoted above, n is 16. The item name "Block Definition:Door" has 21
        // characters, so the owner name is the 4 from position 17, "Door". A name of 17 characters
        // or fewer has nothing after the separator and is left alone, as is everything when the
        // format string is empty.
        const int n = wprefix.Length();
        if (n > 0 && m_itemName.Length() > n + 1 && m_itemName.Substr(0, n) == wprefix)
            m_ownerName = m_itemName.Substr(n + 1, m_itemName.Length() - n - 1);
    }
    // Version 1 needs the callback even without a legacy record, since its filter may have come
    // through reference 0.
    if (patched || convert || version == 1)
        iload->RegisterPostLoadCallback(new SortKeyLoadFixup(this, patched, convert, version == 1));
    return IO_OK;
}

// Turns the collected version 1 fields into a value packet and names. The record is released at
// the end, so a second call does nothing.
void SortKey::ConvertLegacy()
{
    if (m_legacy == nullptr)
        return;
    const LegacyRecord& r = *m_legacy;
    // The host reference is preferred; m_filter serves when there is none. Its class decides which
    // field was the one compared.
    LinkPropertyFilter* filter = m_filterRef != nullptr ? m_filterRef : m_filter;
    const Class_ID fid = filter != nullptr ? filter->ClassID() : Class_ID();
    DataPacket* value = nullptr;
    // At most one branch runs, with the flags ahead of the filter class. Flags of 0x240, light and
    // handle together, give a light packet. When no branch matches, an existing value stays.
    if (r.flags & kLegacyLight)
        value = new DwgLightPacket(r.nameA, r.nameC);
    else if (r.flags & kLegacyCamera)
        value = new DwgCameraPacket(r.nameC);
    else if (r.flags & kLegacyGrid)
        value = new DwgGridPacket(r.nameC);
    else if (r.flags & kLegacyHandle)
        value = new Int64Packet(r.handle);
    else if (fid == kDwgLayerFilterClassID)
        value = new StringPacket(r.layer.data());
    else if (fid == kDwgColorFilterClassID)
        value = new IntPacket(r.colorIndex);
    else if (fid == kDwgHandleFilterClassID)
        value = new Int64Packet(r.handle);
    else if (fid == kDwgExtrusionFilterClassID)
        value = new PointPacket(r.direction * r.height);
    else if (fid == kDwgBlockDefFilterClassID)
        value = new StringPacket(r.nameB.data());
    else if (fid == kDwgBlockInsFilterClassID)
        value = new Int64Packet(r.handle);
    else if (fid == kAlwaysEqualKeyClassID)
        value = new BoolPacket(true);
    else if (fid == kNullKeyClassID)
        value = new BoolPacket(false);
    if (value != nullptr)
        SetValue(value);
    m_referenceName = r.nameA;
    m_ownerName = r.nameB;
    if (r.flags & kLegacyIsReference)
        m_isReference = true;
    if (r.flags & kLegacyIsReferenceDef)
        m_isReferenceDef = true;
    m_legacy.reset();
}

// Moves a filter from host reference 0 to the plain pointer. It is kept only if a filter list
// still depends on it; otherwise the key falls back to NullKey.
void SortKey::TakeFilterReference()
{
    LinkPropertyFilter* ref = m_filterRef;
    if (ref == nullptr)
        return;
    FindFilterList finder;
    // The dependents are searched while the reference is still in place, and m_filter is settled
    // before the reference is dropped.
    ref->DoEnumDependents(&finder);
    m_filter = finder.found ? ref : NullKey::Instance();
    ReplaceReference(0, nullptr, FALSE);
}

// Link info

bool SortKey::IsLinkNode(INode* node)
{
    const LinkInfo* info = FindLinkInfo(node);
    return info != nullptr && (info->flags & kLinkMade) != 0;
}

bool SortKey::IsQ7Node(INode* node)
{
    const LinkInfo* info = FindLinkInfo(node);
    return info != nullptr && (info->flags & kOlderRelease) != 0;
}

void SortKey::SetIsLinkNode(INode* node, bool olderRelease)
{
    LinkInfo* info = LinkInfoForWrite(node);
    if (info == nullptr)
        return;
    // Both flags are settled on each call, so marking a node again without olderRelease takes the
    // kOlderRelease flag off.
    info->flags |= kLinkMade;
    if (olderRelease)
        info->flags |= kOlderRelease;
    else
        info->flags &= ~kOlderRelease;
}

// Leaves id unchanged when it returns false, so a caller can preset a default.
bool SortKey::NodeID(INode* node, int& id)
{
    const LinkInfo* info = FindLinkInfo(node);
    if (info == nullptr || (info->flags & kHasNodeId) == 0)
        return false;
    id = info->nodeId;
    return true;
}

void SortKey::SetNodeID(INode* node, int id)
{
    LinkInfo* info = LinkInfoForWrite(node);
    if (info == nullptr)
        return;
    info->flags |= kHasNodeId;
    info->nodeId = id;
}

bool SortKey::BlockExtractID(INode* node, WStr& id)
{
    const LinkInfo* info = FindLinkInfo(node);
    if (info == nullptr || (info->flags & kHasExtractId) == 0)
        return false;
    // The last byte is the terminator whatever the scene stored there.
    std::size_t n = 0;
    while (n < sizeof info->extractId - 1 && info->extractId[n] != 0)
        ++n;
    id = WStr(CStr(info->extractId, static_cast<int>(n)));
    return true;
}

void SortKey::SetBlockExtractID(INode* node, const char16_t* id)
{
    LinkInfo* info = LinkInfoForWrite(node);
    if (info == nullptr)
        return;
    StoreExtractId(*info, WStr(id).ToCStr().str());
    info->flags |= kHasExtractId;
}
