// Drawing-library stand-in: the entity kinds the library reads. Points
// answer in world coordinates except where an accessor says otherwise
// (lightweight polyline vertices and hatch loops are 2D in the entity's own
// plane, as the drawing keeps them). Angles are radians.
#pragma once

#include "kvdb/KvDbEntity.h"
#include "kvdb/KvGePoint2d.h"

#include <memory>
#include <string>
#include <vector>

// Entities that lie in a plane keep its normal and extrusion thickness.
#define KVDB_PLANAR_MEMBERS                                                                        \
public:                                                                                            \
    double thickness() const { return m_thickness; }                                               \
    const KvGeVector3d& normal() const { return m_normal; }                                        \
    void getEcs(KvGeMatrix3d& ecs) const override { ecs = KvGeMatrix3d::planeToWorld(m_normal); }  \
                                                                                                   \
protected:                                                                                         \
    double m_thickness = 0.0;                                                                      \
    KvGeVector3d m_normal = KvGeVector3d::kZAxis

// Curves answer open unless a derived kind overrides isClosed. Lines, arcs, rays, xlines and
// leaders keep this answer, so an arc whose angles span a full turn still reads as open.
class KvDbCurve : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbCurve);

public:
    virtual bool isClosed() const { return false; }
};

class KvDbLine : public KvDbCurve {
    KVRX_DECLARE_MEMBERS(KvDbLine);
    KVDB_FILER_ACCESS;
    // The macro switches to public and ends under protected, on a member without its semicolon.
    // The semicolon here completes that member, and whatever follows stays protected until the
    // next access label.
    KVDB_PLANAR_MEMBERS;

public:
    // Refers to the line's own member, so the reference lasts no longer than the line object; copy
    // the point to keep it.
    const KvGePoint3d& startPoint() const { return m_start; }
    const KvGePoint3d& endPoint() const { return m_end; }
    Kv::ErrorStatus getGeomExtents(KvDbExtents& e) const override;

private:
    KvGePoint3d m_start, m_end;
};

class KvDbCircle : public KvDbCurve {
    KVRX_DECLARE_MEMBERS(KvDbCircle);
    KVDB_FILER_ACCESS;
    KVDB_PLANAR_MEMBERS;

public:
    const KvGePoint3d& center() const { return m_center; }
    double radius() const { return m_radius; }
    bool isClosed() const override { return true; }
    Kv::ErrorStatus getGeomExtents(KvDbExtents& e) const override;

protected:
    KvGePoint3d m_center;
    double m_radius = 0.0;
};

class KvDbArc : public KvDbCurve {
    KVRX_DECLARE_MEMBERS(KvDbArc);
    KVDB_FILER_ACCESS;
    KVDB_PLANAR_MEMBERS;

public:
    const KvGePoint3d& center() const { return m_center; }
    double radius() const { return m_radius; }
    // Both angles are returned as stored, with no ordering between them. For a counterclockwise
    // sweep across the zero direction the difference is negative and needs a full turn added:
    // start 5.5 and end 0.5 give -5.0, and adding 6.2832 gives a sweep of 1.2832.
    double startAngle() const { return m_startAngle; }
    double endAngle() const { return m_endAngle; }
    Kv::ErrorStatus getGeomExtents(KvDbExtents& e) const override;

private:
    KvGePoint3d m_center;
    double m_radius = 0.0;
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
};

class KvDbEllipse : public KvDbCurve {
    KVRX_DECLARE_MEMBERS(KvDbEllipse);
    KVDB_FILER_ACCESS;

public:
    const KvGePoint3d& center() const { return m_center; }
    const KvGeVector3d& majorAxis() const { return m_majorAxis; }
    const KvGeVector3d& normal() const { return m_normal; }
    // The minor axis is not stored: its length is that of majorAxis times this ratio, so a major
    // axis of length 10 with a ratio of 0.5 has a minor one of 5.
    double radiusRatio() const { return m_ratio; }
    // This is the ellipse's parameter, which equals the geometric angle just for a ratio of 1 or
    // at quarter turns. With a ratio of 0.5, the parameter 0.7854 lies in the direction atan(0.5),
    // about 0.4636.
    double startAngle() const { return m_startParam; }
    double endAngle() const { return m_endParam; }
    bool isClosed() const override;

private:
    KvGePoint3d m_center;
    // Together with the ratio of 1 and the full parameter range below, this makes an untouched
    // ellipse a circle of radius 1.
    KvGeVector3d m_majorAxis{1.0, 0.0, 0.0};
    KvGeVector3d m_normal = KvGeVector3d::kZAxis;
    double m_ratio = 1.0;
    double m_startParam = 0.0;
    // Two pi, one full turn from the start parameter of 0.
    double m_endParam = 6.283185307179586;
};

