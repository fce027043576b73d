#pragma once
// The geometry sink: the object a drawing entity draws itself into. Every
// primitive becomes a host geometry piece at once and every sub-entity
// property a tagged value; both are kept as ObjectIngredient values in call
// order, since the properties in force before a piece decide which component
// it joins. The translator configures the sink per entity with Init, lets the
// entity draw, then builds a mesh, a spline shape and a linear shape (or one
// component after another) from what was captured.
//
// Answers of the drawing operations: false, "go on", whether the primitive
// was captured or dropped (degenerate, too small, or malformed: counts and
// indices are checked, a bad face or grid is dropped whole); Draw answers
// what the nested worldDraw answers. One entity is drawn at a time, on the
// importing thread; nothing here is locked.

#include "drawing/DrawingTransfer.h"
#include "host/Matrix3.h"
#include "host/Tab.h"
#include "host/WStr.h"
#include "kvdb/KvGeMatrix3d.h"

#include <cstdint>
#include <vector>

class DrawingContext;
class DrawingHost;
class DrawingMaterial;
class LinearShape;
class LinkSettings;
class Mesh;
class ObjectIngredient;
class PolyLine;
class PolyShape;
class ShapeHierarchy;
class Spline3D;
class SplineShape;
class TriObject;

class LinkWorldGeometry : public DrawingTransfer {
public:
    // The per-entity values that Init reads from the link settings, before
    // the distances are divided by the unit scale.
    struct Options {
        float deviation = 0.2f;
        int shapeSteps = 6;
        bool autoSmooth = false;
        float smoothAngle = 0.0f;
        float closeThreshold = 0.001f;
        float minLineLength = 0.01f;
        float meshVertexTolerance = 0.001f;
        float unitScale = 1.0f;
        int capClosed = 0;
        int uvwGeneration = 0;
    };

    static constexpr std::uint32_t kStyleRecorded = 0x10000;
    static constexpr std::uint32_t kSecondStyleNames = 0x2;
    static constexpr std::uint32_t kWeldPieces = 0x1;
    static constexpr std::uint32_t kWeldResult = 0x2;
    static constexpr int kSmoothPoint = 1024;

    LinkWorldGeometry() = default;
    LinkWorldGeometry(const LinkWorldGeometry&) = delete;
    LinkWorldGeometry& operator=(const LinkWorldGeometry&) = delete;
    ~LinkWorldGeometry() override;

    // Configures the sink for one entity from its link settings and the
    // current drawing host (the context is kept while the host stays the
    // same). The flag after the settings is not used.
    void Init(DrawingDrawable* drawable, std::uint16_t colorIndex, const LinkSettings* settings, bool unused,
              bool hasExtrusion, bool sinkExtrudes, const std::vector<std::uint64_t>& materialHandles);
    // The same from values already read; the context is left as it is.
    void Init(DrawingDrawable* drawable, std::uint16_t colorIndex, const Options& options, bool hasExtrusion,
              bool sinkExtrudes, const std::vector<std::uint64_t>& materialHandles);
    // Hands the sink a context made by host (owned from now on).
    void AdoptContext(DrawingContext* context, DrawingHost* host);
    void SetStyleFlags(std::uint32_t flags) { m_styleFlags = flags; }
    std::uint32_t StyleFlags() const { return m_styleFlags; }

    // DrawingTransfer.
    bool SetModelToWorldTransform(const KvGeMatrix3d* transform) override;
    bool DrawCircle(const KvGePoint3d& center, double radius, const KvGeVector3d& normal) override;
    bool DrawCircle3p(const KvGePoint3d& p1, const KvGePoint3d& p2, const KvGePoint3d& p3) override;
    bool DrawCircularArc(const KvGePoint3d& center, double radius, const KvGeVector3d& normal,
                         const KvGeVector3d& startVector, double sweepAngle, std::uint8_t arcType) override;
    bool DrawCircularArc3p(const KvGePoint3d& start, const KvGePoint3d& point, const KvGePoint3d& end,
                           std::uint8_t arcType) override;
    bool DrawPolyline(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d& normal) override;
    bool DrawPolygon(std::uint32_t count, const KvGePoint3d* points) override;
    bool DrawMesh(std::uint32_t rows, std::uint32_t columns, const KvGePoint3d* points,
                  const std::uint8_t* edgeVisibility, const KvGeVector3d* faceNormals,
                  const std::uint8_t* faceVisibility) override;
    bool DrawShell(std::uint32_t vertexCount, const KvGePoint3d* points, std::uint32_t faceListSize,
                   const std::int32_t* faceList, const std::uint8_t* edgeVisibility, const KvGeVector3d* faceNormals,
                   const std::uint8_t* faceVisibility) override;
    bool DrawPline(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d& normal, std::uint8_t closed,
                   double thickness, std::uint32_t firstSegment, std::uint32_t segmentCount) override;
    bool DrawPline2d(std::uint32_t count, const KvGePoint3d* points, const double* bulges, const double* startWidths,
                     const double* endWidths, const std::uint8_t* vertexTypes, const KvGeVector3d& normal,
                     double elevation, double thickness, std::uint8_t polyType, std::uint8_t closed) override;
    bool Draw(DrawingDrawable* drawable, std::uint32_t flags) override;
    std::uint16_t GetColorIndex() override { return m_colorIndex; }
    double GetDeviation() override { return m_deviation; }
    bool SubEntitySetColor(std::uint16_t colorIndex) override;
    bool SubEntitySetLayer(DrawingObjectId layer) override;
    bool SubEntitySetThickness(double thickness) override;
    bool SubEntitySetMaterial(DrawingObjectId material) override;
    bool SubEntitySetMapper(DrawingMapper* mapper) override;
    bool SubEntitySetStyleName(const char16_t* name, bool displayPropertiesOverride) override;
    bool SubEntitySetComponentName(const char16_t* name, bool materialOverride) override;
    bool SubEntitySetComponentSubtype(std::int32_t subtype) override;

