#pragma once
// The entity adapter of drawing files. The drawing-file record keeps one per
// traversal and, for every object met, binds it (Init), asks IsImportable
// whether and as which kind the object is linked, hands it to the object or
// material table and resets it with Close. What many consumers ask for is
// read from the drawing once per object and cached behind a flag bit.
//
// The adapter owns the bound object (closed by the next Init, Close and the
// destructor) and the extended-data buffer it keeps; the record is only
// observed. Close returns the adapter to its constructed state, the special
// flags and the layer id included: both describe one object, and an
// incomplete key of one entity says nothing about the next. Not shared
// between threads.

#include "translate/DbObjAdapter.h"

#include "host/BitArray.h"
#include "kvdb/KvGeMatrix3d.h"

#include <cstdint>
#include <vector>

class DrawingContext;
class DrawingEntity;
class DrawingObject;
class DrawingResBuffer;
class DWGSettings;
class DwgLayerTable;
class DwgTableRecord;
class Matrix3;

class DwgObjAdapter : public DbObjAdapter {
public:
    static constexpr Class_ID smClassID{0x109945a4, 0x29e114fa};

    // Special-flag bits.
    static constexpr DWORD kIncompleteKeyData = 0x1;

    // Bits of the flag array.
    enum Flag : int {
        kClosedCurve = 0,
        kReference = 1,
        kXReference = 2,
        kXRefOverlay = 3,
        kReferenceDef = 4,
        kXReferenceDef = 5,
        kExtrusion = 6,
        kInXrefModelSpace = 7,
        kBlockDef = 8,
        kBelongsInCollection = 9,
        kDynBlockRef = 10,
        kDynBlockRefToSourceDef = 11,
        kDynBlockDef = 12,
        kDynBlockSourceDef = 13,
        kTypedNameSet = 16,
        kLayerNameSet = 17,
        kOwnerSet = 18,
        kReferenceNameSet = 19,
        kXRefPathSet = 20,
        kColorCached = 22,
        kExtrusionComputed = 23,
        kLayerInfoRead = 24,
        kActualColorRead = 25,
        kActualLayerNameRead = 26,
        kEcsComputed = 27,
        kMaterialsSet = 28,
        kLayerIdRead = 29,
        kFlagCount = 30,
    };

    static constexpr DWORD kDefaultRgb = 0x808080;
    static constexpr DWORD kDefaultActualRgb = 0xFFFFFF;
    static constexpr DWORD kGridRgb = 0x949494;
    // Formatted nested names are cut to this many characters.
    static constexpr int kMaxNestedName = 2047;

    DwgObjAdapter();
    ~DwgObjAdapter() override;

    static DwgObjAdapter* Cast(DbObjAdapter* adapter)
    {
        return adapter != nullptr && adapter->ClassID() == smClassID ? static_cast<DwgObjAdapter*>(adapter)
                                                                     : nullptr;
    }

    // Closes the object held before, takes this one and makes it readable.
    // Resets nothing else: the caller calls Close after every object.
    void Init(DrawingObject* object, const CStr& fileName, DwgTableRecord* record);
    // The import rules: whether the bound object is linked, and as which
    // kind. layerTable may be null (table records); xrefName is the name of
    // the external reference whose drawing holds the object (empty for the
    // host drawing); ownerName the traversed block's name. A refusal leaves
    // what was filled so far for Close.
    bool IsImportable(DWGSettings* settings, DrawingContext* context, DwgLayerTable* layerTable, bool inXref,
                      const WStr& xrefName, bool inBlockDef, const WStr& ownerName);
    void Close();

    // The owning drawing-file record's same-drawing flag (the fingerprint
    // stored with the link equals the drawing's; true for a new record).
    virtual bool IsSameDrawing() = 0;
    // Whether the current drawing host is the remote one.
    virtual bool IsRemoteHost();

