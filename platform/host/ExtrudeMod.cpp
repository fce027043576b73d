/*
 * Turns the curves of a shape into a mesh of walls with optional caps. ModifyObject gathers the
 * outlines and parameters, and BuildExtrusion does the rest: it drops unusable outlines, turns
 * closed ones the right way, lays out rings of vertices level by level and joins them with
 * triangles. The caps reuse the end rings by index, so walls and caps depend on the same vertex
 * layout. Mapping and normals come last because they need the finished faces.
 */
#include "host/ExtrudeMod.h"

#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/MeshCapper.h"
#include "host/PolyShape.h"
#include "host/ShapeObject.h"
#include "host/TriObject.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr USHORT kParamsChunk = 0x2900;

// Signed area of the outline's projection on the xy plane (positive when it
// runs counter-clockwise seen from +z).
double SignedArea(const std::vector<Point3>& p)
{
    // Sums the cross products of neighbouring points, which gives twice the area: the square
    // (0,0), (1,0), (1,1), (0,1) sums to 2 and returns 1, and in reverse order -1.
    double a = 0.0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        const Point3& u = p[i];
        const Point3& v = p[(i + 1) % n];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return a * 0.5;
}

// Counts how many edges a ray from q towards +x crosses in the xy plane; an odd count is inside.
// The direction of the outline makes no difference, so outlines already turned can still be
// tested.
bool Inside(const Point3& q, const std::vector<Point3>& poly)
{
    bool in = false;
    for (std::size_t i = 0, n = poly.size(), j = n - 1; i < n; j = i++) {
        const Point3& a = poly[i];
        const Point3& b = poly[j];
        // The first test is true only when the edge's ends lie on different sides of q.y, so the
        // division never meets a zero height, and a corner level with q is not counted twice.
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

}  // namespace

ExtrudeMod::ExtrudeMod()
    : m_pblock({{kAmount, ParamType::Float, 0.0f, 0, {}},
                {kSegments, ParamType::Int, 0.0f, 1, {}},
                {kCapStart, ParamType::Int, 0.0f, 1, {}},
                {kCapEnd, ParamType::Int, 0.0f, 1, {}},
                {kCapType, ParamType::Int, 0.0f, 0, {}},
                {kOutput, ParamType::Int, 0.0f, 1, {}},
                {kMapping, ParamType::Int, 0.0f, 0, {}},
                {kGenMatIDs, ParamType::Int, 0.0f, 1, {}},
                {kUseShapeIDs, ParamType::Int, 0.0f, 0, {}},
                {kSmooth, ParamType::Int, 0.0f, 1, {}}})
{
}

// The stack's Eval converts its object to this type first and skips the modifier when it cannot.
Class_ID ExtrudeMod::InputType()
{
    return GENERIC_SHAPE_CLASS_ID;
}

ReferenceTarget* ExtrudeMod::Clone(RemapDir& remap)
{
    auto* copy = new ExtrudeMod();
    copy->m_pblock = m_pblock;
    // The enabled state is not part of the parameter block, so it is carried over separately.
    if (!IsEnabled())
        copy->DisableMod();
    BaseClone(this, copy, remap);
    return copy;
}

IOResult ExtrudeMod::Save(ISave* isave)
{
    isave->BeginChunk(kParamsChunk);
    const IOResult res = m_pblock.Save(isave);
    isave->EndChunk();
    return res;
}

IOResult ExtrudeMod::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        IOResult r = IO_OK;
        if (iload->CurChunkID() == kParamsChunk)
            r = m_pblock.Load(iload);
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    // IO_END is the normal way out of the loop. Without a parameter chunk the block keeps the
    // values it had.
    return res == IO_END ? IO_OK : res;
}

