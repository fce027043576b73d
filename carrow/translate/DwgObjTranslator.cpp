/*
 * Prepares a translator for one drawing entity and stores drawing data on scene objects as app
 * data chunks. Init fills the members that the transform methods read; until it succeeds they fall
 * back to the identity. The statics need no instance: a record is built in memory, written by an
 * Add method and later read by a Get method, which tells the layout from the length and the
 * plausibility of the values, rewrites an older record in the current layout and reads again.
 * Pointers from the Get methods lead into the object's own chunk, so callers must not free them.
 */
#include "translate/DwgObjTranslator.h"

#include "drawing/DrawingContext.h"
#include "drawing/DrawingDrawable.h"
#include "grouping/DwgLayerTable.h"
#include "host/Helpers.h"
#include "host/Object.h"
#include "host/SuperClassIds.h"
#include "link/GeometryHelpers.h"
#include "link/LinkTableRecord.h"
#include "objects/ILinkTarget.h"
#include "settings/DWGSettings.h"
#include "translate/DwgCameraTrans.h"
#include "translate/DwgGridTrans.h"
#include "translate/DwgLightTrans.h"
#include "translate/DwgSunTrans.h"
#include "translate/DwgObjAdapter.h"
#include "translate/DwgTranslationSource.h"
#include "translate/DwgWorldDrawTrans.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// NodeData goes into the chunk as raw bytes, so its offsets are a storage format: moving a field
// would make records already stored read wrongly. Handles() computes its address from
// kHandlesOffset, which therefore has to match the array member.
static_assert(offsetof(DwgObjTranslator::NodeData, layerName) == 8);
static_assert(offsetof(DwgObjTranslator::NodeData, firstHandle) == 264);
static_assert(offsetof(DwgObjTranslator::NodeData, prefix) == 272);
static_assert(offsetof(DwgObjTranslator::NodeData, count) == 528);
static_assert(offsetof(DwgObjTranslator::NodeData, handles) == DwgObjTranslator::NodeData::kHandlesOffset);
static_assert(sizeof(DwgObjTranslator::NodeData) == 544);
static_assert(sizeof(DwgObjTranslator::DynBlockData) == 256);

// Offsets of the record of the release with wide names.
constexpr std::size_t kWideLayer = 0;
constexpr std::size_t kWidePrefix = 512;
constexpr std::size_t kWideColorKind = 1024;
constexpr std::size_t kWideColor = 1028;
constexpr std::size_t kWideHandles = 1040;
constexpr int kWideNameChars = 256;

// Copying the bytes avoids the alignment and aliasing trouble of a cast pointer. There is no
// bounds check: offset + sizeof(T) bytes must exist.
template <class T>
T ReadAt(const unsigned char* bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

// Serves as a layout test: a value outside 0 to 3 shows that the bytes are not a colour kind.
bool IsColorKind(std::int32_t kind)
{
    return kind >= 0 && kind <= 3;
}

// A wide name of at most `chars` characters, ending at its first NUL.
WStr WideName(const unsigned char* bytes, int chars)
{
    std::u16string text;
    for (int i = 0; i < chars; ++i) {
        const char16_t c = ReadAt<char16_t>(bytes, static_cast<std::size_t>(i) * 2);
        if (c == 0)
            break;
        text.push_back(c);
    }
    return WStr(text.c_str());
}

// Changes the field only when it holds no NUL; its last byte is then given up for one, so later
// string reads stay inside the field.
void Terminate(char* field, std::size_t bytes)
{
    if (std::memchr(field, 0, bytes) == nullptr)
        field[bytes - 1] = 0;
}

// The wide release's record, converted to the current layout.
DwgObjTranslator::NodeData* ConvertWide(const unsigned char* bytes, std::size_t length)
{
    // The caller has checked that length is at least 1048, so the subtraction cannot wrap and
    // there is at least one handle. A length of 1064 gives (1064 - 1040) / 8 = 3 handles and a new
    // record of 544 + 16 = 560 bytes.
    const std::size_t count = (length - kWideHandles) / 8;
    DwgObjTranslator::NodeData* data = DwgObjTranslator::NewNodeData(static_cast<int>(count));
    if (data == nullptr)
        return nullptr;
    data->colorKind = ReadAt<std::int32_t>(bytes, kWideColorKind);
    data->rgb = ReadAt<std::uint32_t>(bytes, kWideColor);
    DwgObjTranslator::CopyName(data->layerName, sizeof(data->layerName), WideName(bytes + kWideLayer, kWideNameChars));
    DwgObjTranslator::CopyName(data->prefix, sizeof(data->prefix), WideName(bytes + kWidePrefix, kWideNameChars));
    data->count = static_cast<std::int32_t>(count);
    for (std::size_t i = 0; i < count; ++i)
        data->Handles()[i] = ReadAt<std::uint64_t>(bytes, kWideHandles + 8 * i);
    // The first handle is held twice in the current layout, here and at the head of the list, so
    // both are set together.
    data->firstHandle = count > 0 ? data->Handles()[0] : 0;
    return data;
}

} // namespace