    // DbObjAdapter
    Class_ID ClassID() override { return smClassID; }
    bool BelongsInCollection() override;
    bool IsType(ObjType type) override { return m_type == type; }
    void SetSpecialFlag(DWORD mask, bool on) override;
    bool SpecialFlagSet(DWORD mask) override { return (m_specialFlags & mask) != 0; }
    // The handle as decimal text.
    CStr UniqueId() override;
    const WStr& TypedName() override { return m_typedName; }
    bool IsClosed() override { return Bit(kClosedCurve); }
    bool IsAReference() override { return Bit(kReference); }
    const WStr& ReferenceName() override { return m_referenceName; }
    bool IsAReferenceDef() override { return Bit(kReferenceDef); }
    const WStr& OwnerName() override { return m_ownerName; }
    DWORD WireframeColor() override { return m_rgb; }
    Point3 ExtrudeDirection() override;
    bool NeedsSpecialPacket(LinkPropertyFilter* filter) override;
    DataPacket* GetSpecialPacket() override;

    ObjType GetType() const { return m_type; }
    void SetType(ObjType type) { m_type = type; }
    const WStr& ContextPath() const { return m_contextPath; }
    const WStr& LayerName() const { return m_layerName; }
    const WStr& ActualLayerName() const { return m_actualLayerName; }
    CStr FileName() const { return m_fileName; }
    const CStr& XRefPath() const { return m_xrefPath; }
    std::uint16_t LayerColorIndex() const { return m_layerColorIndex; }
    DWORD LayerColorRGB() const { return m_layerRgb; }
    bool LayerIsOff() const { return m_layerOff; }
    bool LayerIsLocked() const { return m_layerLocked; }
    bool LayerIsFrozen() const { return m_layerFrozen; }
    std::uint64_t GetLayerId() const { return m_layerId; }
    // The cached index, not resolved.
    std::uint16_t GetColorIndex() const { return m_colorIndex; }
    std::uint64_t GetHandle() const { return m_handle; }
    std::uint64_t XrefOwnerHandle() const { return m_xrefOwnerHandle; }
    const std::vector<std::uint64_t>& GetMaterialId() const { return m_materials; }
    void GetMaterialId(std::vector<std::uint64_t>& out) const { out = m_materials; }
    DrawingObject* GetObject() const { return m_object; }

    bool IsAnXReference() const { return Bit(kXReference); }
    bool IsAnXRefOverlay() const { return Bit(kXRefOverlay); }
    bool IsAnXReferenceDef() const { return Bit(kXReferenceDef); }
    bool ObjectIsInXrefModelSpace() const { return Bit(kInXrefModelSpace); }
    bool IsABlockDef() const { return Bit(kBlockDef); }
    bool IsDynBlockRef() const { return Bit(kDynBlockRef); }
    bool IsDynBlockRefToSourceDef() const { return Bit(kDynBlockRefToSourceDef); }
    bool IsDynBlockDef() const { return Bit(kDynBlockDef); }
    bool IsDynBlockSourceDef() const { return Bit(kDynBlockSourceDef); }
    // The typed name of the innermost block reference the owning record is
    // expanding (for a dynamic reference its source definition's name);
    // empty outside any reference or without a record.
    const WStr& DynBlockSourceDefName() const;
    bool Bit(Flag flag) const { return m_flags[flag]; }

    void SetTypedName(const WStr& name);
    void SetLayerName(const WStr& name);
    void SetColorByIndex(std::uint16_t index);
    void SetXrefOwnerHandle(std::uint64_t handle) { m_xrefOwnerHandle = handle; }
    // The model-space traversal marks objects of an external reference's
    // model space with the id it keeps for that reference.
    void SetObjectIsInXrefModelSpace(std::uint64_t xrefId);
    void SetObjectBelongsInCollection(bool on) { m_flags.Set(kBelongsInCollection, on); }
    void SetMaterialId(const std::vector<std::uint64_t>& handles);
    void SetMaterialId(std::uint64_t handle);