// Returns false with the mesh emptied when no outline is usable. A shape that cannot be capped
// still gives its walls and true.
bool BuildExtrusion(const std::vector<ExtrudeOutline>& input, const ExtrudeSettings& s, Mesh& mesh)
{
    // At least one level, since the ring heights are divided by this number.
    const int segs = std::max(1, s.segments);
    struct Line {
        std::vector<Point3> pts;
        std::vector<MtlID> ids;
        bool closed;
        int first = 0;  // mesh index of the ring at level 0
    };
    std::vector<Line> lines;
    for (const ExtrudeOutline& o : input) {
        Line l{o.points, o.segMatIDs, o.closed && o.points.size() >= 3};
        // A closing point that repeats the first adds nothing but a
        // zero-length wall.
        if (l.closed && l.pts.front().Equals(l.pts.back(), 0.0f))
            l.pts.pop_back();
        // A closed outline A, B, A passes the three-point test above, loses its repeated end and
        // is dropped here with two points left.
        if (l.pts.size() < (l.closed ? 3u : 2u))
            continue;
        // One id per point, with 0 for those not given; segment i starts at point i.
        l.ids.resize(l.pts.size(), 0);
        lines.push_back(std::move(l));
    }
    mesh.FreeAll();
    if (lines.empty())
        return false;

    // Walls face out when outer curves run counter-clockwise and holes
    // clockwise (seen from +z); turn the curves that run the other way.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].closed)
            continue;
        // Counts the closed curves around this one, judged by its first point, so curves are taken
        // not to cross. An outer curve has depth 0 and runs counter-clockwise, a hole in it 1 and
        // clockwise, an island in the hole 2 and counter-clockwise again.
        int depth = 0;
        for (std::size_t j = 0; j < lines.size(); ++j)
            if (j != i && lines[j].closed && Inside(lines[i].pts.front(), lines[j].pts))
                ++depth;
        const bool ccw = SignedArea(lines[i].pts) > 0.0;
        if (ccw != (depth % 2 == 0)) {
            std::reverse(lines[i].pts.begin(), lines[i].pts.end());
            // Segment i ran from point i to i+1; reversed, segment k runs
            // from old point n-1-k to old n-2-k, i.e. old segment n-2-k.
            std::vector<MtlID> ids(lines[i].ids.size());
            const int n = static_cast<int>(ids.size());
            // For four segments the ids 0, 1, 2, 3 become 2, 1, 0, 3. Adding n keeps the last k,
            // where n - 2 - k is -1, from giving a negative index.
            for (int k = 0; k < n; ++k)
                ids[static_cast<std::size_t>(k)] = lines[i].ids[static_cast<std::size_t>((n - 2 - k + n) % n)];
            lines[i].ids = ids;
        }
    }

    std::vector<Point3> verts;
    std::vector<Face> faces;
    const Point3 up(0.0f, 0.0f, s.amount);
    for (Line& l : lines) {
        // Point i of level k lies at first + k * n + i. A square with two segments takes 12
        // vertices, and its top ring starts at first + 8.
        l.first = static_cast<int>(verts.size());
        for (int k = 0; k <= segs; ++k)
            for (const Point3& p : l.pts)
                verts.push_back(p + up * (static_cast<float>(k) / static_cast<float>(segs)));
    }
    auto addFace = [&faces](int a, int b, int c, MtlID id, DWORD sm, bool ea, bool eb, bool ec) {
        Face f;
        f.setVerts(static_cast<DWORD>(a), static_cast<DWORD>(b), static_cast<DWORD>(c));
        f.setMatID(id);
        f.setSmGroup(sm);
        f.setEdgeVisFlags(ea, eb, ec);
        faces.push_back(f);
    };
    for (const Line& l : lines) {
        const int n = static_cast<int>(l.pts.size());
        const int nseg = l.closed ? n : n - 1;
        for (int k = 0; k < segs; ++k) {
            for (int i = 0; i < nseg; ++i) {
                const int j = (i + 1) % n;
                const int a = l.first + k * n + i, b = l.first + k * n + j;
                const int c = a + n, d = b + n;
                // Generated ids set the walls apart with 2, next to 0 for the start cap and 1 for
                // the end cap.
                const MtlID id = s.useShapeIDs ? l.ids[static_cast<std::size_t>(i)] : (s.genMatIDs ? 2 : 0);
                const DWORD sm = s.smooth ? 1u : 0u;
                // For the first wall of a square this gives 0, 1, 5 and 5, 4, 0. Both triangles
                // have the diagonal as their third edge, which is why that one is hidden.
                addFace(a, b, d, id, sm, true, true, false);
                addFace(d, c, a, id, sm, true, true, false);
            }
        }
    }

    // Going down instead of up turns every wall inside out, so the winding is reversed.
    if (s.amount < 0.0f)
        for (Face& f : faces)
            f.Flip();
    mesh.setNumVerts(static_cast<int>(verts.size()));
    mesh.verts = std::move(verts);
    mesh.setNumFaces(static_cast<int>(faces.size()));
    mesh.faces = std::move(faces);

    // Caps over the walls' own end rings, so the solid closes.
    PolyShape capShape;
    // Entry i belongs to line i of capShape. Open curves are left out of both, so these indices
    // can differ from those in lines.
    std::vector<const Line*> capped;
    for (const Line& l : lines) {
        if (!l.closed)
            continue;
        PolyLine& pl = capShape.NewLine();
        for (const Point3& p : l.pts)
            pl.Append(PolyPt(p));
        pl.Close();
        capped.push_back(&l);
    }
    MeshCapInfo info;
    if (!capped.empty() && capShape.MakeCap(0, info, 0)) {
        // The start cap faces -z and the end cap +z (the other way round for
        // a negative amount).
        const bool down = s.amount >= 0.0f;
        struct End {
            bool on;
            int level;
            bool flip;
            int mtl;
        } ends[] = {{s.capStart, 0, down, 0}, {s.capEnd, segs, !down, s.genMatIDs ? 1 : 0}};
        for (const End& e : ends) {
            if (!e.on)
                continue;
            // Each end needs its own mapping from cap points to mesh vertices. The end cap of a
            // lone square with two segments maps its points to vertices 8 to 11.
            MeshCapper capper(capShape);
            for (std::size_t li = 0; li < capped.size(); ++li) {
                const Line& l = *capped[li];
                const int n = static_cast<int>(l.pts.size());
                MeshCapPoly& poly = capper[static_cast<int>(li)];
                poly.SetNumVerts(n);
                for (int k = 0; k < n; ++k)
                    poly.SetVert(k, l.first + e.level * n + k);
            }
            capper.CapMesh(mesh, info, e.flip, 0, nullptr, e.mtl);
        }
    }
    // The vertices and faces were put in directly, so topology cached earlier no longer fits.
    mesh.InvalidateTopologyCache();
    if (s.mapping)
        mesh.ApplyUVWMap(MAP_BOX, 1.0f, 1.0f, 1.0f, false, false, false, false, Matrix3(true), 1);
    mesh.buildNormals();
    return true;
}