class KvDbSpline : public KvDbCurve {
    KVRX_DECLARE_MEMBERS(KvDbSpline);
    KVDB_FILER_ACCESS;

public:
    int degree() const { return m_degree; }
    int flags() const { return m_flags; }
    // The properties are separate bits and combine freely: flags of 11 (8 + 2 + 1) read as closed,
    // periodic and planar but not rational.
    bool isClosed() const override { return (m_flags & 1) != 0; }
    bool isPeriodic() const { return (m_flags & 2) != 0; }
    bool isRational() const { return (m_flags & 4) != 0; }
    bool isPlanar() const { return (m_flags & 8) != 0; }
    const KvGeVector3d& normal() const { return m_normal; }
    // A clamped or open spline needs as many knots as control points plus the degree plus one, so
    // 4 control points of degree 3 go with 8 knots. Nothing in this class enforces that, so
    // compare the sizes before evaluating.
    const std::vector<double>& knots() const { return m_knots; }
    // Starts out empty, and its length is not tied to the control points here. Check isRational
    // and the size before pairing a weight with a control point by index.
    const std::vector<double>& weights() const { return m_weights; }
    const std::vector<KvGePoint3d>& controlPoints() const { return m_controlPoints; }
    const std::vector<KvGePoint3d>& fitPoints() const { return m_fitPoints; }
    int numControlPoints() const { return static_cast<int>(m_controlPoints.size()); }
    int numFitPoints() const { return static_cast<int>(m_fitPoints.size()); }
    const KvGeVector3d& startTangent() const { return m_startTangent; }
    const KvGeVector3d& endTangent() const { return m_endTangent; }
    double knotTolerance() const { return m_knotTol; }
    double controlPointTolerance() const { return m_ctrlTol; }
    double fitTolerance() const { return m_fitTol; }
    Kv::ErrorStatus getGeomExtents(KvDbExtents& e) const override;

private:
    int m_degree = 3;
    int m_flags = 0;
    KvGeVector3d m_normal = KvGeVector3d::kZAxis;
    std::vector<double> m_knots;
    std::vector<double> m_weights;
    std::vector<KvGePoint3d> m_controlPoints;
    std::vector<KvGePoint3d> m_fitPoints;
    KvGeVector3d m_startTangent, m_endTangent;
    double m_knotTol = 1e-10, m_ctrlTol = 1e-10, m_fitTol = 1e-10;
};

// Declared ahead because convertTo takes a reference to a pointer to it, for which an incomplete
// type is enough.
class KvDb2dPolyline;

// The lightweight polyline: 2D vertices in its own plane with bulges and widths.
class KvDbPolyline : public KvDbCurve {
    KVRX_DECLARE_MEMBERS(KvDbPolyline);
    KVDB_FILER_ACCESS;
    KVDB_PLANAR_MEMBERS;

public:
    // Widths and bulge belong to the segment that starts at this vertex; on a closed polyline the
    // last vertex's values describe the segment back to the first. The bulge is the tangent of a
    // quarter of the arc's included angle: 0 is a straight segment, 0.4142 a quarter circle and 1
    // a half circle, with the sign giving the direction of turn.
    struct Vertex {
        KvGePoint2d point;
        double startWidth = 0.0;
        double endWidth = 0.0;
        double bulge = 0.0;
    };

    unsigned numVerts() const { return static_cast<unsigned>(m_vertices.size()); }
    const std::vector<Vertex>& vertices() const { return m_vertices; }
    Kv::ErrorStatus getPointAt(unsigned index, KvGePoint2d& pt) const;
    Kv::ErrorStatus getPointAt(unsigned index, KvGePoint3d& pt) const; // world coordinates
    Kv::ErrorStatus getBulgeAt(unsigned index, double& bulge) const;
    Kv::ErrorStatus getWidthsAt(unsigned index, double& startWidth, double& endWidth) const;
    bool hasBulges() const;
    bool hasWidth() const;
    // The closing segment is implied by the bit and not by a repeated vertex: 4 vertices make 4
    // segments when it is set and 3 when it is clear.
    bool isClosed() const override { return (m_flags & 1) != 0; }
    // Defined through hasBulges so that the two answers cannot disagree; widths play no part in
    // it.
    bool isOnlyLines() const { return !hasBulges(); }
    // KvDb2dPolyline tests the same bits, 1 for closed and 128 for linetype generation, so these
    // two flags mean the same in both polyline kinds.
    bool hasPlinegen() const { return (m_flags & 128) != 0; }
    // The height of the vertices' plane along the normal. With the normal on the Z axis and an
    // elevation of 5, the vertex (1, 2) lies at (1, 2, 5) in the world.
    double elevation() const { return m_elevation; }
    // Read from its own field without looking at the vertices, whose startWidth and endWidth are
    // stored separately.
    double getConstantWidth() const { return m_constantWidth; }
    // A heavyweight 2D polyline with the same vertices, owned by the caller
    // and not entered in the database. transferId is not supported: the
    // copy never takes this entity's id.
    Kv::ErrorStatus convertTo(KvDb2dPolyline*& polyline, bool transferId = false) const;
    Kv::ErrorStatus getGeomExtents(KvDbExtents& e) const override;

private:
    std::vector<Vertex> m_vertices;
    double m_elevation = 0.0;
    double m_constantWidth = 0.0;
    int m_flags = 0;
};

class KvDbVertex : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbVertex);
    KVDB_FILER_ACCESS;
    // Gives the lightweight polyline access to the private fields, which have no public setters.
    friend class KvDbPolyline;

public:
    // These are bits that combine. In a polyface mesh a vertex with 192 (128 + 64) carries a
    // position, while 128 without 64 marks a face record; isFaceRecord rests on that difference.
    enum Flags { kCurveFitExtra = 1, kTangent = 2, kSplineFrame = 16, kSplineCtrl = 8, k3dPolyVertex = 32,
                 k3dMeshVertex = 64, kPolyfaceVertex = 128 };
    // For a 2D polyline the point is in the polyline's plane (its elevation in z);
    // for 3D polylines and meshes it is in world coordinates.
    const KvGePoint3d& position() const { return m_position; }
    double startWidth() const { return m_startWidth; }
    double endWidth() const { return m_endWidth; }
    double bulge() const { return m_bulge; }
    double tangent() const { return m_tangent; }
    int flags() const { return m_flags; }
    // Polyface face record: one-based vertex indices, negative for an invisible edge.
    bool isFaceRecord() const { return (m_flags & kPolyfaceVertex) && !(m_flags & k3dMeshVertex); }
    // An index outside 0 to 3 answers 0, the same as an unused corner. Indices count from one, so
    // 0 is no vertex, and a triangle gives 0 for corner 3. Take the absolute value and subtract
    // one to index a list: -3 means element 2, with its edge hidden.
    int faceIndex(int i) const { return i >= 0 && i < 4 ? m_face[i] : 0; }

