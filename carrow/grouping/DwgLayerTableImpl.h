#pragma once
// The layer table of one drawing-file record: the drawing's layers under
// their scene names (decorated by DWG_LayerNameBasis), with colour and off,
// locked and frozen states, and the road that puts scene nodes on scene
// layers of those names. Names compare without case. The set only grows
// during the table's life and is never stored: it is rebuilt at every
// import, and the scene file holds the base block and a version (chunks
// 2340 and 2341).
//
// Settings and layer manager are observed between PrepareForUpdate and
// ConcludeUpdate only; without them AssignLayer does nothing.

#include "grouping/DwgLayerTable.h"
#include "host/WStr.h"

#include <map>

class ClassDesc;
class DwgObjAdapter;
class ILayerManager;
class INode;

// One drawing layer under its scene name.
struct DwgLayer {
    static constexpr DWORD kOff = 2;
    static constexpr DWORD kLocked = 4;
    static constexpr DWORD kFrozen = 8;
    static constexpr DWORD kOwnsName = 16;
    // The scene layer was set up during the current update.
    static constexpr DWORD kSetUp = 32;

    DWORD flags = kOwnsName;
    WStr name;
    DWORD rgb = 0xFFFFFF;
};

class DwgLayerTableImpl : public DwgLayerTable {
public:
    static constexpr unsigned short kBaseChunk = 2340;
    static constexpr unsigned short kVersionChunk = 2341;
    static constexpr int kVersion = 1;
    // AssignLayer: the node was made by this update.
    static constexpr DWORD kNewNode = 0x1;

    DwgLayerTableImpl() = default;
    DwgLayerTableImpl(const DwgLayerTableImpl&) = delete;
    DwgLayerTableImpl& operator=(const DwgLayerTableImpl&) = delete;

    static ClassDesc* CLASSDESC();

    Class_ID ClassID() override { return kDwgLayerTableClassId; }
    SClass_ID SuperClassID() override;
    void GetClassName(CStr& s) override;
    // A new empty table: nothing is copied.
    ReferenceTarget* Clone(RemapDir& remap) override;

    // Keeps the record and takes the base name of its file as the file name.
    int Init(LinkTableRecord* record) override;
    void PrepareForUpdate(const LinkSettings* settings) override;
    void ConcludeUpdate(int reload) override;
    int LayerTableTraversalRequired() override;
    int Update(DrawingLayerTableRecord* layer, const char16_t* ownerName, int reload) override;
    int NumLayers() override { return static_cast<int>(m_layers.size()); }
    int LayerIsFrozen(DwgObjAdapter* adapter, const char16_t* xrefName, bool inBlockDef, bool inXref) override;
    int AssignLayerUndecorated(const char16_t* layerName, const char16_t* ownerName, INode* node,
                               DWORD flags) override;
    int AssignLayer(const char16_t* name, INode* node, DWORD flags) override;

    // The linked file's path; its base name decorates names in mode 3.
    void SetFileName(const WStr& path);
    int NamingMode() const { return m_namingMode; }
    // The name under which the scene knows the layer; valid until the next
    // decoration.
    const WStr& DecoratedName(const char16_t* layerName, const char16_t* ownerName);
    // The entry of that name (any case), or null.
    const DwgLayer* Find(const char16_t* name) const;

    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

private:
    struct NoCase {
        bool operator()(const WStr& a, const WStr& b) const { return a.CompareNoCase(b) < 0; }
    };
    DwgLayer& Entry(const WStr& name);

    std::map<WStr, DwgLayer, NoCase> m_layers;
    const LinkSettings* m_settings = nullptr;
    int m_namingMode = 1;
    WStr m_fileName;
    ILayerManager* m_layerManager = nullptr;
    LinkTableRecord* m_record = nullptr;
    WStr m_nameBuffer;
};
