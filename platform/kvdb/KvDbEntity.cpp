#include "kvdb/KvDbEntity.h"

#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbInternal.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvResBuf.h"

#include <cmath>

char16_t* KvDbEntity::layer() const
{
    auto* rec = KvDbLayerTableRecord::cast(KvDbObjectIdAccess::get(m_layer));
    return rec ? kvutNewString(rec->name().c_str()) : nullptr;
}

void KvDbEntity::getEcs(KvGeMatrix3d& ecs) const
{
    ecs.setToIdentity();
}

Kv::ErrorStatus KvDbEntity::materialMapper(KvGiMapper& mapper) const
{
    mapper = KvGiMapper();
    return Kv::eOk;
}

Kv::ErrorStatus KvDbEntity::getGeomExtents(KvDbExtents&) const
{
    return Kv::eInvalidInput;
}

namespace {

Kv::ErrorStatus boxOf(const KvGePoint3d* pts, std::size_t n, KvDbExtents& e)
{
    if (n == 0)
        return Kv::eInvalidInput;
    e = KvDbExtents();
    for (std::size_t i = 0; i < n; ++i)
        e.addPoint(pts[i]);
    return Kv::eOk;
}

// The box of a circle of radius r about c in the plane of normal n.
void addCircle(KvDbExtents& e, const KvGePoint3d& c, double r, const KvGeVector3d& n)
{
    KvGeVector3d u = n.normal();
    double ex = r * std::sqrt(std::max(0.0, 1.0 - u.x * u.x));
    double ey = r * std::sqrt(std::max(0.0, 1.0 - u.y * u.y));
    double ez = r * std::sqrt(std::max(0.0, 1.0 - u.z * u.z));
    e.addPoint({c.x - ex, c.y - ey, c.z - ez});
    e.addPoint({c.x + ex, c.y + ey, c.z + ez});
}

} // namespace

Kv::ErrorStatus KvDbLine::getGeomExtents(KvDbExtents& e) const
{
    KvGePoint3d p[2] = {m_start, m_end};
    return boxOf(p, 2, e);
}

Kv::ErrorStatus KvDbCircle::getGeomExtents(KvDbExtents& e) const
{
    e = KvDbExtents();
    addCircle(e, m_center, m_radius, m_normal);
    return Kv::eOk;
}

Kv::ErrorStatus KvDbArc::getGeomExtents(KvDbExtents& e) const
{
    // The box of the whole circle bounds the arc; callers use it for culling only.
    e = KvDbExtents();
    addCircle(e, m_center, m_radius, m_normal);
    return Kv::eOk;
}

bool KvDbEllipse::isClosed() const
{
    double span = std::fabs(m_endParam - m_startParam);
    return std::fabs(span - 6.283185307179586) < 1e-9 || span < 1e-12;
}

Kv::ErrorStatus KvDbSpline::getGeomExtents(KvDbExtents& e) const
{
    // Control points bound the curve (convex hull property).
    if (!m_controlPoints.empty())
        return boxOf(m_controlPoints.data(), m_controlPoints.size(), e);
    return boxOf(m_fitPoints.data(), m_fitPoints.size(), e);
}

Kv::ErrorStatus KvDbPolyline::getPointAt(unsigned index, KvGePoint2d& pt) const
{
    if (index >= m_vertices.size())
        return Kv::eInvalidInput;
    pt = m_vertices[index].point;
    return Kv::eOk;
}

Kv::ErrorStatus KvDbPolyline::getPointAt(unsigned index, KvGePoint3d& pt) const
{
    if (index >= m_vertices.size())
        return Kv::eInvalidInput;
    const KvGePoint2d& p = m_vertices[index].point;
    pt = KvGeMatrix3d::planeToWorld(m_normal).transformPoint({p.x, p.y, m_elevation});
    return Kv::eOk;
}

Kv::ErrorStatus KvDbPolyline::getBulgeAt(unsigned index, double& bulge) const
{
    if (index >= m_vertices.size())
        return Kv::eInvalidInput;
    bulge = m_vertices[index].bulge;
    return Kv::eOk;
}

Kv::ErrorStatus KvDbPolyline::getWidthsAt(unsigned index, double& startWidth, double& endWidth) const
{
    if (index >= m_vertices.size())
        return Kv::eInvalidInput;
    startWidth = m_vertices[index].startWidth;
    endWidth = m_vertices[index].endWidth;
    return Kv::eOk;
}

bool KvDbPolyline::hasBulges() const
{
    for (const Vertex& v : m_vertices)
        if (v.bulge != 0.0)
            return true;
    return false;
}

bool KvDbPolyline::hasWidth() const
{
    for (const Vertex& v : m_vertices)
        if (v.startWidth != 0.0 || v.endWidth != 0.0)
            return true;
    return false;
}

