// Host stand-in: scene objects, the things a node shows. An object answers its
// state at a time (Eval), how long that state stays valid, its boxes, whether
// and how it converts into other object classes, its render mesh and its
// mapping coordinates. GeomObject and HelperObject sort objects into the host's
// families by super class; ShapeObject (host/ShapeObject.h) is the family of
// curves.
//
// Ownership: ConvertToType answers either the object itself or a new object
// that the caller owns (delete it with DeleteMe, or hand it to a reference).
// GetRenderMesh sets needDelete when the caller must delete the mesh.
#pragma once

#include "host/Box3.h"
#include "host/CStr.h"
#include "host/Interval.h"
#include "host/Matrix3.h"
#include "host/Point3.h"
#include "host/ReferenceTarget.h"
#include "host/SuperClassIds.h"
#include "host/Tab.h"
#include "host/TimeValue.h"

class Object;
class INode;
class Mesh;
class ViewExp;
class IObjParam;
class IDerivedObject;
class SnapInfo;
struct IPoint2;

// What an object is at one time: the object to show (after modifiers the
// last object of the stack).
class ObjectState {
public:
    ObjectState() = default;
    explicit ObjectState(Object* o) : obj(o) {}
    Object* obj = nullptr;
};

// A ray for IntersectRay: a start point and a direction (not necessarily of
// unit length; the answer's `at` counts in units of dir).
struct Ray {
    Point3 p;
    Point3 dir;
};

// The view a render mesh is made for. The stand-in renders no views; the
// matrix only lets view-dependent objects decide their level of detail.
class View {
public:
    virtual ~View() = default;
    Matrix3 worldToView{true};
};

class Object : public ReferenceTarget {
public:
    Object() = default;

    // The object's state at t; the object itself unless a modifier stack
    // evaluates to another object.
    virtual ObjectState Eval(TimeValue) { return ObjectState(this); }
    virtual Interval ObjectValidity(TimeValue t);

    // Conversion into another object class (by class id). CanConvertToType
    // answers non-zero when ConvertToType(t, obtype) will give an object.
    virtual int CanConvertToType(Class_ID obtype);
    virtual Object* ConvertToType(TimeValue t, Class_ID obtype);
    virtual Class_ID PreferredCollapseType();
    // The classes a stack over this object may be collapsed to, with the
    // names to show; by default the preferred class under the object's name.
    virtual void GetCollapseTypes(Tab<Class_ID>& clist, Tab<CStr>& nlist);

    // The object below any modifier stack; the object itself for a plain one.
    virtual Object* FindBaseObject() { return this; }
    // The boxes of the object's geometry, in object space (local) and in
    // world space (through the node's object transform; a null node gives
    // the local box).
    virtual void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box);
    virtual void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box);
    // The box of the points a deformer would move, optionally through tm.
    virtual void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE);

    virtual int IsRenderable() { return 0; }
    virtual Mesh* GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete);
    // Non-zero with the first hit along the ray: `at` and the surface normal.
    virtual int IntersectRay(TimeValue t, Ray& ray, float& at, Point3& norm);
    virtual BOOL PolygonCount(TimeValue t, int& numFaces, int& numVerts);

    virtual int IsShapeObject() { return 0; }
    virtual int IsMappable() { return 0; }
    virtual BOOL HasUVW() { return HasUVW(1); }
    virtual BOOL HasUVW(int mapChannel);
    virtual void SetGenUVW(BOOL sw) { SetGenUVW(1, sw); }
    virtual void SetGenUVW(int mapChannel, BOOL sw);
    // Applies a mapping (MAP_PLANAR.., host/Mesh.h) with tiling, flips and transform to the
    // object's geometry on a map channel.
    virtual void ApplyUVWMap(int type, float utile, float vtile, float wtile, int uflip, int vflip, int wflip,
                             int cap, const Matrix3& tm, int channel = 1);

    // Drops what can be rebuilt from the object's own data.
    virtual void FreeCaches() {}
    // Multiplies every length of the object by f (unit change).
    virtual void RescaleWorldUnits(float f);

    // The name the user interface shows for the class and the base name of
    // a new node that shows the object.
    virtual const char* GetObjectName();
    virtual void InitNodeName(CStr& s) { s = GetObjectName(); }

    // Display and picking. The answer of Display is 0; HitTest answers
    // non-zero for a hit. The stand-in draws into the viewport's recording
    // graphics window.
    virtual int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags);
    virtual int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt);
    // Object snapping: the headless host has no snap system, so no object
    // offers snap points and the call changes nothing.
    virtual void Snap(TimeValue, INode*, SnapInfo*, IPoint2*, ViewExp*) {}

    // Parameter panels while the object is edited; the stand-in shows none.
    virtual void BeginEditParams(IObjParam*, ULONG, Animatable*) {}
    virtual void EndEditParams(IObjParam*, ULONG, Animatable*) {}
    virtual int NumSubObjTypes() { return 0; }
    virtual void ActivateSubobjSel(int, void*) {}
    // Told before a node's stack is collapsed onto this object.
    virtual void NotifyPreCollapse(INode*, IDerivedObject*, int) {}
    // Whether an instanced object may be made unique.
    virtual bool CanMakeUnique() { return true; }
};

// Objects with a surface (meshes and what converts to one).
class GeomObject : public Object {
public:
    SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
    int IsRenderable() override { return 1; }
    int IsMappable() override { return 1; }
};

// Objects that help build a scene and never render (grids, points, targets).
class HelperObject : public Object {
public:
    SClass_ID SuperClassID() override { return HELPER_CLASS_ID; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
};

// Class ids of the host's own object classes.
inline const Class_ID TRIOBJ_CLASS_ID(0x3001, 0);
inline const Class_ID SPLINESHAPE_CLASS_ID(0x3002, 0);
inline const Class_ID LINEARSHAPE_CLASS_ID(0x3003, 0);

// Interface ids (GetInterface(ULONG)) of the object interfaces.
inline constexpr ULONG I_COMPONENT = 0xF010;          // IComponent (host/SimpleComposite.h)
inline constexpr ULONG I_SHAPE_RECT_RENDER_PARAMS = 0x10009;
