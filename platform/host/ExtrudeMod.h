// Host stand-in: the extrude modifier (super class OSM_CLASS_ID, class
// EXTRUDE_CLASS_ID). It sweeps the curves of a shape along the shape's local
// z axis into a mesh (a TriObject that replaces the shape in the stack):
// walls for every curve, and for the closed curves optional caps at the start
// (z = 0) and at the end (z = amount). Caps are made by the host's capper
// (MeshCapper, the odd winding rule), so a curve inside another makes a
// hole; cap vertices are the walls' own, so closed curves that do not cross
// give a closed manifold with every face facing out.
//
// Parameters (block 0, ids = indices): kAmount float; kSegments int (>= 1);
// kCapStart, kCapEnd int (0/1); kCapType int (0 morph, 1 grid: both give the
// same triangulation here); kOutput int (every value gives a mesh); kMapping
// int (1: box mapping on channel 1); kGenMatIDs int (1: start cap id 0, end
// cap id 1, walls id 2); kUseShapeIDs int (1: walls take the id of their
// curve segment); kSmooth int (1: walls in smoothing group 1).
#pragma once

#include "host/Mesh.h"
#include "host/Modifier.h"

#include <vector>

inline const Class_ID EXTRUDE_CLASS_ID(0xA0, 0);

class ExtrudeMod : public Modifier {
public:
    enum {
        kAmount = 0,
        kSegments = 1,
        kCapStart = 2,
        kCapEnd = 3,
        kCapType = 4,
        kOutput = 5,
        kMapping = 6,
        kGenMatIDs = 7,
        kUseShapeIDs = 8,
        kSmooth = 9,
    };

    ExtrudeMod();

    Class_ID ClassID() override { return EXTRUDE_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Extrude"; }
    const char* GetObjectName() override { return "Extrude"; }

    Class_ID InputType() override;
    void ModifyObject(TimeValue t, ModContext& mc, ObjectState* os, INode* node) override;

    int NumParamBlocks() override { return 1; }
    IParamBlock* GetParamBlock(int i) override { return i == 0 ? &m_pblock : nullptr; }

    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

private:
    IParamBlock m_pblock;
};

// One curve as the extrusion sees it: its points in shape space, the
// material id of each segment (segment i runs from point i to the next), and
// whether it is closed.
struct ExtrudeOutline {
    std::vector<Point3> points;
    std::vector<MtlID> segMatIDs;
    bool closed = false;
};

struct ExtrudeSettings {
    float amount = 0.0f;
    int segments = 1;
    bool capStart = true;
    bool capEnd = true;
    bool mapping = false;
    bool genMatIDs = true;
    bool useShapeIDs = false;
    bool smooth = true;
};

// Builds the extrusion of the outlines into mesh (replacing it). Outlines of
// fewer than two points are passed over. False when nothing was built.
bool BuildExtrusion(const std::vector<ExtrudeOutline>& outlines, const ExtrudeSettings& settings, Mesh& mesh);