Kv::ErrorStatus KvDbPolyline::convertTo(KvDb2dPolyline*& polyline, bool transferId) const
{
    polyline = nullptr;
    if (transferId)
        return Kv::eNotApplicable;
    auto* p = new (std::nothrow) KvDb2dPolyline;
    if (!p)
        return Kv::eOutOfMemory;
    p->m_database = m_database;
    p->m_layer = m_layer;
    p->m_linetype = m_linetype;
    p->m_material = m_material;
    p->m_color = m_color;
    p->m_lineWeight = m_lineWeight;
    p->m_invisible = m_invisible;
    p->m_normal = m_normal;
    p->m_thickness = m_thickness;
    p->m_elevation = m_elevation;
    p->m_flags = m_flags & 1;
    if (m_flags & 128)
        p->m_flags |= 128;
    p->m_startWidth = p->m_endWidth = m_constantWidth;
    for (const Vertex& v : m_vertices) {
        auto* vx = new (std::nothrow) KvDbVertex;
        if (!vx) {
            delete p;
            return Kv::eOutOfMemory;
        }
        vx->m_database = m_database;
        vx->m_position = {v.point.x, v.point.y, m_elevation};
        vx->m_startWidth = v.startWidth;
        vx->m_endWidth = v.endWidth;
        vx->m_bulge = v.bulge;
        p->m_ownedVertexPtrs.push_back(vx);
        p->m_vertices.push_back(vx->objectId());
    }
    polyline = p;
    return Kv::eOk;
}

Kv::ErrorStatus KvDbPolyline::getGeomExtents(KvDbExtents& e) const
{
    if (m_vertices.empty())
        return Kv::eInvalidInput;
    e = KvDbExtents();
    KvGeMatrix3d m = KvGeMatrix3d::planeToWorld(m_normal);
    for (const Vertex& v : m_vertices)
        e.addPoint(m.transformPoint({v.point.x, v.point.y, m_elevation}));
    return Kv::eOk;
}

KvDb2dPolyline::~KvDb2dPolyline()
{
    for (KvDbVertex* v : m_ownedVertexPtrs)
        delete v;
}

KvDb2dPolyline::Poly2dType KvDb2dPolyline::polyType() const
{
    if (m_flags & 4) {
        if (m_curveType == 5)
            return k2dQuadSplinePoly;
        return k2dCubicSplinePoly;
    }
    if (m_flags & 2)
        return k2dFitCurvePoly;
    return k2dSimplePoly;
}

Kv::ErrorStatus KvDbComplexEntity::getGeomExtents(KvDbExtents& e) const
{
    e = KvDbExtents();
    KvGeMatrix3d m;
    if (auto* p2 = KvDb2dPolyline::cast(this))
        m = KvGeMatrix3d::planeToWorld(p2->normal());
    bool any = false;
    for (KvDbObjectId id : m_vertices) {
        auto* v = KvDbVertex::cast(KvDbObjectIdAccess::get(id));
        if (!v || v->isFaceRecord())
            continue;
        e.addPoint(m.transformPoint(v->position()));
        any = true;
    }
    return any ? Kv::eOk : Kv::eInvalidInput;
}

Kv::ErrorStatus KvDbPoint::getGeomExtents(KvDbExtents& e) const
{
    return boxOf(&m_position, 1, e);
}

Kv::ErrorStatus KvDbTrace::getPointAt(int index, KvGePoint3d& p) const
{
    if (index < 0 || index > 3)
        return Kv::eInvalidInput;
    p = m_corners[index];
    return Kv::eOk;
}

Kv::ErrorStatus KvDbTrace::getGeomExtents(KvDbExtents& e) const
{
    return boxOf(m_corners, 4, e);
}

Kv::ErrorStatus KvDbSolid::getPointAt(int index, KvGePoint3d& p) const
{
    if (index < 0 || index > 3)
        return Kv::eInvalidInput;
    p = m_corners[index];
    return Kv::eOk;
}

Kv::ErrorStatus KvDbSolid::getGeomExtents(KvDbExtents& e) const
{
    return boxOf(m_corners, 4, e);
}

Kv::ErrorStatus KvDbFace::getVertexAt(int index, KvGePoint3d& p) const
{
    if (index < 0 || index > 3)
        return Kv::eInvalidInput;
    p = m_corners[index];
    return Kv::eOk;
}

Kv::ErrorStatus KvDbFace::getGeomExtents(KvDbExtents& e) const
{
    return boxOf(m_corners, 4, e);
}

KvGeMatrix3d KvDbBlockReference::blockTransform() const
{
    KvGePoint3d base;
    if (auto* rec = KvDbBlockTableRecord::cast(KvDbObjectIdAccess::get(m_block)))
        base = rec->origin();
    return KvGeMatrix3d::planeToWorld(m_normal) * KvGeMatrix3d::translation(m_ocsPosition.asVector()) *
           KvGeMatrix3d::rotation(m_rotation, KvGeVector3d::kZAxis) *
           KvGeMatrix3d::scaling(m_scale.x, m_scale.y, m_scale.z) * KvGeMatrix3d::translation(-base.asVector());
}

int KvDbSubDMesh::numOfFaces() const
{
    int n = 0;
    for (std::size_t i = 0; i < m_faces.size(); i += 1 + static_cast<std::size_t>(std::max(0, m_faces[i])))
        ++n;
    return n;
}

Kv::ErrorStatus KvDbSubDMesh::getGeomExtents(KvDbExtents& e) const
{
    return boxOf(m_vertices.data(), m_vertices.size(), e);
}

Kv::ErrorStatus KvDbProxyEntity::getGeomExtents(KvDbExtents& e) const
{
    if (m_extents.isEmpty())
        return Kv::eInvalidInput;
    e = m_extents;
    return Kv::eOk;
}