int DwgObjTranslator::Init(DbObjAdapter* adapter, LinkTableRecord* record)
{
    // Cleared before any check, so a translator used again after a refused Init holds nothing from
    // the entity before.
    m_dwgAdapter = nullptr;
    m_object = nullptr;
    m_dwgSettings = nullptr;
    m_context = nullptr;
    m_namePrefix = WStr();
    m_filterListVersion = -1;
    if (LinkObjTranslator::Init(adapter, record) == 0)
        return 0;
    DwgObjAdapter* dwg = DwgObjAdapter::Cast(adapter);
    if (dwg == nullptr || dwg->GetObject() == nullptr)
        return 0;
    // m_settings is inherited, so it is read after the base Init has accepted the inputs.
    DWGSettings* settings = DWGSettings::Cast(m_settings);
    if (settings == nullptr)
        return 0;
    if (record == nullptr || record->ClassID() != kDwgTableRecordClassID)
        return 0;
    auto* source = dynamic_cast<DwgTranslationSource*>(record);
    if (source == nullptr)
        return 0;
    // Members are set once all checks have passed, so a refusal leaves them cleared. The object is
    // borrowed: the adapter closes it at its next Init or Close, and m_object must not be used
    // after that.
    m_dwgAdapter = dwg;
    m_object = dwg->GetObject();
    m_dwgSettings = settings;
    m_context = source->GetContext();
    m_namePrefix = source->GetNamePrefix();
    m_filterListVersion = source->FilterListVersion();
    return 1;
}

DwgLayerTable* DwgObjTranslator::RecordLayerTable(LinkTableRecord* record)
{
    ReferenceTarget* layers = record != nullptr ? record->GetReference(4) : nullptr;
    return layers != nullptr && layers->ClassID() == kDwgLayerTableClassId ? static_cast<DwgLayerTable*>(layers)
                                                                          : nullptr;
}

KvGeMatrix3d DwgObjTranslator::modelTransform()
{
    KvGeMatrix3d m = KvGeMatrix3d::kIdentity;
    // The context may be null even after a successful Init, as it is stored unchecked. When
    // transform fails, whatever it left in m is dropped.
    if (m_context == nullptr || !m_context->transform(m))
        return KvGeMatrix3d::kIdentity;
    return m;
}

KvGeMatrix3d DwgObjTranslator::blockReferenceTransform()
{
    KvGeMatrix3d m = KvGeMatrix3d::kIdentity;
    if (m_context == nullptr || !m_context->blockTransform(m))
        return KvGeMatrix3d::kIdentity;
    return m;
}

// Unlike blockReferenceTransform, this lets the caller tell a missing block transform from an
// identity one. On false, tm is left as it was.
bool DwgObjTranslator::needBlockReferenceTransform(Matrix3& tm)
{
    KvGeMatrix3d m = KvGeMatrix3d::kIdentity;
    if (m_context == nullptr || !m_context->blockTransform(m))
        return false;
    GeMatrixToMatrix3(m, tm);
    return true;
}

int DwgObjTranslator::ObjectIsUpdatable(ReferenceTarget* object)
{
    if (object == nullptr)
        return 0;
    if (auto* obj = dynamic_cast<Object*>(object)) {
        if (GetBaseLinkTarget(obj) != nullptr)
            return 1;
    }
    const SClass_ID sid = object->SuperClassID();
    if (sid == LIGHT_CLASS_ID || sid == CAMERA_CLASS_ID)
        return 1;
    const Class_ID cid = object->ClassID();
    return cid == GRIDHELP_CLASS_ID || cid == POINTHELP_CLASS_ID ? 1 : 0;
}

