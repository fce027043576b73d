#pragma once
// The base of the built-in drawing translators. Init accepts only the
// drawing format's adapter, settings and record, and keeps what the
// translators read during one entity: the drawing object, the drawing
// context of the walk, the external-reference name prefix and the filter
// list's version.
//
// The statics store drawing data on the scene objects a translator makes,
// as host app data that the drawing filters read back on reload: the
// node-data record (colour, layer, external-reference prefix and material
// handles of the entity) and the dynamic-block record (the name of the
// dynamic block's source definition). Records of older releases are
// converted when read; a record whose length or counts do not fit any
// layout reads as none, and names are always NUL-terminated within their
// fields.

#include "host/Class_ID.h"
#include "host/Matrix3.h"
#include "host/SuperClassIds.h"
#include "host/WStr.h"
#include "kvdb/KvGeMatrix3d.h"
#include "translate/LinkObjTranslator.h"

#include <cstddef>
#include <cstdint>

class DrawingContext;
class DrawingObject;
class DWGSettings;
class DwgLayerTable;
class DwgObjAdapter;

class DwgObjTranslator : public LinkObjTranslator {
public:
    // The node-data record: 544 bytes for up to one handle, 8 more for each
    // further one.
    struct NodeData {
        static constexpr int kNameBytes = 256;
        std::int32_t colorKind; // 1 own colour, 2 ByLayer, 3 ByBlock, 0 empty
        std::uint32_t rgb;
        char layerName[kNameBytes];
        std::uint64_t firstHandle;
        char prefix[kNameBytes];
        std::int32_t count;
        std::int32_t zero;
        std::uint64_t handles[1];

        // The count handles that follow the header; the record's length
        // (RecordLength(count)) bounds them.
        std::uint64_t* Handles()
        {
            return reinterpret_cast<std::uint64_t*>(reinterpret_cast<unsigned char*>(this) + kHandlesOffset);
        }
        static constexpr std::size_t kHandlesOffset = 536;
        static constexpr std::size_t RecordLength(std::int64_t count)
        {
            return 544 + 8 * static_cast<std::size_t>(count > 1 ? count - 1 : 0);
        }
    };

    // The dynamic-block record: the source definition's name, 8-bit.
    struct DynBlockData {
        char name[256];
    };

    static constexpr Class_ID kPointNodeDataClassID{0x7e971f90, 0x29374541};
    // Node-data records of the oldest release: no count and no handle list.
    static constexpr std::size_t kOldestNodeDataLength = 528;
    // Node-data records of the release with wide names.
    static constexpr std::size_t kWideNodeDataMinLength = 1048;
    static constexpr std::size_t kOldDynBlockDataLength = 512;

    // The drawing classes that make Init accept a translator's inputs.
    static constexpr Class_ID kDwgTableRecordClassID{0x2a080200, 0x496b6ca2};

    // The base Init; then 0 unless the adapter is a drawing adapter holding
    // a drawing object, the settings are drawing settings and the record is
    // the drawing-file record.
    int Init(DbObjAdapter* adapter, LinkTableRecord* record) override;

    // The context's current transform, or the identity.
    KvGeMatrix3d modelTransform();
    // The context's block transform, or the identity.
    KvGeMatrix3d blockReferenceTransform();
    // True and the host form of the block transform when the context has one.
    bool needBlockReferenceTransform(Matrix3& tm);

    // Whether a scene object is of a kind the built-in translators update:
    // a linked object (under any modifiers), a light, a camera, a grid or a
    // point helper.
    static int ObjectIsUpdatable(ReferenceTarget* object);

    // A new built-in translator for the adapter (the caller owns it), or
    // null: legacy light blocks, entities, cameras, sun and grids.
    static DwgObjTranslator* GetBuiltinTranslator(DbObjAdapter* adapter);

    // Node-data records under the point translator's class.
    static void AddNodeDataChunk(Object* object, const NodeData* data);
    static int RemoveNodeDataChunk(Object* object);
    static NodeData* GetNodeDataChunk(Object* object);

    // Dynamic-block records.
    static void AddDynBlockDataChunk(Object* object, const DynBlockData* data);
    static int RemoveDynBlockDataChunk(Object* object);
    static DynBlockData* GetDynBlockDataChunk(Object* object);
    static bool HasDynBlockData(Object* object, WStr& name);
    // Cut to 255 bytes of the 8-bit code page.
    static void SetDynBlockData(Object* object, const WStr& name);

    // The forms shared with the world-draw translator's records.
    static void AddNodeDataChunk(Object* object, const NodeData* data, const Class_ID& owner);
    static int RemoveNodeDataChunk(Object* object, const Class_ID& owner);
    static NodeData* GetNodeDataChunk(Object* object, const Class_ID& owner);
    // A zeroed record for count handles (colour 0xFFFFFF); the caller frees
    // it with FreeNodeData.
    static NodeData* NewNodeData(int count);
    static void FreeNodeData(NodeData* data);
    // Text in the 8-bit code page, cut at a character boundary to fit
    // `bytes` with its NUL.
    static void CopyName(char* out, std::size_t bytes, const WStr& name);

protected:
    // The record's layer table (its reference 4), or null.
    static DwgLayerTable* RecordLayerTable(LinkTableRecord* record);

    DwgObjAdapter* m_dwgAdapter = nullptr;
    DrawingObject* m_object = nullptr;
    DWGSettings* m_dwgSettings = nullptr;
    DrawingContext* m_context = nullptr;
    WStr m_namePrefix;
    std::int32_t m_filterListVersion = -1;
};
