// Host stand-in: the spline shape object (class SPLINESHAPE_CLASS_ID), a
// ShapeObject over one BezierShape that callers fill through GetShape (and
// then update its selections and geometry cache themselves). Curves are the
// splines, pieces their segments. It converts to a LinearShape (its lines at
// the shape's steps) and to a TriObject (the caps of its closed curves).
//
// Save writes the rendering parameters and every spline with its knots;
// Load checks each count against its chunk.
#pragma once

#include "host/BezierShape.h"
#include "host/ShapeObject.h"

class SplineShape : public ShapeObject {
public:
    SplineShape() = default;

    Class_ID ClassID() override { return SPLINESHAPE_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Editable Spline"; }
    const char* GetObjectName() override { return "Shape"; }

    BezierShape& GetShape() { return shape; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
    int CanConvertToType(Class_ID obtype) override;
    Object* ConvertToType(TimeValue t, Class_ID obtype) override;

    void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE) override;
    BOOL PolygonCount(TimeValue t, int& numFaces, int& numVerts) override;
    int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
    int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;

    int NumberOfCurves() override { return shape.SplineCount(); }
    BOOL CurveClosed(TimeValue t, int curve) override;
    Point3 InterpCurve3D(TimeValue t, int curve, float param, int ptype = PARAM_SIMPLE) override;
    Point3 TangentCurve3D(TimeValue t, int curve, float param, int ptype = PARAM_SIMPLE) override;
    float LengthOfCurve(TimeValue t, int curve) override;
    int NumberOfPieces(TimeValue t, int curve) override;
    Point3 InterpPiece3D(TimeValue t, int curve, int piece, float param, int ptype = PARAM_SIMPLE) override;
    Point3 TangentPiece3D(TimeValue t, int curve, int piece, float param, int ptype = PARAM_SIMPLE) override;
    MtlID GetMatID(TimeValue t, int curve, int piece) override;
    BOOL CanMakeBezier() override { return TRUE; }
    void MakeBezier(TimeValue t, BezierShape& out) override;
    void MakePolyShape(TimeValue t, PolyShape& out, int steps = -1, BOOL optimize = FALSE) override;
    int MakeCap(TimeValue t, MeshCapInfo& capInfo, int capType) override;
    void OrganizeCurves(TimeValue t, ShapeHierarchy* hier = nullptr) override;

    BOOL HasUVW(int mapChannel) override { return mapChannel == 1 ? GetGenUVs() : FALSE; }
    using Object::HasUVW;
    void SetGenUVW(int mapChannel, BOOL sw) override;
    using Object::SetGenUVW;
    void FreeCaches() override { shape.InvalidateGeomCache(); }
    void RescaleWorldUnits(float f) override;

    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

    BezierShape shape;
};

// The scene-file form of a Bezier shape (chunks at the current level).
IOResult SaveBezierShape(ISave* isave, const BezierShape& shape);
IOResult LoadBezierShape(ILoad* iload, BezierShape& shape);
// The caps of the closed lines of `lines` as a new mesh (every line's points
// become vertices; closed lines that do not cross themselves are capped,
// facing +z). False when nothing was capped.
bool CapLinesToMesh(const PolyShape& lines, Mesh& mesh);