DwgObjTranslator* DwgObjTranslator::GetBuiltinTranslator(DbObjAdapter* adapter)
{
    if (adapter == nullptr)
        return nullptr;
    // Tested before the type, because a light block whose adapter also reports kEntity would
    // otherwise get the world-draw translator.
    if (adapter->IsAReference() && DwgLightTrans::LightTypeOf(adapter->ReferenceName()) >= 0)
        return new DwgLightTrans;
    if (adapter->IsType(DbObjAdapter::kEntity))
        return new DwgWorldDrawTrans;
    if (adapter->IsType(DbObjAdapter::kCamera))
        return new DwgCameraTrans;
    if (adapter->IsType(DbObjAdapter::kSun))
        return new DwgSunTrans;
    if (adapter->IsType(DbObjAdapter::kGrid))
        return new DwgGridTrans;
    // Points come from the registered point translator.
    return nullptr;
}

// Counts of 0 and 1 both take 544 bytes, since the struct already has room for one handle; a
// negative count is stored as 0. The caller still has to fill firstHandle and the list.
DwgObjTranslator::NodeData* DwgObjTranslator::NewNodeData(int count)
{
    const std::size_t length = NodeData::RecordLength(count);
    // Zeroed storage aligned for the 8-byte handles.
    auto* data = static_cast<NodeData*>(::operator new(length, std::nothrow));
    if (data == nullptr)
        return nullptr;
    std::memset(static_cast<void*>(data), 0, length);
    data->rgb = 0xFFFFFF;
    data->count = count > 0 ? count : 0;
    return data;
}

void DwgObjTranslator::FreeNodeData(NodeData* data)
{
    ::operator delete(static_cast<void*>(data));
}

