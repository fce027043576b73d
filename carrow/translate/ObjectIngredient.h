#pragma once
// One captured value of the geometry sink: a piece of geometry or a
// sub-entity property in force for what follows. The ingredient owns a
// geometry payload until a builder takes it (Release) or frees it
// (ClearGeometry); it always owns its string copy, its material wrapper and
// its mapper. A geometry payload still present when it is deleted is freed
// too, so nothing leaks whoever forgets.

#include <cstdint>
#include <string>

class BezierShape;
class DrawingMapper;
class DrawingMaterial;
class Mesh;
class PolyLine;
class PolyShape;
class Spline3D;

class ObjectIngredient {
public:
    enum DataType : std::uint32_t {
        kMesh = 1,
        kBezierShape = 2,
        kSpline = 3,
        kPolyShape = 4,
        kPolyLine = 5,
        kColor = 8,
        kStyleName = 9,
        kComponentName = 10,
        kComponentSubtype = 11,
        kSecondStyleName = 12,
        kLayerName = 13,
        kMaterialHandle = 14,
        kMaterial = 15,
        kMapper = 16,
        kMaterialOverride = 18,
        kDisplayOverride = 19,
        kEmpty = 31,
    };
    static constexpr std::uint8_t kWelded = 0x1;

    ObjectIngredient(const ObjectIngredient&) = delete;
    ObjectIngredient& operator=(const ObjectIngredient&) = delete;
    virtual ~ObjectIngredient();

    static ObjectIngredient* NewMesh(Mesh* mesh, bool welded);
    static ObjectIngredient* NewBezierShape(BezierShape* shape);
    static ObjectIngredient* NewSpline(Spline3D* spline);
    static ObjectIngredient* NewPolyShape(PolyShape* shape);
    static ObjectIngredient* NewPolyLine(PolyLine* line);
    static ObjectIngredient* NewColor(std::uint16_t color);
    // kStyleName, kComponentName, kSecondStyleName or kLayerName; the text is copied.
    static ObjectIngredient* NewName(DataType kind, const char16_t* text);
    static ObjectIngredient* NewSubtype(std::int32_t subtype);
    static ObjectIngredient* NewMaterialHandle(std::uint64_t handle);
    static ObjectIngredient* NewMaterial(DrawingMaterial* material);
    static ObjectIngredient* NewMapper(DrawingMapper* mapper);
    // kMaterialOverride or kDisplayOverride.
    static ObjectIngredient* NewFlag(DataType kind, bool value);

    DataType Kind() const { return m_kind; }
    bool IsGeometry() const { return m_kind >= kMesh && m_kind <= kPolyLine; }
    // Kinds that take part in component splitting and naming.
    static bool IsSplitProperty(std::uint32_t kind)
    {
        return (kind >= kColor && kind <= kMaterialHandle) || kind == kMaterialOverride || kind == kDisplayOverride;
    }
    bool IsSplitProperty() const { return IsSplitProperty(m_kind); }

    bool Welded() const { return (m_flags & kWelded) != 0; }
    void SetWelded() { m_flags |= kWelded; }

    Mesh* GetMesh() const { return m_kind == kMesh ? static_cast<Mesh*>(m_pointer) : nullptr; }
    BezierShape* GetBezierShape() const
    {
        return m_kind == kBezierShape ? static_cast<BezierShape*>(m_pointer) : nullptr;
    }
    Spline3D* GetSpline() const { return m_kind == kSpline ? static_cast<Spline3D*>(m_pointer) : nullptr; }
    PolyShape* GetPolyShape() const { return m_kind == kPolyShape ? static_cast<PolyShape*>(m_pointer) : nullptr; }
    PolyLine* GetPolyLine() const { return m_kind == kPolyLine ? static_cast<PolyLine*>(m_pointer) : nullptr; }
    DrawingMaterial* GetMaterial() const
    {
        return m_kind == kMaterial ? static_cast<DrawingMaterial*>(m_pointer) : nullptr;
    }
    DrawingMapper* GetMapper() const { return m_kind == kMapper ? static_cast<DrawingMapper*>(m_pointer) : nullptr; }
    const std::u16string& Text() const { return m_text; }
    std::uint64_t Value() const { return m_value; }

    // Frees a geometry payload; the ingredient becomes kEmpty.
    void ClearGeometry();
    // The payload has moved elsewhere: forget it without freeing.
    void Release();

    // Whether two ingredients name different properties (see the kinds).
    bool Differs(const ObjectIngredient& other) const;

private:
    ObjectIngredient(DataType kind, void* pointer, std::uint64_t value) : m_kind(kind), m_pointer(pointer), m_value(value) {}

    DataType m_kind;
    void* m_pointer = nullptr;
    std::uint64_t m_value = 0;
    std::u16string m_text;
    std::uint8_t m_flags = 0;
};