    // Resolved on first use: ByBlock gives 7, ByLayer the colour of the
    // entity's layer (7 when it cannot be opened); 7 without an entity.
    std::uint16_t ColorIndex();
    // The entity coordinate system; the identity (not cached) without an
    // entity.
    Matrix3 ECS();
    bool ExtrusionApplies();
    bool HasExtrusion() { return ExtrusionApplies(); }
    // The thickness held in single-precision range, 0 for subnormal sizes
    // and for entities without thickness; a thickness that is not a number
    // gives 0 as well.
    float ExtrudeHeight();
    // index 256 byLayer, 0 byBlock.
    void ActualKVIColor(std::uint16_t& index, bool& byLayer, bool& byBlock);
    // False when the actual index is ByBlock or ByLayer.
    bool ActualRGBColor(DWORD& rgb);
    // The layer name by DWG_LayerNameBasis: 2 the file's base name, 3
    // "file|layer" (both the layer name alone without a file name), else the
    // layer name.
    WStr GenerateOrloLayerName(const DWGSettings* settings) const;

    // Deletes the buffer kept from an earlier call and keeps the object's
    // extended data of that application (null: all); the adapter owns it.
    bool GetXData(const char16_t* application, DrawingResBuffer*& buffer);
    void FreeXData();

    static DWORD KvIndexToRgb(std::uint16_t index);
    static std::uint16_t RgbToKvi(DWORD rgb);
    static bool KviIsByLayer(std::uint16_t index) { return index == 256; }
    static bool KviIsByBlock(std::uint16_t index) { return index == 0; }

    // Each opens the layer record through the current drawing host, reads
    // one value and closes it; 7, 0, false, false and 0 when it cannot be
    // opened.
    static std::uint16_t GetLayerColor(std::uint64_t layerId);
    static std::uint64_t GetLayerMaterialId(std::uint64_t layerId);
    static bool GetLayerIsOff(std::uint64_t layerId);
    static bool GetLayerIsLocked(std::uint64_t layerId);
    static int GetLayerLineWeight(std::uint64_t layerId);

    // The frame of the drawing format's arbitrary axis algorithm for a
    // normal, at the origin.
    static void ArbAxisGe(const KvGeVector3d& normal, KvGeMatrix3d& matrix);

private:
    bool IsImportableWithPluginTranslator();
    bool ClassIsImportable(DWGSettings* settings);
    bool RecordIsImportable();
    bool MaterialIsImportable(bool inXref, const WStr& xrefName);
    void FillFromEntity(DrawingContext* context);
    bool ProxyIsImportable();
    bool BlockReferenceIsImportable(DWGSettings* settings, bool inXref, const WStr& xrefName);
    void SetOtherLayerInfo();
    void ReadActualColor();
    void ComputeExtrusion();
    WStr ReadLightName();
    void SetReferenceName(const WStr& name);
    // The handle, the owner name and the placement bits of a linked object.
    void MarkPlacement(bool inXref, bool inBlockDef, const WStr& ownerName);

    DrawingObject* m_object = nullptr;
    DrawingEntity* m_entity = nullptr;
    ObjType m_type = kEntity;
    BitArray m_flags;
    DWORD m_specialFlags = 0;
    WStr m_referenceName;
    CStr m_xrefPath;
    WStr m_ownerName;
    WStr m_contextPath;
    WStr m_typedName;
    WStr m_layerName;
    CStr m_fileName;
    bool m_layerOff = false;
    bool m_layerLocked = false;
    bool m_layerFrozen = false;
    std::uint64_t m_layerId = 0;
    std::uint64_t m_handle = 0;
    std::uint64_t m_xrefOwnerHandle = 0;
    std::uint16_t m_colorIndex = 0;
    DWORD m_rgb = kDefaultRgb;
    std::uint16_t m_layerColorIndex = 0;
    DWORD m_layerRgb = kDefaultRgb;
    std::vector<std::uint64_t> m_materials;
    WStr m_actualLayerName;
    std::uint16_t m_actualColorIndex = 0;
    DWORD m_actualRgb = kDefaultActualRgb;
    KvGeMatrix3d m_ecs = KvGeMatrix3d::kIdentity;
    double m_thickness = 0.0;
    double m_direction[3] = {0.0, 0.0, 1.0};
    DrawingResBuffer* m_xdata = nullptr;
    DwgTableRecord* m_record = nullptr;
};
