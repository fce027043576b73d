// Host stand-in: the mesh object (class TRIOBJ_CLASS_ID, super class
// GEOMOBJECT_CLASS_ID). It owns one Mesh, which callers fill through GetMesh
// (and then invalidate the mesh's caches themselves). It converts to itself
// only; its render mesh is its own mesh (never to be deleted by the caller).
//
// Save writes the mesh (vertices, faces, supported map channels); Load
// checks every count and every face index against what the chunk holds, so
// a broken chunk fails the load instead of leaving a mesh with indices that
// point nowhere.
#pragma once

#include "host/Mesh.h"
#include "host/Object.h"

class TriObject : public GeomObject {
public:
    TriObject() = default;

    Class_ID ClassID() override { return TRIOBJ_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Editable Mesh"; }
    const char* GetObjectName() override { return "Mesh"; }

    Mesh& GetMesh() { return mesh; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
    int CanConvertToType(Class_ID obtype) override { return obtype == TRIOBJ_CLASS_ID ? 1 : 0; }
    Object* ConvertToType(TimeValue t, Class_ID obtype) override;

    void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE) override;
    Mesh* GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete) override;
    int IntersectRay(TimeValue t, Ray& ray, float& at, Point3& norm) override;
    BOOL PolygonCount(TimeValue t, int& numFaces, int& numVerts) override;
    int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
    int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;

    BOOL HasUVW(int mapChannel) override;
    using Object::HasUVW;
    // On: a box mapping (tiling 1) unless the channel is mapped already;
    // off: the channel's map vertices and faces are freed.
    void SetGenUVW(int mapChannel, BOOL sw) override;
    using Object::SetGenUVW;
    void ApplyUVWMap(int type, float utile, float vtile, float wtile, int uflip, int vflip, int wflip, int cap,
                     const Matrix3& tm, int channel = 1) override;

    void FreeCaches() override { mesh.InvalidateTopologyCache(); }
    void RescaleWorldUnits(float f) override;

    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

    Mesh mesh;
};

TriObject* CreateNewTriObject();

// The mesh's scene-file form, for every object that saves a mesh: chunks
// inside the current chunk (vertices, faces, one per supported map channel).
IOResult SaveMesh(ISave* isave, const Mesh& mesh);
// Reads those chunks from the current level into mesh (replacing it).
IOResult LoadMesh(ILoad* iload, Mesh& mesh);