private:
    KvGePoint3d m_position;
    double m_startWidth = 0.0, m_endWidth = 0.0, m_bulge = 0.0, m_tangent = 0.0;
    int m_flags = 0;
    int m_face[4] = {0, 0, 0, 0};
};

// Adds no data of its own; it marks the end of a vertex or attribute list, and the owners of such
// lists give its id through sequenceEndId.
class KvDbSequenceEnd : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbSequenceEnd);
};

// Iterates the vertices of a heavyweight polyline or mesh; the vertex
// entities stay owned by the database.
class KvDbObjectIterator {
public:
    // Borrows the list, so the entity that holds it must outlive the iterator. A null pointer acts
    // as an empty list.
    explicit KvDbObjectIterator(const std::vector<KvDbObjectId>* ids) : m_ids(ids) {}
    // Needed just to walk again: a new iterator already stands on the first element.
    void start() { m_pos = 0; }
    bool done() const { return !m_ids || m_pos >= m_ids->size(); }
    // Does not check for the end. As done compares with >=, stepping once too often leaves the
    // iterator done.
    void step() { ++m_pos; }
    // The done test has to come first, since it covers both a null list and a position past the
    // end before the list is dereferenced.
    KvDbObjectId objectId() const { return done() ? KvDbObjectId() : (*m_ids)[m_pos]; }

private:
    const std::vector<KvDbObjectId>* m_ids;
    std::size_t m_pos = 0;
};

// Base of the heavyweight polylines and meshes, whose vertices are entities of their own.
class KvDbComplexEntity : public KvDbCurve {
    KVRX_DECLARE_MEMBERS(KvDbComplexEntity);
    KVDB_FILER_ACCESS;

public:
    // A new iterator over the vertices, owned by the caller.
    KvDbObjectIterator* vertexIterator() const { return new KvDbObjectIterator(&m_vertices); }
    // The same list that vertexIterator walks, without an iterator for the caller to delete.
    const std::vector<KvDbObjectId>& vertexIds() const { return m_vertices; }
    KvDbObjectId sequenceEndId() const { return m_seqEnd; }
    int polylineFlags() const { return m_flags; }
    Kv::ErrorStatus getGeomExtents(KvDbExtents& e) const override;

protected:
    std::vector<KvDbObjectId> m_vertices;
    KvDbObjectId m_seqEnd;
    // One word shared by the derived kinds, which read their own bits from it: 1 is closed for the
    // 2D and 3D polylines and closed in M for the polygon mesh, 32 is closed in N for that mesh,
    // and 128 is linetype generation for the 2D polyline. A new bit must not collide with these.
    int m_flags = 0;
};

class KvDb2dPolyline : public KvDbComplexEntity {
    KVRX_DECLARE_MEMBERS(KvDb2dPolyline);
    KVDB_FILER_ACCESS;
    KVDB_PLANAR_MEMBERS;

public:
    enum Poly2dType { k2dSimplePoly = 0, k2dFitCurvePoly = 1, k2dQuadSplinePoly = 2, k2dCubicSplinePoly = 3 };
    bool isClosed() const override { return (m_flags & 1) != 0; }
    double elevation() const { return m_elevation; }
    double defaultStartWidth() const { return m_startWidth; }
    double defaultEndWidth() const { return m_endWidth; }
    Poly2dType polyType() const;
    bool isLinetypeGenerationOn() const { return (m_flags & 128) != 0; }
    // Vertices of a polyline made by convertTo are held by the polyline itself.
    const std::vector<KvDbVertex*>& ownedVertices() const { return m_ownedVertexPtrs; }
    ~KvDb2dPolyline() override;

private:
    friend class KvDbPolyline;
    double m_elevation = 0.0;
    double m_startWidth = 0.0, m_endWidth = 0.0;
    int m_curveType = 0;
    // Separate from the id list in the base class. vertexIds and vertexIterator read that list and
    // not this one, so code that accepts both database polylines and ones made by convertTo has to
    // look in both places.
    std::vector<KvDbVertex*> m_ownedVertexPtrs;
};

// Has no normal, elevation or thickness, because its vertices are already in world coordinates and
// need not share a plane.
class KvDb3dPolyline : public KvDbComplexEntity {
    KVRX_DECLARE_MEMBERS(KvDb3dPolyline);

public:
    bool isClosed() const override { return (m_flags & 1) != 0; }
};

class KvDbPolygonMesh : public KvDbComplexEntity {
    KVRX_DECLARE_MEMBERS(KvDbPolygonMesh);
    KVDB_FILER_ACCESS;

public:
    // The vertices form a grid of M rows with N vertices each, and N runs fastest. In a mesh
    // without smoothing, row m and column n, both from zero, are at m * nSize() + n: with an N of
    // 4, row 2 and column 1 is element 9.
    int mSize() const { return m_mCount; }
    int nSize() const { return m_nCount; }
    bool isMClosed() const { return (m_flags & 1) != 0; }
    bool isNClosed() const { return (m_flags & 32) != 0; }
    // Speaks for the M direction alone. A mesh closed just in N (flag 32) answers false here, so
    // ask isNClosed as well when wrapping the grid.
    bool isClosed() const override { return isMClosed(); }
    int mSurfaceDensity() const { return m_mDensity; }
    int nSurfaceDensity() const { return m_nDensity; }
    int surfaceType() const { return m_surfaceType; }

private:
    int m_mCount = 0, m_nCount = 0, m_mDensity = 0, m_nDensity = 0, m_surfaceType = 0;
};

