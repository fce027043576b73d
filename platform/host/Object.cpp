/*
 * Gives the default answers of a scene object that has no geometry and converts only to its own
 * class. The box methods build on the virtual GetLocalBoundBox, and the collapse list on
 * PreferredCollapseType and GetObjectName, so overriding those few changes the rest.
 */
#include "host/Object.h"

#include "host/INode.h"

Interval Object::ObjectValidity(TimeValue)
{
    return FOREVER;
}

// Must agree with ConvertToType: a class that overrides one to offer more types needs the other as
// well.
int Object::CanConvertToType(Class_ID obtype)
{
    return obtype == ClassID() ? 1 : 0;
}

Object* Object::ConvertToType(TimeValue, Class_ID obtype)
{
    return obtype == ClassID() ? this : nullptr;
}

Class_ID Object::PreferredCollapseType()
{
    return ClassID();
}

void Object::GetCollapseTypes(Tab<Class_ID>& clist, Tab<CStr>& nlist)
{
    const Class_ID cid = PreferredCollapseType();
    const CStr name(GetObjectName());
    clist.Append(1, &cid);
    nlist.Append(1, &name);
}

void Object::GetLocalBoundBox(TimeValue, INode*, ViewExp*, Box3& box)
{
    box.Init();
}

void Object::GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box)
{
    GetLocalBoundBox(t, inode, vpt, box);
    if (inode)
        box = box * inode->GetObjectTM(t);
}

void Object::GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm, BOOL)
{
    // An override of GetLocalBoundBox has to cope with a null node and a null view, since both are
    // passed here.
    GetLocalBoundBox(t, nullptr, nullptr, box);
    if (tm)
        box = box * *tm;
}

Mesh* Object::GetRenderMesh(TimeValue, INode*, View&, BOOL& needDelete)
{
    needDelete = FALSE;
    return nullptr;
}

int Object::IntersectRay(TimeValue, Ray&, float&, Point3&)
{
    return 0;
}

// Answers TRUE with both counts at zero, so the outputs are set even for an object without faces.
BOOL Object::PolygonCount(TimeValue, int& numFaces, int& numVerts)
{
    numFaces = 0;
    numVerts = 0;
    return TRUE;
}

BOOL Object::HasUVW(int)
{
    return FALSE;
}

void Object::SetGenUVW(int, BOOL) {}

void Object::ApplyUVWMap(int, float, float, float, int, int, int, int, const Matrix3&, int) {}

void Object::RescaleWorldUnits(float) {}

const char* Object::GetObjectName()
{
    return "Object";
}

int Object::Display(TimeValue, INode*, ViewExp*, int)
{
    return 0;
}

int Object::HitTest(TimeValue, INode*, int, int, int, IPoint2*, ViewExp*)
{
    return 0;
}
