/*
 * Turns a node's evaluated object into plain world-space vertices with either triangles or lines,
 * all taken at time 0. ExtractGeometry picks the path: shapes go to TakeShape, other geometry is
 * converted to a triangle mesh for TakeMesh. A node that offers neither yields an empty result.
 */
#include "scene-host/SceneGeometry.h"

#include "host/Hold.h"
#include "host/INode.h"
#include "host/Object.h"
#include "host/PolyShape.h"
#include "host/ShapeObject.h"
#include "host/TriObject.h"

namespace {

void TakeMesh(const Mesh& mesh, const Matrix3& tm, NodeGeometry& out)
{
    out.kind = NodeGeometry::Kind::Mesh;
    const int nv = mesh.getNumVerts();
    out.verts.reserve(static_cast<size_t>(nv));
    // Every vertex is copied in order, used or not, so the face indices need no renumbering.
    for (int i = 0; i < nv; ++i)
        out.verts.push_back(tm.PointTransform(mesh.getVert(i)));
    for (const Face& f : mesh.faces) {
        // A face naming a vertex the mesh does not have is left out rather
        // than written as an index no viewer can follow.
        if (f.v[0] >= static_cast<DWORD>(nv) || f.v[1] >= static_cast<DWORD>(nv) ||
            f.v[2] >= static_cast<DWORD>(nv))
            continue;
        out.faces.push_back({static_cast<int>(f.v[0]), static_cast<int>(f.v[1]), static_cast<int>(f.v[2])});
    }
}

void TakeShape(ShapeObject& shape, const Matrix3& tm, NodeGeometry& out)
{
    out.kind = NodeGeometry::Kind::Shape;
    out.splines = shape.NumberOfCurves();
    PolyShape lines;
    shape.MakePolyShape(0, lines);
    for (int l = 0; l < lines.numLines(); ++l) {
        const PolyLine& pl = lines[l];
        NodeGeometry::Line line;
        line.closed = pl.IsClosed();
        for (int p = 0; p < pl.numPts(); ++p) {
            // The index is taken before the vertex is added. Lines share no vertices: after a
            // first line of 4 points the second starts at index 4.
            line.points.push_back(static_cast<int>(out.verts.size()));
            out.verts.push_back(tm.PointTransform(pl[p].p));
        }
        out.lines.push_back(std::move(line));
    }
}

} // namespace

NodeGeometry ExtractGeometry(INode* node)
{
    NodeGeometry out;
    // Returns the default result for a null node or one without an object; the OBJ export then
    // sees no vertices and writes nothing for it.
    if (!node || !node->GetObjectRef())
        return out;
    Object* obj = node->GetObjectRef()->Eval(0).obj;
    if (!obj)
        return out;
    const Matrix3 tm = node->GetObjectTM(0);
    // Asked before the mesh conversion, so a shape is kept as lines even if it could be turned
    // into triangles.
    if (obj->IsShapeObject()) {
        TakeShape(*static_cast<ShapeObject*>(obj), tm, out);
        return out;
    }
    if (obj->SuperClassID() != GEOMOBJECT_CLASS_ID || !obj->CanConvertToType(TRIOBJ_CLASS_ID))
        return out;
    // Conversion copies are the host program's own business, not the user's
    // undo history.
    theHold.Suspend();
    Object* converted = obj->ConvertToType(0, TRIOBJ_CLASS_ID);
    if (converted && converted->ClassID() == TRIOBJ_CLASS_ID)
        TakeMesh(static_cast<TriObject*>(converted)->GetMesh(), tm, out);
    // ConvertToType may hand back the object itself, which still belongs to the node; only a
    // separate copy is deleted. This happens before Resume, so the deletion stays out of the undo
    // history too.
    if (converted && converted != obj)
        converted->DeleteMe();
    theHold.Resume();
    return out;
}
