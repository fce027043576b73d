#pragma once
// The per-file table of a drawing's layers under their scene names; the
// drawing-file record holds it as its reference 4, fills it before each
// import (Init, LayerTableTraversalRequired, Update per layer record of the
// host drawing and of each external reference), then PrepareForUpdate
// before the entities and ConcludeUpdate at the end. This header declares
// what the drawing-file record calls; the grouping classes supply the table
// itself.

#include "host/Class_ID.h"
#include "host/ReferenceTarget.h"

class DrawingLayerTableRecord;
class DwgObjAdapter;
class INode;
class LinkSettings;
class LinkTableRecord;

inline constexpr Class_ID kDwgLayerTableClassId(0x664267EA, 0x6BC91D9C);

class DwgLayerTable : public ReferenceTarget {
public:
    // Takes the base name of the record's file; 1.
    virtual int Init(LinkTableRecord* record) = 0;
    virtual void PrepareForUpdate(const LinkSettings* settings) = 0;
    virtual void ConcludeUpdate(int reload) = 0;
    // 0 when the layer tables need not be walked.
    virtual int LayerTableTraversalRequired() = 0;
    // Adds or refreshes one layer; ownerName is the external reference's
    // name (empty for the host drawing). 1.
    virtual int Update(DrawingLayerTableRecord* layer, const char16_t* ownerName, int reload) = 0;
    virtual int NumLayers() = 0;
    // 1 when the entity's layer is frozen. Layer "0" inside a block or an
    // external reference's drawing never is: such entities take the layer
    // of the reference that inserts them.
    virtual int LayerIsFrozen(DwgObjAdapter* adapter, const char16_t* xrefName, bool inBlockDef, bool inXref) = 0;
    virtual int AssignLayerUndecorated(const char16_t* layerName, const char16_t* ownerName, INode* node,
                                       DWORD flags) = 0;
    // 1 when the node was put on the scene layer of that name.
    virtual int AssignLayer(const char16_t* name, INode* node, DWORD flags) = 0;
    // Does nothing.
    virtual void SeverLink(int) {}
};