class KvDbPolyFaceMesh : public KvDbComplexEntity {
    KVRX_DECLARE_MEMBERS(KvDbPolyFaceMesh);
    KVDB_FILER_ACCESS;

public:
    // A stored count, not the length of vertexIds, since that list holds positions and face
    // records alike. A cube of four-sided faces has 8 vertices and 6 faces, thus 14 entries in the
    // list.
    int numVertices() const { return m_numVertices; }
    int numFaces() const { return m_numFaces; }

private:
    int m_numVertices = 0, m_numFaces = 0;
};

class KvDbPoint : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbPoint);
    KVDB_FILER_ACCESS;
    KVDB_PLANAR_MEMBERS;

public:
    const KvGePoint3d& position() const { return m_position; }
    double ecsRotation() const { return m_rotation; }
    Kv::ErrorStatus getGeomExtents(KvDbExtents& e) const override;

private:
    KvGePoint3d m_position;
    double m_rotation = 0.0;
};

// Four corners (the fourth equal to the third for a triangle), in world coordinates.
class KvDbTrace : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbTrace);
    KVDB_FILER_ACCESS;
    KVDB_PLANAR_MEMBERS;

public:
    Kv::ErrorStatus getPointAt(int index, KvGePoint3d& p) const;
    Kv::ErrorStatus getGeomExtents(KvDbExtents& e) const override;

protected:
    // The drawing format orders the corners in a zigzag, so the outline runs 0, 1, 3, 2. A unit
    // square is stored as (0,0), (1,0), (0,1), (1,1); joining the corners in index order would
    // draw a bow tie.
    KvGePoint3d m_corners[4];
};

// Has the same members and corner order as KvDbTrace but is not derived from it, so code that
// handles both must test for both classes.
class KvDbSolid : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbSolid);
    KVDB_FILER_ACCESS;
    KVDB_PLANAR_MEMBERS;

public:
    Kv::ErrorStatus getPointAt(int index, KvGePoint3d& p) const;
    Kv::ErrorStatus getGeomExtents(KvDbExtents& e) const override;

protected:
    KvGePoint3d m_corners[4];
};

// Carries no normal or thickness: its corners are points in space, and the four need not lie in
// one plane.
class KvDbFace : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbFace);
    KVDB_FILER_ACCESS;

public:
    Kv::ErrorStatus getVertexAt(int index, KvGePoint3d& p) const;
    // Edge 0..3 invisible (bit 1 << edge of group 70).
    bool isEdgeVisibleAt(int index) const { return index >= 0 && index < 4 && !(m_invisibleEdges & (1 << index)); }
    Kv::ErrorStatus getGeomExtents(KvDbExtents& e) const override;

private:
    // Unlike the corners of a trace or solid, these follow the outline in index order, and edge i
    // runs from corner i to the next, with edge 3 going back to corner 0.
    KvGePoint3d m_corners[4];
    // A set bit hides an edge, so the default of 0 shows all four. A value of 5 (1 + 4) hides
    // edges 0 and 2. An index outside 0 to 3 is reported as not visible.
    int m_invisibleEdges = 0;
};

class KvDbShape : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbShape);
    KVDB_FILER_ACCESS;
    KVDB_PLANAR_MEMBERS;

public:
    const KvGePoint3d& position() const { return m_position; }
    double size() const { return m_size; }
    double rotation() const { return m_rotation; }
    double widthFactor() const { return m_widthFactor; }
    double oblique() const { return m_oblique; }
    // Points into the object's own string, as do the other char16_t accessors here. Copy the text
    // if it must outlast the object or a change to the field.
    const char16_t* name() const { return m_name.c_str(); }

private:
    KvGePoint3d m_position;
    // The factors start at 1 and the angles at 0, so an untouched shape is neither scaled, turned
    // nor slanted.
    double m_size = 1.0, m_rotation = 0.0, m_widthFactor = 1.0, m_oblique = 0.0;
    std::u16string m_name;
};

class KvDbText : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbText);
    KVDB_FILER_ACCESS;
    KVDB_PLANAR_MEMBERS;

public:
    // kTextAlign and kTextFit stretch the text between two points, position and alignmentPoint, so
    // both are needed to place it. The other modes hang the text on a single point.
    enum HorzMode { kTextLeft = 0, kTextCenter = 1, kTextRight = 2, kTextAlign = 3, kTextMid = 4, kTextFit = 5 };
    enum VertMode { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };

    const KvGePoint3d& position() const { return m_position; }
    // Counts when isDefaultAlignment is false. Left-aligned baseline text is placed by position
    // alone, and this point should then be ignored.
    const KvGePoint3d& alignmentPoint() const { return m_alignment; }
    bool isDefaultAlignment() const { return m_horz == kTextLeft && m_vert == kTextBase; }
    double height() const { return m_height; }
    double rotation() const { return m_rotation; }
    double widthFactor() const { return m_widthFactor; }
    double oblique() const { return m_oblique; }
    const char16_t* textString() const { return m_text.c_str(); }
    KvDbObjectId textStyle() const { return m_style; }
    // The stored number is cast without a range check, here and in verticalMode, so a switch over
    // the modes should have a default branch.
    HorzMode horizontalMode() const { return static_cast<HorzMode>(m_horz); }
    VertMode verticalMode() const { return static_cast<VertMode>(m_vert); }
    // The two mirror bits are independent: a generation value of 6 (2 + 4) mirrors the text both
    // ways.
    bool isMirroredInX() const { return (m_generation & 2) != 0; }
    bool isMirroredInY() const { return (m_generation & 4) != 0; }

