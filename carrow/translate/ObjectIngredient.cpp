/*
 * Builds, compares and destroys tagged values whose kind decides which of pointer, number or text
 * is meaningful. The factories set the kind once, and every later cast of the untyped pointer
 * relies on it, so a factory must pair each kind with its matching type. ClearGeometry and Release
 * both end a geometry payload's stay by setting the kind to empty, which leaves the destructor
 * nothing more to free.
 */
#include "translate/ObjectIngredient.h"

#include "drawing/DrawingDrawable.h"
#include "drawing/DrawingMapper.h"
#include "host/BezierShape.h"
#include "host/Mesh.h"
#include "host/PolyShape.h"
#include "host/Spline3D.h"

namespace {

char16_t FoldCase(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - u'a' + u'A');
    // Latin-1 supplement and Latin Extended-A small letters, as the names of
    // layers and components use them.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x100 && c <= 0x17F && (c & 1) != 0)
        return static_cast<char16_t>(c - 1);
    return c;
}

bool EqualNoCase(const std::u16string& a, const std::u16string& b)
{
    // Folding maps one character to one character, so unequal lengths can never match, and the
    // loop may index both strings by the same i.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

}  // namespace

ObjectIngredient::~ObjectIngredient()
{
    // Other kinds pass through this call unchanged, so the tests below still see a material or a
    // mapper.
    ClearGeometry();
    if (m_kind == kMaterial && m_pointer != nullptr)
        static_cast<DrawingMaterial*>(m_pointer)->close();
    else if (m_kind == kMapper)
        delete static_cast<DrawingMapper*>(m_pointer);
}

ObjectIngredient* ObjectIngredient::NewMesh(Mesh* mesh, bool welded)
{
    auto* ingredient = new ObjectIngredient(kMesh, mesh, 0);
    if (welded)
        ingredient->SetWelded();
    return ingredient;
}

ObjectIngredient* ObjectIngredient::NewBezierShape(BezierShape* shape)
{
    return new ObjectIngredient(kBezierShape, shape, 0);
}

ObjectIngredient* ObjectIngredient::NewSpline(Spline3D* spline)
{
    return new ObjectIngredient(kSpline, spline, 0);
}

ObjectIngredient* ObjectIngredient::NewPolyShape(PolyShape* shape)
{
    return new ObjectIngredient(kPolyShape, shape, 0);
}

ObjectIngredient* ObjectIngredient::NewPolyLine(PolyLine* line)
{
    return new ObjectIngredient(kPolyLine, line, 0);
}

ObjectIngredient* ObjectIngredient::NewColor(std::uint16_t color)
{
    return new ObjectIngredient(kColor, nullptr, color);
}

ObjectIngredient* ObjectIngredient::NewName(DataType kind, const char16_t* text)
{
    auto* ingredient = new ObjectIngredient(kind, nullptr, 0);
    // A null text leaves the name empty, since assigning a null pointer to the string would be
    // undefined.
    if (text != nullptr)
        ingredient->m_text = text;
    return ingredient;
}

ObjectIngredient* ObjectIngredient::NewSubtype(std::int32_t subtype)
{
    // Going through 32 bits keeps a negative subtype from being sign-extended: -1 is stored as
    // 0xFFFFFFFF, with the upper half zero.
    return new ObjectIngredient(kComponentSubtype, nullptr, static_cast<std::uint32_t>(subtype));
}

ObjectIngredient* ObjectIngredient::NewMaterialHandle(std::uint64_t handle)
{
    return new ObjectIngredient(kMaterialHandle, nullptr, handle);
}

ObjectIngredient* ObjectIngredient::NewMaterial(DrawingMaterial* material)
{
    return new ObjectIngredient(kMaterial, material, 0);
}

ObjectIngredient* ObjectIngredient::NewMapper(DrawingMapper* mapper)
{
    return new ObjectIngredient(kMapper, mapper, 0);
}

ObjectIngredient* ObjectIngredient::NewFlag(DataType kind, bool value)
{
    return new ObjectIngredient(kind, nullptr, value ? 1 : 0);
}

void ObjectIngredient::ClearGeometry()
{
    switch (m_kind) {
    // Deleting through void* would run no destructor, hence a cast for each kind.
    case kMesh: delete static_cast<Mesh*>(m_pointer); break;
    case kBezierShape: delete static_cast<BezierShape*>(m_pointer); break;
    case kSpline: delete static_cast<Spline3D*>(m_pointer); break;
    case kPolyShape: delete static_cast<PolyShape*>(m_pointer); break;
    case kPolyLine: delete static_cast<PolyLine*>(m_pointer); break;
    // Returns before the reset below, so properties keep their kind and value.
    default: return;
    }
    m_pointer = nullptr;
    m_kind = kEmpty;
}

void ObjectIngredient::Release()
{
    // Materials and mappers are not let go here. Their pointers must stay for the destructor.
    if (!IsGeometry())
        return;
    m_pointer = nullptr;
    m_kind = kEmpty;
}

bool ObjectIngredient::Differs(const ObjectIngredient& other) const
{
    // Needed before the switch, whose default would report an ingredient as different from itself.
    if (this == &other)
        return false;
    if (m_kind != other.m_kind)
        return true;
    switch (m_kind) {
    case kStyleName:
    case kComponentName:
    case kSecondStyleName:
    case kLayerName: return !EqualNoCase(m_text, other.m_text);
    // Only the low 16 bits count, the width that NewColor accepts.
    case kColor: return static_cast<std::uint16_t>(m_value) != static_cast<std::uint16_t>(other.m_value);
    case kComponentSubtype: return static_cast<std::uint32_t>(m_value) != static_cast<std::uint32_t>(other.m_value);
    case kMaterialHandle: return m_value != other.m_value;
    // Kinds with no comparison of their own, such as meshes and mappers, differ even when both
    // hold the same pointer.
    default: return true;
    }
}