void DwgObjTranslator::CopyName(char* out, std::size_t bytes, const WStr& name)
{
    if (out == nullptr || bytes == 0)
        return;
    const CStr text = name.ToCStr();
    const char* s = text.data();
    std::size_t n = std::strlen(s);
    // One byte is kept for the NUL. With bytes = 4 and the UTF-8 text 61 62 C3 A9, n starts at 3;
    // s[3] is a continuation byte, so n drops to 2 and "ab" is stored.
    if (n > bytes - 1) {
        n = bytes - 1;
        // Never leave half a character behind.
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(out, s, n);
    // Zeroing the whole rest ends the name and also wipes the tail of a longer one when a stored
    // record is overwritten in place.
    std::memset(out + n, 0, bytes - n);
}

void DwgObjTranslator::AddNodeDataChunk(Object* object, const NodeData* data, const Class_ID& owner)
{
    if (object == nullptr || data == nullptr)
        return;
    // The length comes from data->count, so the count must match the storage behind data: too
    // large a count would read past its end.
    const std::size_t length = NodeData::RecordLength(data->count);
    object->AddAppDataChunk(owner, REF_TARGET_CLASS_ID, 0, static_cast<DWORD>(length), data);
}

int DwgObjTranslator::RemoveNodeDataChunk(Object* object, const Class_ID& owner)
{
    return object != nullptr && object->RemoveAppDataChunk(owner, REF_TARGET_CLASS_ID, 0) ? 1 : 0;
}

DwgObjTranslator::NodeData* DwgObjTranslator::GetNodeDataChunk(Object* object, const Class_ID& owner)
{
    if (object == nullptr)
        return nullptr;
    AppDataChunk* chunk = object->GetAppDataChunk(owner, REF_TARGET_CLASS_ID, 0);
    if (chunk == nullptr || chunk->data == nullptr)
        return nullptr;
    const std::size_t length = chunk->length;
    const auto* bytes = static_cast<const unsigned char*>(chunk->data);

    // This length is below the 544 bytes of the current layout, so it identifies the oldest
    // records by itself.
    if (length == kOldestNodeDataLength) {
        // The oldest layout has the first material handle at 264 and no
        // list: the list of the current layout holds that handle.
        NodeData* data = NewNodeData(1);
        if (data == nullptr)
            return nullptr;
        std::memcpy(static_cast<void*>(data), bytes, kOldestNodeDataLength);
        Terminate(data->layerName, sizeof(data->layerName));
        Terminate(data->prefix, sizeof(data->prefix));
        data->count = 1;
        data->zero = 0;
        data->Handles()[0] = data->firstHandle;
        AddNodeDataChunk(object, data, owner);
        FreeNodeData(data);
        // The local copy is gone, so the result has to come from the object's chunk. This relies
        // on the added record having taken the old one's place under the same key; it is then read
        // as a 544-byte record.
        return GetNodeDataChunk(object, owner);
    }

    const std::int32_t firstWord = ReadAt<std::int32_t>(bytes, 0);
    if (length >= NodeData::RecordLength(0)) {
        // The current layout: the stored count must fit the stored length
        // (and, for the long records, account for all of it).
        const std::int32_t count = ReadAt<std::int32_t>(bytes, offsetof(NodeData, count));
        // Wide records can reach this test too, with name characters where the count would be. In
        // a 1048-byte one, two NUL characters there read as count 0, which fits the length, but
        // (1048 - 536) / 8 = 64 differs from 0 and rejects it. Shorter records may have spare
        // bytes.
        bool current = count >= 0 && NodeData::RecordLength(count) <= length;
        if (current && length >= kWideNodeDataMinLength)
            current = IsColorKind(firstWord) &&
                      (length - NodeData::kHandlesOffset) / 8 == static_cast<std::size_t>(count);
        if (current) {
            auto* data = static_cast<NodeData*>(chunk->data);
            Terminate(data->layerName, sizeof(data->layerName));
            Terminate(data->prefix, sizeof(data->prefix));
            return data;
        }
    }
    if (length >= kWideNodeDataMinLength) {
        // The wide layout keeps its colour kind at 1024; its first word is
        // the start of the layer name.
        if (!IsColorKind(ReadAt<std::int32_t>(bytes, kWideColorKind)))
            return nullptr;
        // A converted record that is itself 1048 bytes or longer still passes the strict test on
        // the second read, as its count accounts for the full length.
        NodeData* data = ConvertWide(bytes, length);
        if (data == nullptr)
            return nullptr;
        AddNodeDataChunk(object, data, owner);
        FreeNodeData(data);
        return GetNodeDataChunk(object, owner);
    }
    return nullptr;
}

void DwgObjTranslator::AddNodeDataChunk(Object* object, const NodeData* data)
{
    AddNodeDataChunk(object, data, kPointNodeDataClassID);
}

int DwgObjTranslator::RemoveNodeDataChunk(Object* object)
{
    return RemoveNodeDataChunk(object, kPointNodeDataClassID);
}

DwgObjTranslator::NodeData* DwgObjTranslator::GetNodeDataChunk(Object* object)
{
    return GetNodeDataChunk(object, kPointNodeDataClassID);
}

void DwgObjTranslator::AddDynBlockDataChunk(Object* object, const DynBlockData* data)
{
    if (object == nullptr || data == nullptr)
        return;
    // Sub-id 1 keeps this record apart from the node data, which uses sub-id 0 under the same
    // class, so an object can carry both.
    object->AddAppDataChunk(kPointNodeDataClassID, REF_TARGET_CLASS_ID, 1, sizeof(DynBlockData), data);
}

int DwgObjTranslator::RemoveDynBlockDataChunk(Object* object)
{
    return object != nullptr && object->RemoveAppDataChunk(kPointNodeDataClassID, REF_TARGET_CLASS_ID, 1) ? 1 : 0;
}

DwgObjTranslator::DynBlockData* DwgObjTranslator::GetDynBlockDataChunk(Object* object)
{
    if (object == nullptr)
        return nullptr;
    AppDataChunk* chunk = object->GetAppDataChunk(kPointNodeDataClassID, REF_TARGET_CLASS_ID, 1);
    if (chunk == nullptr || chunk->data == nullptr)
        return nullptr;
    if (chunk->length == sizeof(DynBlockData)) {
        auto* data = static_cast<DynBlockData*>(chunk->data);
        Terminate(data->name, sizeof(data->name));
        return data;
    }
    // 512 bytes are 256 wide characters. The name is cut to 255 bytes in the new record, so a long
    // one can lose its end.
    if (chunk->length == kOldDynBlockDataLength) {
        DynBlockData data{};
        CopyName(data.name, sizeof(data.name),
                 WideName(static_cast<const unsigned char*>(chunk->data), kOldDynBlockDataLength / 2));
        AddDynBlockDataChunk(object, &data);
        return GetDynBlockDataChunk(object);
    }
    return nullptr;
}

bool DwgObjTranslator::HasDynBlockData(Object* object, WStr& name)
{
    // Looking up the name can also rewrite the chunk, when it is in the older layout. On false,
    // name is unchanged.
    DynBlockData* data = GetDynBlockDataChunk(object);
    if (data == nullptr)
        return false;
    name = WStr(CStr(data->name));
    return true;
}

void DwgObjTranslator::SetDynBlockData(Object* object, const WStr& name)
{
    if (object == nullptr)
        return;
    // An existing record is edited through the pointer into its chunk, after conversion if it was
    // an older one. A new chunk is added when none could be read.
    if (DynBlockData* data = GetDynBlockDataChunk(object)) {
        CopyName(data->name, sizeof(data->name), name);
        return;
    }
    DynBlockData data{};
    CopyName(data.name, sizeof(data.name), name);
    AddDynBlockDataChunk(object, &data);
}