protected:
    KvGePoint3d m_position, m_alignment;
    double m_height = 0.0, m_rotation = 0.0, m_widthFactor = 1.0, m_oblique = 0.0;
    std::u16string m_text;
    KvDbObjectId m_style;
    int m_horz = 0, m_vert = 0, m_generation = 0;
};

// An attribute is also a KvDbText, so code that sorts entities by class must test for the
// attribute before the text. Thickness and normal are inherited, which is why the planar macro is
// not repeated.
class KvDbAttribute : public KvDbText {
    KVRX_DECLARE_MEMBERS(KvDbAttribute);
    KVDB_FILER_ACCESS;

public:
    const char16_t* tag() const { return m_tag.c_str(); }
    bool isInvisible() const { return (m_attFlags & 1) != 0; }
    // Tested on its own bit, so flags of 3 are both invisible and constant.
    bool isConstant() const { return (m_attFlags & 2) != 0; }
    int attributeFlags() const { return m_attFlags; }

protected:
    std::u16string m_tag;
    int m_attFlags = 0;
};

// A sibling of KvDbAttribute, not its base: it holds the template inside a block, while attributes
// hang on a block reference. The tag is what pairs the two.
class KvDbAttributeDefinition : public KvDbText {
    KVRX_DECLARE_MEMBERS(KvDbAttributeDefinition);
    KVDB_FILER_ACCESS;

public:
    const char16_t* tag() const { return m_tag.c_str(); }
    const char16_t* prompt() const { return m_prompt.c_str(); }
    bool isInvisible() const { return (m_attFlags & 1) != 0; }
    bool isConstant() const { return (m_attFlags & 2) != 0; }

private:
    std::u16string m_tag, m_prompt;
    int m_attFlags = 0;
};

class KvDbMText : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbMText);
    KVDB_FILER_ACCESS;

public:
    // Counts from 1 row by row, so the row is (value - 1) / 3 and the column (value - 1) % 3.
    // kBottomCenter is 8, which gives row 2 and column 1.
    enum AttachmentPoint { kTopLeft = 1, kTopCenter, kTopRight, kMiddleLeft, kMiddleCenter, kMiddleRight,
                           kBottomLeft, kBottomCenter, kBottomRight };
    const KvGePoint3d& location() const { return m_location; }
    const KvGeVector3d& normal() const { return m_normal; }
    const KvGeVector3d& direction() const { return m_direction; }
    double textHeight() const { return m_height; }
    double width() const { return m_width; }
    double rotation() const { return m_rotation; }
    double lineSpacingFactor() const { return m_lineSpacing; }
    AttachmentPoint attachment() const { return static_cast<AttachmentPoint>(m_attachment); }
    int flowDirection() const { return m_flow; }
    // The contents with the drawing's formatting codes, as stored.
    const char16_t* contents() const { return m_contents.c_str(); }
    KvDbObjectId textStyle() const { return m_style; }

private:
    KvGePoint3d m_location;
    KvGeVector3d m_normal = KvGeVector3d::kZAxis;
    KvGeVector3d m_direction = KvGeVector3d::kXAxis;
    // direction() returns the vector without looking at this flag, so a caller may be reading the
    // default X axis.
    bool m_hasDirection = false;
    double m_height = 1.0, m_width = 0.0, m_rotation = 0.0, m_lineSpacing = 1.0;
    int m_attachment = 1, m_flow = 1;
    std::u16string m_contents;
    KvDbObjectId m_style;
};

class KvDbBlockReference : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbBlockReference);
    KVDB_FILER_ACCESS;

public:
    // For a dynamic block this may be an anonymous copy.
    // KvDbDynBlockReference::dynamicBlockTableRecord leads on to the definition, which is the one
    // to use when comparing or naming blocks.
    KvDbObjectId blockTableRecord() const { return m_block; }
    // Insertion point in world coordinates.
    const KvGePoint3d& position() const { return m_position; }
    const KvGeVector3d& normal() const { return m_normal; }
    KvGeVector3d scaleFactors() const { return m_scale; }
    double rotation() const { return m_rotation; }
    // The block's coordinates to the drawing's: the plane of the normal,
    // the insertion point, the rotation, the scale factors and the block's
    // base point taken back to the origin, in that order from the outside.
    KvGeMatrix3d blockTransform() const;
    void getEcs(KvGeMatrix3d& ecs) const override { ecs = KvGeMatrix3d::planeToWorld(m_normal); }
    // Attributes attached to this reference, in file order.
    KvDbObjectIterator* attributeIterator() const { return new KvDbObjectIterator(&m_attributes); }
    const std::vector<KvDbObjectId>& attributeIds() const { return m_attributes; }
    KvDbObjectId sequenceEndId() const { return m_seqEnd; }

protected:
    KvDbObjectId m_block;
    KvGePoint3d m_position;
    // Kept beside m_position and not returned by position(). Code that moves the reference has two
    // fields to keep in step.
    KvGePoint3d m_ocsPosition;
    KvGeVector3d m_normal = KvGeVector3d::kZAxis;
    // Ones leave the block at its own size. A zero component flattens the block, and
    // blockTransform then has no inverse.
    KvGeVector3d m_scale{1.0, 1.0, 1.0};
    double m_rotation = 0.0;
    std::vector<KvDbObjectId> m_attributes;
    KvDbObjectId m_seqEnd;
};

