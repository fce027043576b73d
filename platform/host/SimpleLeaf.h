// Host stand-in: the compound-object library's leaf, a wrapper around one
// object (its operand, reference 1; reference 0 is kept empty for the shape
// base). The leaf shows, renders, converts and measures as its operand does,
// and its super class follows the operand (SHAPE_CLASS_ID for a shape,
// GEOMOBJECT_CLASS_ID otherwise). It answers IComponent as a leaf of one
// component (index 0, the operand) and ICompositeSubMtlAPI for it.
//
// ConvertToType never hands out the operand itself: when the operand
// answers itself the caller gets a copy, so the caller may delete what it
// gets.
#pragma once

#include "host/SimpleComposite.h"

inline const Class_ID SIMPLE_LEAF_CLASS_ID(0x3041, 0);

class SimpleLeaf : public ShapeObject, public IComponent, public ICompositeSubMtlAPI {
public:
    SimpleLeaf() = default;
    explicit SimpleLeaf(Object* operand);

    Class_ID ClassID() override { return SIMPLE_LEAF_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Leaf"; }
    const char* GetObjectName() override;
    SClass_ID SuperClassID() override;
    void* GetInterface(ULONG id) override;
    using Animatable::GetInterface;

    Object* GetOperand() { return m_operand; }
    RefResult SetOperand(Object* obj) { return ReplaceReference(1, obj); }

    // IComponent.
    ComponentIterator* MakeIterator() override;
    int NumComponents() override { return 1; }
    bool IsValidIndex(int i) override { return i == 0 && m_operand; }
    Object* GetComponentObject(int i) override { return i == 0 ? m_operand : nullptr; }
    Control* GetComponentControl(int) override { return nullptr; }
    CStr GetComponentName(int i) override;
    bool IsComponentHidden(int) override { return false; }
    bool IsLeaf() override { return true; }
    int GetComponentSubMtl(int i) override { return i == 0 ? m_subMtl : -1; }
    bool SetComponentSubMtl(int i, int slot) override;

    // Object, forwarded to the operand.
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
    Interval ObjectValidity(TimeValue t) override;
    int IsShapeObject() override;
    int IsRenderable() override;
    int IsMappable() override;
    int CanConvertToType(Class_ID obtype) override;
    Object* ConvertToType(TimeValue t, Class_ID obtype) override;
    void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    Mesh* GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete) override;
    int IntersectRay(TimeValue t, Ray& ray, float& at, Point3& norm) override;
    BOOL PolygonCount(TimeValue t, int& numFaces, int& numVerts) override;
    BOOL HasUVW(int mapChannel) override;
    using Object::HasUVW;
    void SetGenUVW(int mapChannel, BOOL sw) override;
    using Object::SetGenUVW;
    void ApplyUVWMap(int type, float utile, float vtile, float wtile, int uflip, int vflip, int wflip, int cap,
                     const Matrix3& tm, int channel = 1) override;
    void FreeCaches() override;
    void RescaleWorldUnits(float f) override;
    int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
    int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;
    int NumberOfCurves() override;
    BOOL CurveClosed(TimeValue t, int curve) override;
    Point3 InterpCurve3D(TimeValue t, int curve, float param, int ptype = PARAM_SIMPLE) override;
    Point3 TangentCurve3D(TimeValue t, int curve, float param, int ptype = PARAM_SIMPLE) override;
    float LengthOfCurve(TimeValue t, int curve) override;
    int NumberOfPieces(TimeValue t, int curve) override;
    Point3 InterpPiece3D(TimeValue t, int curve, int piece, float param, int ptype = PARAM_SIMPLE) override;
    Point3 TangentPiece3D(TimeValue t, int curve, int piece, float param, int ptype = PARAM_SIMPLE) override;
    MtlID GetMatID(TimeValue t, int curve, int piece) override;
    BOOL CanMakeBezier() override;
    void MakeBezier(TimeValue t, BezierShape& shape) override;
    void MakePolyShape(TimeValue t, PolyShape& shape, int steps = -1, BOOL optimize = FALSE) override;
    int MakeCap(TimeValue t, MeshCapInfo& capInfo, int capType) override;
    void OrganizeCurves(TimeValue t, ShapeHierarchy* hier = nullptr) override;

    int NumRefs() override { return 2; }
    RefTargetHandle GetReference(int i) override { return i == 1 ? m_operand : nullptr; }
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    // A new SimpleLeaf over the remapped copy of the operand; a derived
    // class makes its own leaf and calls CloneInto.
    ReferenceTarget* Clone(RemapDir& remap) override;
    void CloneInto(SimpleLeaf* target, RemapDir& remap);
    // The base block: the shape base's parameters and the leaf's own chunk,
    // at the current level.
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    ShapeObject* Shape();
    Object* m_operand = nullptr;
    int m_subMtl = -1;
};
