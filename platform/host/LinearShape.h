// Host stand-in: the linear shape object (class LINEARSHAPE_CLASS_ID), a
// ShapeObject over one PolyShape whose lines callers fill through GetShape.
// Curves are the lines, pieces their straight segments. It converts to a
// SplineShape (corner knots, smooth points as smooth knots) and to a
// TriObject (the caps of its closed lines).
#pragma once

#include "host/PolyShape.h"
#include "host/ShapeObject.h"

class LinearShape : public ShapeObject {
public:
    LinearShape() = default;

    Class_ID ClassID() override { return LINEARSHAPE_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Linear Shape"; }
    const char* GetObjectName() override { return "Linear Shape"; }

    PolyShape& GetShape() { return shape; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
    int CanConvertToType(Class_ID obtype) override;
    Object* ConvertToType(TimeValue t, Class_ID obtype) override;

    void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE) override;
    BOOL PolygonCount(TimeValue t, int& numFaces, int& numVerts) override;
    int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
    int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;

    int NumberOfCurves() override { return shape.numLines(); }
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
    // The lines as they are (steps and optimize do not apply to lines).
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

    PolyShape shape;
};

IOResult SavePolyShape(ISave* isave, const PolyShape& shape);
IOResult LoadPolyShape(ILoad* iload, PolyShape& shape);