// Repeats the block in a grid whose spacings run along the rotated axes: 3 columns spaced 10 apart
// stand at 0, 10 and 20. The inherited blockTransform knows nothing of rows and columns, so
// callers add the offset of each copy themselves. The default of 1 by 1 equals a plain insert.
class KvDbMInsertBlock : public KvDbBlockReference {
    KVRX_DECLARE_MEMBERS(KvDbMInsertBlock);
    KVDB_FILER_ACCESS;

public:
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    double columnSpacing() const { return m_columnSpacing; }
    double rowSpacing() const { return m_rowSpacing; }

private:
    int m_columns = 1, m_rows = 1;
    double m_columnSpacing = 0.0, m_rowSpacing = 0.0;
};

// One class serves for the different kinds of dimension. Look at dimensionType before giving a
// meaning to the rotation or the extension line points, as not every kind uses them.
class KvDbDimension : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbDimension);
    KVDB_FILER_ACCESS;

public:
    // The anonymous block that holds the dimension's graphics.
    KvDbObjectId dimBlockId() const { return m_block; }
    const KvGePoint3d& dimLinePoint() const { return m_defPoint; }
    const KvGePoint3d& textPosition() const { return m_textPosition; }
    const KvGeVector3d& normal() const { return m_normal; }
    int dimensionType() const { return m_type; }
    const char16_t* dimensionText() const { return m_text.c_str(); }
    double measurement() const { return m_measurement; }
    double rotation() const { return m_rotation; }
    const KvGePoint3d& xLine1Point() const { return m_point13; }
    const KvGePoint3d& xLine2Point() const { return m_point14; }

private:
    KvDbObjectId m_block;
    KvGePoint3d m_defPoint, m_textPosition, m_point13, m_point14;
    KvGeVector3d m_normal = KvGeVector3d::kZAxis;
    int m_type = 0;
    std::u16string m_text;
    double m_measurement = 0.0, m_rotation = 0.0;
};

class KvDbLeader : public KvDbCurve {
    KVRX_DECLARE_MEMBERS(KvDbLeader);
    KVDB_FILER_ACCESS;

public:
    int numVertices() const { return static_cast<int>(m_vertices.size()); }
    const std::vector<KvGePoint3d>& vertices() const { return m_vertices; }
    const KvGeVector3d& normal() const { return m_normal; }
    bool hasArrowHead() const { return m_arrow != 0; }
    bool isSplined() const { return m_pathType != 0; }
    // Null until one is set, so test it before opening the object.
    KvDbObjectId annotationObjId() const { return m_annotation; }

private:
    std::vector<KvGePoint3d> m_vertices;
    KvGeVector3d m_normal = KvGeVector3d::kZAxis;
    // Plain numbers of which any nonzero value counts as true. An untouched leader has an
    // arrowhead and straight segments.
    int m_arrow = 1, m_pathType = 0;
    KvDbObjectId m_annotation;
};

class KvDbFcf : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbFcf);
    KVDB_FILER_ACCESS;

public:
    const KvGePoint3d& location() const { return m_location; }
    const KvGeVector3d& normal() const { return m_normal; }
    const KvGeVector3d& direction() const { return m_direction; }
    const char16_t* text() const { return m_text.c_str(); }

private:
    KvGePoint3d m_location;
    KvGeVector3d m_normal = KvGeVector3d::kZAxis;
    KvGeVector3d m_direction = KvGeVector3d::kXAxis;
    std::u16string m_text;
};

class KvDbHatch : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbHatch);
    KVDB_FILER_ACCESS;