    // What was captured, in call order.
    int IngredientCount() const { return static_cast<int>(m_ingredients.size()); }
    ObjectIngredient* Ingredient(int i) const { return m_ingredients[static_cast<std::size_t>(i)]; }

    // Builders; results belong to the caller, null when there is nothing.
    void ClearIngredients();
    void ResetIngredients() { ClearIngredients(); }
    bool HasGeometry() const;
    void GetGeometryKinds(bool& hasMesh, bool& hasShape) const;
    TriObject* MakeTriObject(std::uint32_t weldFlags);
    SplineShape* MakeSplineShape();
    LinearShape* MakeLinearShape();
    // Whether a geometry piece after the first was drawn under split
    // properties other than the first piece's.
    bool ComponentPropertiesDiffer(const Tab<int>& kinds) const;
    // Takes out the pieces of the next component: the first piece still in
    // the list and every later one under equal split properties. properties
    // receives the properties in force at the first piece (not owned). False
    // when nothing is left; the caller repeats until then.
    bool ExtractNextComponent(const Tab<int>& kinds, TriObject*& mesh, SplineShape*& splines, LinearShape*& lines,
                              Tab<ObjectIngredient*>& properties, std::uint32_t weldFlags);
    bool MakeComponentName(const Tab<int>& kinds, const Tab<ObjectIngredient*>& properties, WStr& name,
                           WStr& uniqueId) const;

    // Geometry routines shared with the mesh-or-shape object.
    static void WeldAndCleanMesh(Mesh& mesh, float threshold);
    static void AutoEdgeMesh(Mesh& mesh, float angle);
    // The mesh-size limits of the weld: (-1, -1) switches the test off;
    // ResetMeshLimits makes the next weld read them from the ini file again.
    static void ResetMeshLimits();
    int SmoothPointFlag(const KvGePoint3d& previous, const KvGePoint3d& point, const KvGePoint3d& next) const;
    static float BezierArcHandle(float angle);
    // Caps the closed lines of shape into mesh; false when none was capped
    // (the lines then stay in the shape).
    bool CapPolyShape(PolyShape& shape, Mesh& mesh, ShapeHierarchy& hierarchy);
    bool ExtrudeShape(PolyShape& shape, const Point3& vector, Mesh& mesh);

private:
    struct Accumulator;

    int AddIngredient(ObjectIngredient* ingredient);
    void AssignMaterialId(ObjectIngredient& ingredient);
    void ApplyMapping(Mesh& mesh, DrawingMapper* mapper, DrawingMaterial* material);
    void AppendMesh(Accumulator& acc, ObjectIngredient& ingredient, DrawingMapper* mapper,
                    DrawingMaterial* material);
    TriObject* FinishTriObject(Accumulator& acc);

    // Where the primitives being drawn lie: the context's transform after
    // the model-to-world transform the drawing set; false when neither is
    // set (the primitives are in place).
    bool PlacementTransform(KvGeMatrix3d& m) const;
    bool ContextTransform(Matrix3& tm) const;
    double ContextThickness() const;
    // The thickness a circle, arc or polyline is extruded by; 0 for none.
    double EntityThickness() const;
    bool Extrudes(double thickness) const { return thickness != 0.0 && (!m_hasExtrusion || m_sinkExtrudes); }
    bool Caps() const { return m_capClosed != 0 && m_sinkExtrudes; }

    bool AddArc(const KvGePoint3d& center, double radius, const KvGeVector3d& normal, const KvGeVector3d& startVector,
                double sweep, std::uint8_t arcType);
    bool AddCircle(const KvGePoint3d& center, double radius, const KvGeVector3d& normal);
    // Whether a mesh piece replaced the curve (the caller then deletes it).
    bool ExtrudeOrCapCurve(Spline3D& spline, const KvGeVector3d& normal, bool transformValid, const Matrix3& tm);
    // Merges coinciding neighbours; false when fewer than 2 points remain.
    bool MergeDuplicates(PolyLine& line) const;
    bool ShellPolygonPath(std::uint32_t vertexCount, const KvGePoint3d* points, const std::int32_t* faceList,
                          std::uint32_t faceListSize, const std::uint8_t* edgeVisibility,
                          const KvGeVector3d* faceNormals, const std::uint8_t* faceVisibility, bool transformValid,
                          const Matrix3& tm, Mesh& out);

    DrawingDrawable* m_drawable = nullptr;
    std::uint16_t m_colorIndex = 7;
    double m_deviation = 0.2;
    int m_shapeSteps = 6;
    bool m_autoSmooth = false;
    float m_smoothAngle = 0.0f;
    float m_closeThreshold = 0.001f;
    float m_minLineLength = 0.01f;
    float m_meshVertexTolerance = 0.001f;
    bool m_hasExtrusion = false;
    bool m_sinkExtrudes = false;
    int m_capClosed = 0;
    float m_unitScale = 1.0f;
    std::uint32_t m_styleFlags = 0;
    int m_uvwGeneration = 0;
    std::vector<std::uint64_t> m_materialIds;
    std::size_t m_materialCursor = 0;
    DrawingContext* m_context = nullptr;
    DrawingHost* m_contextHost = nullptr;
    bool m_hasModelToWorld = false;
    KvGeMatrix3d m_modelToWorld = KvGeMatrix3d::kIdentity;
    std::vector<ObjectIngredient*> m_ingredients;
};