void ExtrudeMod::ModifyObject(TimeValue t, ModContext&, ObjectState* os, INode*)
{
    // Anything but a shape is left in os untouched.
    auto* shape = os ? dynamic_cast<ShapeObject*>(os->obj) : nullptr;
    if (!shape)
        return;
    PolyShape ps;
    shape->MakePolyShape(t, ps, -1, FALSE);
    std::vector<ExtrudeOutline> outlines;
    for (const PolyLine& line : ps.lines) {
        ExtrudeOutline o;
        o.closed = line.IsClosed();
        for (const PolyPt& p : line.pts) {
            o.points.push_back(p.p);
            o.segMatIDs.push_back(p.GetMatID());
        }
        outlines.push_back(std::move(o));
    }
    ExtrudeSettings s;
    s.amount = m_pblock.GetFloat(kAmount, t);
    s.segments = m_pblock.GetInt(kSegments, t);
    s.capStart = m_pblock.GetInt(kCapStart, t) != 0;
    s.capEnd = m_pblock.GetInt(kCapEnd, t) != 0;
    s.mapping = m_pblock.GetInt(kMapping, t) != 0;
    s.genMatIDs = m_pblock.GetInt(kGenMatIDs, t) != 0;
    s.useShapeIDs = m_pblock.GetInt(kUseShapeIDs, t) != 0;
    s.smooth = m_pblock.GetInt(kSmooth, t) != 0;
    // The input shape is not deleted here: the stack's Eval has already listed it as owned, and
    // lists this new object after the call. Without a usable outline the result is an empty mesh,
    // not the old shape.
    auto* tri = new TriObject();
    BuildExtrusion(outlines, s, tri->GetMesh());
    os->obj = tri;
}