public:
    // Apart from kDefault these are bits that combine: a type of 3 is both external and polyline.
    // Test type & kPolyline and not equality; kDefault is 0 and cannot be tested with a mask.
    enum LoopType { kDefault = 0, kExternal = 1, kPolyline = 2, kDerived = 4, kTextbox = 8, kOutermost = 16 };
    enum EdgeType { kLine = 1, kCirArc = 2, kEllArc = 3, kSpline = 4 };
    enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };

    // The plane counterpart of KvDbSpline, with bools in place of flag bits. The weights matter
    // when rational is set.
    struct SplineEdge {
        int degree = 3;
        bool rational = false, periodic = false;
        std::vector<double> knots, weights;
        std::vector<KvGePoint2d> controlPoints, fitPoints;
        KvGePoint2d startTangent, endTangent;
    };
    // One struct holds the four kinds of edge, and type says which fields count. Fields of the
    // other kinds keep their defaults, so a radius of 0 on a line means nothing.
    struct Edge {
        int type = kLine;
        KvGePoint2d start, end;       // line
        KvGePoint2d center;           // arcs
        KvGePoint2d majorAxis;        // elliptic arc, relative to the centre
        double radius = 0.0;          // circular arc; minor-to-major ratio for an elliptic arc
        double startAngle = 0.0, endAngle = 0.0;
        bool counterClockwise = true;
        // Copies of an edge share this data, so a change made through one copy shows in the
        // others. Test for null before use, as type and pointer are set separately.
        std::shared_ptr<SplineEdge> spline; // a spline edge's data, null for the other kinds
    };
    struct Loop {
        int type = 0;
        // A polyline loop (type has kPolyline): vertices and bulges.
        std::vector<KvGePoint2d> vertices;
        // Matched to vertices by index. Nothing here keeps the two lengths equal, so check the
        // size before reading a bulge.
        std::vector<double> bulges;
        bool closed = false;
        // Any other loop: edges.
        std::vector<Edge> edges;
        std::vector<KvDbObjectId> sources;
    };
    // One family of parallel lines: the first passes through base and each further one is shifted
    // by offset. Positive dashes are drawn, negative ones are gaps and zero is a dot, so 0.5,
    // -0.25 repeats after 0.75. An empty list means an unbroken line.
    struct PatternLine {
        double angle = 0.0;
        KvGePoint2d base, offset;
        std::vector<double> dashes;
    };

    const KvGeVector3d& normal() const { return m_normal; }
    double elevation() const { return m_elevation; }
    // Written out because the hatch has no thickness and so does not use the planar macro. A loop
    // point goes to the world through this matrix with the elevation as its z.
    void getEcs(KvGeMatrix3d& ecs) const override { ecs = KvGeMatrix3d::planeToWorld(m_normal); }
    bool isSolidFill() const { return m_solid; }
    bool associative() const { return m_associative; }
    const char16_t* patternName() const { return m_pattern.c_str(); }
    HatchPatternType patternType() const { return static_cast<HatchPatternType>(m_patternType); }
    double patternAngle() const { return m_patternAngle; }
    double patternScale() const { return m_patternScale; }
    bool patternDouble() const { return m_patternDouble; }
    int hatchStyle() const { return m_style; }
    int numLoops() const { return static_cast<int>(m_loops.size()); }
    const std::vector<Loop>& loops() const { return m_loops; }
    // An index out of range answers 0, which is also kDefault. Check against numLoops when the
    // difference matters.
    int loopTypeAt(int index) const { return index >= 0 && index < numLoops() ? m_loops[index].type : 0; }
    int numPatternDefinitions() const { return static_cast<int>(m_patternLines.size()); }
    const std::vector<PatternLine>& patternLines() const { return m_patternLines; }
    const std::vector<KvGePoint2d>& seedPoints() const { return m_seeds; }
    bool isGradient() const { return m_gradient; }

private:
    KvGeVector3d m_normal = KvGeVector3d::kZAxis;
    double m_elevation = 0.0;
    bool m_solid = false, m_associative = false, m_patternDouble = false, m_gradient = false;
    std::u16string m_pattern;
    // The 1 is kPreDefined, so an untouched hatch reports a predefined pattern.
    int m_patternType = 1, m_style = 0;
    double m_patternAngle = 0.0, m_patternScale = 1.0;
    std::vector<Loop> m_loops;
    std::vector<PatternLine> m_patternLines;
    std::vector<KvGePoint2d> m_seeds;
};

// Runs from basePoint without end along unitDir. It declares no getGeomExtents, so the inherited
// answer applies.
class KvDbRay : public KvDbCurve {
    KVRX_DECLARE_MEMBERS(KvDbRay);
    KVDB_FILER_ACCESS;

public:
    const KvGePoint3d& basePoint() const { return m_base; }
    const KvGeVector3d& unitDir() const { return m_direction; }

protected:
    KvGePoint3d m_base;
    KvGeVector3d m_direction = KvGeVector3d::kXAxis;
};

// Holds the same data as a ray but is endless both ways, so reversing the direction describes the
// same line. It does not derive from KvDbRay and needs its own test.
class KvDbXline : public KvDbCurve {
    KVRX_DECLARE_MEMBERS(KvDbXline);
    KVDB_FILER_ACCESS;

public:
    const KvGePoint3d& basePoint() const { return m_base; }
    const KvGeVector3d& unitDir() const { return m_direction; }

private:
    KvGePoint3d m_base;
    KvGeVector3d m_direction = KvGeVector3d::kXAxis;
};

// A subdivision mesh: vertices, faces as counted index lists, edges and creases.
class KvDbSubDMesh : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbSubDMesh);
    KVDB_FILER_ACCESS;

public:
    int subDLevel() const { return m_level; }
    int blendCrease() const { return m_blendCrease; }
    const std::vector<KvGePoint3d>& vertices() const { return m_vertices; }
    // Each face: its vertex count followed by that many vertex indices.
    const std::vector<std::int32_t>& faceArray() const { return m_faces; }
    // A flat list with two vertex indices to an edge: edge i is made of elements 2 * i and 2 * i +
    // 1, and creaseArray holds its crease at i.
    const std::vector<std::int32_t>& edgeArray() const { return m_edges; }
    const std::vector<double>& creaseArray() const { return m_creases; }
    int numOfVertices() const { return static_cast<int>(m_vertices.size()); }
    // Differs from faceArray().size(), because faces vary in length. The array 4,0,1,2,3,3,0,1,4
    // has 9 elements but 2 faces: the count at element 0 leads to the next count at element 5, and
    // that one to the end.
    int numOfFaces() const;
    Kv::ErrorStatus getGeomExtents(KvDbExtents& e) const override;

private:
    int m_version = 2, m_level = 0, m_blendCrease = 0;
    std::vector<KvGePoint3d> m_vertices;
    std::vector<std::int32_t> m_faces, m_edges;
    std::vector<double> m_creases;
};

// Adds no members, just a class level above KvDbRasterImage for code that accepts images in
// general.
class KvDbImage : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbImage);
};

class KvDbRasterImage : public KvDbImage {
    KVRX_DECLARE_MEMBERS(KvDbRasterImage);
    KVDB_FILER_ACCESS;

public:
    const KvGePoint3d& origin() const { return m_origin; }
    const KvGeVector3d& uVector() const { return m_u; }
    const KvGeVector3d& vVector() const { return m_v; }
    // Measured in pixels, while uVector and vVector span a single pixel in the drawing. An image
    // 200 pixels wide with a uVector of length 0.5 is therefore 100 units wide.
    KvGePoint2d imageSize() const { return m_size; }
    KvDbObjectId imageDefId() const { return m_imageDef; }
    const std::vector<KvGePoint2d>& clipBoundary() const { return m_clip; }

private:
    KvGePoint3d m_origin;
    KvGeVector3d m_u{1, 0, 0}, m_v{0, 1, 0};
    KvGePoint2d m_size;
    KvDbObjectId m_imageDef;
    std::vector<KvGePoint2d> m_clip;
    int m_displayFlags = 0;
};

class KvDbFrame : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbFrame);
};

class KvDbOle2Frame : public KvDbFrame {
    KVRX_DECLARE_MEMBERS(KvDbOle2Frame);
    KVDB_FILER_ACCESS;

public:
    const KvGePoint3d& upperLeft() const { return m_upperLeft; }
    const KvGePoint3d& lowerRight() const { return m_lowerRight; }

private:
    KvGePoint3d m_upperLeft, m_lowerRight;
};

class KvDbLight : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbLight);
    KVDB_FILER_ACCESS;

public:
    // Numbering starts at 1, so 0 is no kind of light. lightType casts the stored number without
    // checking it.
    enum LightType { kDistantLight = 1, kPointLight = 2, kSpotLight = 3, kWebLight = 4 };
    const char16_t* name() const { return m_name.c_str(); }
    LightType lightType() const { return static_cast<LightType>(m_type); }
    bool isOn() const { return m_on; }
    bool isPlottable() const { return m_plot; }
    const KvGePoint3d& position() const { return m_position; }
    const KvGePoint3d& targetLocation() const { return m_target; }
    double intensity() const { return m_intensity; }
    const KvCmColor& lightColor() const { return m_lightColor; }
    bool castShadows() const { return m_shadows; }
    int attenuationType() const { return m_attenuation; }
    double hotspotAngle() const { return m_hotspot; }
    double falloffAngle() const { return m_falloff; }

private:
    std::u16string m_name;
    int m_type = kPointLight, m_attenuation = 0;
    bool m_on = true, m_plot = true, m_shadows = false;
    KvGePoint3d m_position, m_target;
    // The cone angles are radians, 45 and 50 degrees, so by default the falloff cone encloses the
    // hotspot cone.
    double m_intensity = 1.0, m_hotspot = 0.785398, m_falloff = 0.872665;
    KvCmColor m_lightColor;
};

// Solids, bodies and regions keep the modelling kernel's data as the file
// gave it; the library does not decode it.
class KvDbModelerEntity : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbModelerEntity);
    KVDB_FILER_ACCESS;

public:
    // The kernel data, its lines joined by line feeds.
    const std::string& modelerData() const { return m_data; }
    int modelerVersion() const { return m_version; }

protected:
    std::string m_data;
    int m_version = 1;
};

// Solid, body and region differ by class alone: they add no members, and their data is read
// through modelerData.
class KvDb3dSolid : public KvDbModelerEntity {
    KVRX_DECLARE_MEMBERS(KvDb3dSolid);
};

class KvDbBody : public KvDbModelerEntity {
    KVRX_DECLARE_MEMBERS(KvDbBody);
};

class KvDbRegion : public KvDbModelerEntity {
    KVRX_DECLARE_MEMBERS(KvDbRegion);
};

// A paper-space viewport entity (a window onto model space).
class KvDbViewport : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbViewport);
    KVDB_FILER_ACCESS;

public:
    // The centre, width and height are measured on the sheet, not in the model space seen through
    // the window.
    const KvGePoint3d& centerPoint() const { return m_center; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    int number() const { return m_number; }

private:
    KvGePoint3d m_center;
    double m_width = 0.0, m_height = 0.0;
    int m_number = 0;
};

// An entity of a kind the library does not know, or that the file stored as
// a proxy: the original class and the raw data are kept.
class KvDbProxyEntity : public KvDbEntity {
    KVRX_DECLARE_MEMBERS(KvDbProxyEntity);
    KVDB_FILER_ACCESS;

public:
    enum GraphicsMetafileType { kNoMetafile = 0, kBoundingBox = 1, kFullGraphics = 2 };
    bool isAProxy() const override { return true; }
    const char16_t* originalClassName() const { return m_className.c_str(); }
    const char16_t* originalDxfName() const { return m_dxfName.c_str(); }
    GraphicsMetafileType graphicsMetafileType() const { return static_cast<GraphicsMetafileType>(m_graphicsKind); }
    // The same field that graphicsMetafileType returns, as a plain number, which suits a stored
    // value that matches no enumerator.
    int proxyGraphicsType() const { return m_graphicsKind; }
    Kv::ErrorStatus getGeomExtents(KvDbExtents& e) const override;
    // The record's own groups as read (everything after the common entity data).
    std::uint32_t rawGroupCount() const { return m_rawCount; }
    const std::vector<unsigned char>& graphicsData() const { return m_graphics; }

private:
    std::u16string m_className, m_dxfName;
    int m_graphicsKind = 0;
    KvDbExtents m_extents;
    std::vector<unsigned char> m_graphics;
    // Describes a range of raw groups that are not held in this object, the same pair of values
    // that KvDbProxyObject passes to its database. A count of 0 means there are none, whatever the
    // start says.
    std::uint32_t m_rawBegin = 0, m_rawCount = 0;
};
