// The builders of the geometry sink: whole-entity results, components, their
// names, material ids and mapping.

#include "translate/LinkWorldGeometry.h"

#include "drawing/DrawingContext.h"
#include "drawing/DrawingDrawable.h"
#include "drawing/DrawingMapper.h"
#include "host/BezierShape.h"
#include "host/LinearShape.h"
#include "host/Mesh.h"
#include "host/PolyShape.h"
#include "host/Spline3D.h"
#include "host/SplineShape.h"
#include "host/TriObject.h"
#include "kvdb/KvGeMatrix3d.h"
#include "link/GeometryHelpers.h"
#include "link/GetString.h"
#include "link/ShapeCollector.h"
#include "translate/ObjectIngredient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kUnnamedString = 20772;
constexpr int kColorFormatString = 20748;
constexpr int kSectionedString = 20068;
constexpr int kCutFacesString = 20069;
// The names of colours 1 to 7 have consecutive ids from here: colour 1 reads string 27 and colour
// 7 reads 27 + 7 - 1 = 33.
constexpr int kFirstColorString = 27;

// Turns a failed load into an empty text, so a caller can build a WStr from the result without
// testing for null.
const char* LoadedText(unsigned id)
{
    const char* text = GetString(id);
    return text != nullptr ? text : "";
}

// A string loaded once and kept; a load that finds no string table is tried
// again next time.
class KeptString {
public:
    explicit KeptString(unsigned id) : m_id(id) {}
    const char* Get()
    {
        if (!m_loaded) {
            if (const char* text = GetString(m_id)) {
                m_text = text;
                m_loaded = true;
            }
        }
        // The pointer stays good as long as the object does, because m_text is not written again
        // once m_loaded is set. Until a load succeeds it points to an empty text.
        return m_text.c_str();
    }

private:
    unsigned m_id;
    bool m_loaded = false;
    std::string m_text;
};

// An empty list matches no kind. The list holds ints and the kinds are unsigned, so the comparison
// is made on unsigned values.
bool InKinds(const Tab<int>& kinds, std::uint32_t kind)
{
    for (int i = 0; i < kinds.Count(); ++i) {
        if (static_cast<std::uint32_t>(kinds[i]) == kind)
            return true;
    }
    return false;
}

// One entry per property kind, a later one replacing an earlier; the order
// of first entry is kept.
class PropertySet {
public:
    // Keeps the bare pointer. The ingredient still belongs to the sink's list, so a set must not
    // be used after ClearIngredients.
    void Put(ObjectIngredient* p)
    {
        for (auto& e : m_entries) {
            if (e->Kind() == p->Kind()) {
                e = p;
                return;
            }
        }
        m_entries.push_back(p);
    }
    const ObjectIngredient* Find(std::uint32_t kind) const
    {
        for (const auto* e : m_entries) {
            if (e->Kind() == kind)
                return e;
        }
        return nullptr;
    }
    const std::vector<ObjectIngredient*>& Entries() const { return m_entries; }

private:
    std::vector<ObjectIngredient*> m_entries;
};

// Does for the caller's Tab what PropertySet::Put does for the local sets. Colour 1, a layer, then
// colour 3 leaves colour 3 in the first slot and the layer in the second.
void PutProperty(Tab<ObjectIngredient*>& properties, ObjectIngredient* p)
{
    for (int i = 0; i < properties.Count(); ++i) {
        if (properties[i]->Kind() == p->Kind()) {
            properties[i] = p;
            return;
        }
    }
    properties.Append(1, &p);
}

// Must run after the last curve has been added, since the selection data and the geometry cache
// have to match the final set of splines. Null is accepted because a collector may have had
// nothing to release.
void FinishSplineShape(SplineShape* shape, int steps)
{
    if (shape == nullptr)
        return;
    BezierShape& bezier = shape->GetShape();
    bezier.steps = steps;
    bezier.optimize = true;
    bezier.UpdateSels();
    bezier.InvalidateGeomCache();
}

void FinishLinearShape(LinearShape* shape)
{
    if (shape == nullptr)
        return;
    shape->GetShape().UpdateSels();
    shape->GetShape().InvalidateGeomCache();
}

}  // namespace

// A mesh being joined from pieces. The target's arrays may be longer than what is filled, so
// faces, verts and tverts hold the used counts and double as the offsets for the next piece;
// FinishTriObject cuts the arrays back to them.
struct LinkWorldGeometry::Accumulator {
    TriObject* object = nullptr;
    std::uint32_t weldFlags = 0;
    bool weldResult = false;
    int faces = 0;
    int verts = 0;
    int tverts = 0;
    int expectedFaces = 0;
    int expectedVerts = 0;
    // Index of the one (0, 0, 0) texture vertex shared by faces without mapping, or -1 until such
    // a face turns up.
    int zeroTVert = -1;
};

// The sink owns its ingredients and deletes them here, newest first. Pointers handed out earlier,
// such as the properties filled by ExtractNextComponent, are dead afterwards.
void LinkWorldGeometry::ClearIngredients()
{
    for (auto it = m_ingredients.rbegin(); it != m_ingredients.rend(); ++it) {
        (*it)->ClearGeometry();
        delete *it;
    }
    m_ingredients.clear();
}

// ExtractNextComponent asks this to decide whether another round can still yield something.
bool LinkWorldGeometry::HasGeometry() const
{
    return std::any_of(m_ingredients.begin(), m_ingredients.end(),
                       [](const ObjectIngredient* i) { return i->IsGeometry(); });
}

// Geometry of a kind other than kMesh counts as a shape, so a new geometry kind would be reported
// as one. Both results are false for an empty list.
void LinkWorldGeometry::GetGeometryKinds(bool& hasMesh, bool& hasShape) const
{
    hasMesh = false;
    hasShape = false;
    for (const auto* i : m_ingredients) {
        if (i->Kind() == ObjectIngredient::kMesh)
            hasMesh = true;
        else if (i->IsGeometry())
            hasShape = true;
    }
}

// Writes map channel 1. The matrix passed on must take mesh points into the mapper's space, so
// each branch that has a mapper ends by inverting the mapper's placement.
void LinkWorldGeometry::ApplyMapping(Mesh& mesh, DrawingMapper* mapper, DrawingMaterial* material)
{
    if (mapper == nullptr) {
        // Without a mapper the tile follows the unit scale alone: a scale of 10 gives tiles of 20
        // in each direction.
        const float tile = 2.0f * m_unitScale;
        mesh.ApplyUVWMap(4, tile, tile, tile, false, false, false, false, Matrix3(true), 1);
        return;
    }
    // A projection outside 1 to 4 is treated like projection 2.
    int type = 7;
    switch (mapper->projection()) {
    case 1: type = 6; break;
    case 2: type = 7; break;
    case 3: type = 8; break;
    case 4: type = 9; break;
    default: break;
    }
    const bool uflip = mapper->uTiling() == 4;
    const bool vflip = mapper->vTiling() == 4;
    // The mapper's own setting wins; only a value of 0 defers to the material, and without a
    // material it stays 0 and takes the last branch below.
    int autoTransform = mapper->autoTransform();
    if (autoTransform == 0 && material != nullptr) {
        material->selectChannel(1, nullptr);
        autoTransform = material->mapperAutoTransform();
    }
    KvGeMatrix3d own;
    mapper->transform(own);
    Matrix3 t;
    if (autoTransform == 4) {
        KvGeMatrix3d world;
        KvGeMatrix3d m = own;
        // The mapper moves with the entity here: its matrix is followed by the placement. If there
        // is no valid placement, the mapper's matrix is used alone.
        if (PlacementTransform(world))
            m = own * world;
        m.invert();
        GeMatrixToMatrix3(m, t);
    } else if (autoTransform == 2) {
        Matrix3 m;
        GeMatrixToMatrix3(own, m);
        // N: the mapper's scale, then its translation, rows normalised.
        Matrix3 n(true);
        // Row lengths are the scale along each axis. A row (0, 3, 4) gives 5, whatever way the
        // axis points, so the rotation drops out of N.
        Point3 scale(m.GetRow(0).Length(), m.GetRow(1).Length(), m.GetRow(2).Length());
        n.Scale(scale);
        n.SetTrans(m.GetTrans());
        for (int r = 0; r < 3; ++r) {
            // The floor of 0.01 keeps a collapsed axis from causing a division by zero. Longer
            // rows come out with length 1.
            const float len = std::max(n.GetRow(r).Length(), 0.01f);
            n.SetRow(r, n.GetRow(r) / len);
        }
        const Matrix3 toMapper = Inverse(n);
        // Measures the mesh in the frame of N, so the extents are taken along that frame's axes
        // and relative to the mapper's origin.
        Box3 box;
        for (int i = 0; i < mesh.getNumVerts(); ++i)
            box += mesh.getVert(i) * toMapper;
        Point3 extent(1.0f, 1.0f, 1.0f);
        if (!box.IsEmpty()) {
            for (int k = 0; k < 3; ++k) {
                const float e = std::fabs(box.pmax[k] - box.pmin[k]);
                // A flat direction counts as 1, or the scale matrix below could not be inverted. A
                // plate of 4 by 2 by 0 gives (4, 2, 1). A mesh without vertices keeps 1 in all
                // three.
                extent[k] = e < 0.01f ? 1.0f : e;
            }
        }
        // Read before the inversion, it stretches a unit cube to the mesh's extents and then
        // places it with the mapper's matrix. The inverse thus fits the mapping to the object's
        // size.
        t = Inverse(ScaleMatrix(extent) * m);
    } else {
        KvGeMatrix3d m = own;
        m.invert();
        GeMatrixToMatrix3(m, t);
    }
    // The last argument makes the translation scale along with the axes, which keeps the mapper's
    // offset in step with its size.
    t.Scale(Point3(m_unitScale, m_unitScale, m_unitScale), true);
    mesh.ApplyUVWMap(type, 1.0f, 1.0f, 1.0f, uflip, vflip, false, type == 8, t, 1);
}

// Adds one piece to the joined mesh and then clears it from its ingredient, so a piece can be
// taken only once. The mapper and material are those in force at this point of the ingredient
// list.
void LinkWorldGeometry::AppendMesh(Accumulator& acc, ObjectIngredient& ingredient, DrawingMapper* mapper,
                                   DrawingMaterial* material)
{
    Mesh* piece = ingredient.GetMesh();
    if (piece == nullptr)
        return;
    // Welding piece by piece takes precedence over welding the result. A piece already marked as
    // welded needs neither on its own account.
    if (!ingredient.Welded()) {
        if ((acc.weldFlags & kWeldPieces) != 0) {
            WeldAndCleanMesh(*piece, m_meshVertexTolerance);
            ingredient.SetWelded();
        } else if ((acc.weldFlags & kWeldResult) != 0) {
            acc.weldResult = true;
        }
    }
    // Comes after the weld, which can drop and renumber vertices, and before the map is examined
    // below, so that the new coordinates are copied with the piece.
    if (m_uvwGeneration == 0)
        ApplyMapping(*piece, mapper, material);

    // The first piece creates the target with room for all the expected pieces, so the growth
    // further down is the exception.
    if (acc.object == nullptr) {
        acc.object = CreateNewTriObject();
        Mesh& target = acc.object->GetMesh();
        target.setNumVerts(acc.expectedVerts);
        target.setNumFaces(acc.expectedFaces);
        if (m_uvwGeneration == 0) {
            target.setNumTVerts(acc.expectedVerts);
            target.setNumTVFaces(acc.expectedFaces);
        }
        acc.faces = acc.verts = acc.tverts = 0;
    } else if ((acc.weldFlags & kWeldResult) != 0) {
        // From the second piece on, even pieces that are welded in themselves can have vertices in
        // common along their seams, so the whole has to be welded.
        acc.weldResult = true;
    }

    Mesh& target = acc.object->GetMesh();
    const int pv = piece->getNumVerts();
    const int pf = piece->getNumFaces();
    // A map whose face count differs from the mesh's cannot be matched face by face; such a piece
    // is handled as one without mapping.
    const bool pieceHasTex = piece->mapSupport(1) && piece->Map(1).getNumFaces() == pf && pf > 0;
    const int ptv = pieceHasTex ? piece->Map(1).getNumVerts() : 0;

    // Grows to twice the need while keeping the contents: 100 used and 50 new against room for 120
    // gives 300. The surplus is cut off at the end.
    if (acc.verts + pv > target.getNumVerts())
        target.setNumVerts(2 * (acc.verts + pv), true);
    if (acc.faces + pf > target.getNumFaces())
        target.setNumFaces(2 * (acc.faces + pf), true);
    for (int i = 0; i < pv; ++i)
        target.verts[static_cast<std::size_t>(acc.verts + i)] = piece->verts[static_cast<std::size_t>(i)];
    for (int f = 0; f < pf; ++f) {
        // The face is copied whole to keep its flags and smoothing, then its corners are shifted:
        // corner 2 becomes 102 when 100 vertices are already in place.
        Face face = piece->faces[static_cast<std::size_t>(f)];
        for (auto& v : face.v)
            v += static_cast<DWORD>(acc.verts);
        target.faces[static_cast<std::size_t>(acc.faces + f)] = face;
    }

    // Once one piece has mapping, every face of the result needs a texture face. Until then
    // nothing is written, so a result without any mapping carries no map.
    if (pieceHasTex || acc.tverts > 0) {
        auto ensureTVerts = [&](int needed) {
            if (needed > target.getNumTVerts())
                target.setNumTVerts(2 * needed, true);
        };
        auto ensureTFaces = [&](int needed) {
            if (needed > target.Map(1).getNumFaces())
                target.setNumTVFaces(2 * needed, true);
        };
        ensureTFaces(acc.faces + pf);
        // Creates the shared zero vertex on first use and returns its index afterwards. It changes
        // acc.tverts, so offsets must be read after calling it.
        auto zero = [&]() {
            if (acc.zeroTVert < 0) {
                ensureTVerts(acc.tverts + 1);
                acc.zeroTVert = acc.tverts;
                target.Map(1).tv[static_cast<std::size_t>(acc.tverts++)] = UVVert(0.0f, 0.0f, 0.0f);
            }
            return static_cast<DWORD>(acc.zeroTVert);
        };
        // With 10 plain faces first and then a piece with 4 texture vertices, the zero vertex
        // becomes 0, faces 0 to 9 point to it, and the new vertices land at 1 to 4.
        if (acc.tverts == 0 && acc.faces > 0) {
            // Faces before the first textured piece take the zero vertex.
            const DWORD z = zero();
            for (int f = 0; f < acc.faces; ++f)
                target.Map(1).tf[static_cast<std::size_t>(f)].setTVerts(z, z, z);
        }
        if (pieceHasTex) {
            ensureTVerts(acc.tverts + ptv);
            for (int i = 0; i < ptv; ++i)
                target.Map(1).tv[static_cast<std::size_t>(acc.tverts + i)] = piece->Map(1).tv[static_cast<std::size_t>(i)];
            for (int f = 0; f < pf; ++f) {
                TVFace tf = piece->Map(1).tf[static_cast<std::size_t>(f)];
                tf.setTVerts(tf.getTVert(0) + static_cast<DWORD>(acc.tverts), tf.getTVert(1) + static_cast<DWORD>(acc.tverts),
                             tf.getTVert(2) + static_cast<DWORD>(acc.tverts));
                target.Map(1).tf[static_cast<std::size_t>(acc.faces + f)] = tf;
            }
            acc.tverts += ptv;
        } else {
            const DWORD z = zero();
            for (int f = 0; f < pf; ++f)
                target.Map(1).tf[static_cast<std::size_t>(acc.faces + f)].setTVerts(z, z, z);
        }
    }
    acc.verts += pv;
    acc.faces += pf;
    // The piece pointer must not be used past this line.
    ingredient.ClearGeometry();
}

// Hands the joined mesh to the caller and empties the accumulator. The result is null if no piece
// came in or if the pieces held no faces or no vertices; the unused object is then destroyed here.
TriObject* LinkWorldGeometry::FinishTriObject(Accumulator& acc)
{
    if (acc.object == nullptr)
        return nullptr;
    if (acc.faces == 0 || acc.verts == 0) {
        acc.object->DeleteThis();
        acc.object = nullptr;
        return nullptr;
    }
    Mesh& mesh = acc.object->GetMesh();
    if (acc.tverts > 0) {
        mesh.setNumTVFaces(acc.faces, true);
        mesh.setNumTVerts(acc.tverts, true);
    } else {
        mesh.setNumTVFaces(0);
        mesh.setNumTVerts(0);
    }
    mesh.setNumVerts(acc.verts, true);
    mesh.setNumFaces(acc.faces, true);
    mesh.InvalidateTopologyCache();
    // Must follow the trimming above, or the spare slots would be taken for real faces and
    // vertices. The normals come last because the weld changes both.
    if (acc.weldResult)
        WeldAndCleanMesh(mesh, m_meshVertexTolerance);
    mesh.buildNormals();
    TriObject* result = acc.object;
    acc.object = nullptr;
    return result;
}

// Joins all meshes into one and uses up their ingredients. List order matters: a mapper or
// material applies to the meshes after it, until the next one replaces it.
TriObject* LinkWorldGeometry::MakeTriObject(std::uint32_t weldFlags)
{
    Accumulator acc;
    acc.weldFlags = weldFlags;
    // A first pass for the sizes only: pieces of 8 and 4 vertices reserve 12.
    for (const auto* i : m_ingredients) {
        if (const Mesh* mesh = i->GetMesh()) {
            acc.expectedFaces += mesh->getNumFaces();
            acc.expectedVerts += mesh->getNumVerts();
        }
    }
    DrawingMapper* mapper = nullptr;
    DrawingMaterial* material = nullptr;
    for (auto* i : m_ingredients) {
        switch (i->Kind()) {
        case ObjectIngredient::kMapper: mapper = i->GetMapper(); break;
        case ObjectIngredient::kMaterial: material = i->GetMaterial(); break;
        case ObjectIngredient::kMesh: AppendMesh(acc, *i, mapper, material); break;
        default: break;
        }
    }
    return FinishTriObject(acc);
}

// Takes the Bezier shapes and loose splines out of the ingredients and joins them; other
// ingredients are left as they are.
SplineShape* LinkWorldGeometry::MakeSplineShape()
{
    SplineShapeCollector collector;
    for (auto* i : m_ingredients) {
        if (BezierShape* shape = i->GetBezierShape()) {
            collector.AddShape(shape, false);
            i->ClearGeometry();
        } else if (Spline3D* spline = i->GetSpline()) {
            collector.AddSpline(spline, false);
            i->Release();
        }
    }
    SplineShape* result = collector.Release(true);
    FinishSplineShape(result, m_shapeSteps);
    return result;
}

LinearShape* LinkWorldGeometry::MakeLinearShape()
{
    LinearShapeCollector collector;
    for (auto* i : m_ingredients) {
        if (PolyShape* shape = i->GetPolyShape()) {
            collector.AddShape(shape, false);
            i->ClearGeometry();
        } else if (PolyLine* line = i->GetPolyLine()) {
            collector.AddLine(line, false);
            i->ClearGeometry();
        }
    }
    LinearShape* result = collector.Release(true);
    FinishLinearShape(result);
    return result;
}

// Foretells whether splitting by these kinds separates anything. Colour 1, mesh, colour 3, mesh
// gives true; with colour 1 set again before the second mesh it gives false, because values are
// compared only when geometry arrives.
bool LinkWorldGeometry::ComponentPropertiesDiffer(const Tab<int>& kinds) const
{
    if (kinds.Count() == 0)
        return false;
    PropertySet first;
    PropertySet current;
    bool seenGeometry = false;
    for (auto* i : m_ingredients) {
        if (i->IsSplitProperty()) {
            if (!seenGeometry)
                first.Put(i);
            if (InKinds(kinds, i->Kind()))
                current.Put(i);
        } else if (i->IsGeometry()) {
            if (seenGeometry) {
                for (const auto* c : current.Entries()) {
                    const ObjectIngredient* f = first.Find(c->Kind());
                    if (f != nullptr && c->Differs(*f))
                        return true;
                }
            }
            seenGeometry = true;
        }
    }
    return false;
}

// Takes out the geometry that shares the listed properties with the first piece left, and is
// called again until it returns false. For colour 1 mesh A, colour 3 mesh B, colour 1 mesh C, the
// first call joins A and C and the second gives B. The caller gets the objects; the properties
// still belong to the sink.
bool LinkWorldGeometry::ExtractNextComponent(const Tab<int>& kinds, TriObject*& meshOut, SplineShape*& splinesOut,
                                             LinearShape*& linesOut, Tab<ObjectIngredient*>& properties,
                                             std::uint32_t weldFlags)
{
    meshOut = nullptr;
    splinesOut = nullptr;
    linesOut = nullptr;
    for (;;) {
        properties.ZeroCount();

        Accumulator acc;
        acc.weldFlags = weldFlags;
        // Counts all meshes still left, including those of other components, so it is an upper
        // bound for this one.
        for (const auto* i : m_ingredients) {
            if (const Mesh* mesh = i->GetMesh()) {
                acc.expectedFaces += mesh->getNumFaces();
                acc.expectedVerts += mesh->getNumVerts();
            }
        }
        SplineShapeCollector splines;
        LinearShapeCollector lines;
        PropertySet current;
        // Starts as true so that the first geometry found is taken without a comparison and sets
        // the properties of the component.
        bool same = true;
        bool changed = false;
        bool collected = false;
        DrawingMapper* mapper = nullptr;
        DrawingMaterial* material = nullptr;

        for (auto* i : m_ingredients) {
            if (i->IsSplitProperty()) {
                if (InKinds(kinds, i->Kind())) {
                    current.Put(i);
                    if (collected)
                        changed = true;
                }
                // All split properties are recorded, listed or not, but only up to the first piece
                // taken. From then on they stand fixed as the component's own.
                if (!collected)
                    PutProperty(properties, i);
                continue;
            }
            if (i->Kind() == ObjectIngredient::kMapper) {
                mapper = i->GetMapper();
                continue;
            }
            if (i->Kind() == ObjectIngredient::kMaterial) {
                material = i->GetMaterial();
                continue;
            }
            if (!i->IsGeometry())
                continue;
            // Compares only if a listed property came since the last check. The verdict stays in
            // same and holds for all following pieces until the next change.
            if (collected && changed) {
                same = true;
                for (const auto* c : current.Entries()) {
                    const ObjectIngredient* own = nullptr;
                    for (int k = 0; k < properties.Count(); ++k) {
                        if (properties[k]->Kind() == c->Kind()) {
                            own = properties[k];
                            break;
                        }
                    }
                    // A listed kind that the component never had counts as a difference too.
                    if (own == nullptr || c->Differs(*own)) {
                        same = false;
                        break;
                    }
                }
                changed = false;
            }
            // The piece keeps its geometry and is found again by a later call.
            if (!same)
                continue;
            collected = true;
            if (i->GetMesh() != nullptr) {
                AppendMesh(acc, *i, mapper, material);
            } else if (BezierShape* shape = i->GetBezierShape()) {
                splines.AddShape(shape, false);
                i->ClearGeometry();
            } else if (Spline3D* spline = i->GetSpline()) {
                splines.AddSpline(spline, false);
                i->Release();
            } else if (PolyShape* polyShape = i->GetPolyShape()) {
                lines.AddShape(polyShape, false);
                i->ClearGeometry();
            } else if (PolyLine* line = i->GetPolyLine()) {
                lines.AddLine(line, false);
                i->ClearGeometry();
            }
        }

        meshOut = FinishTriObject(acc);
        splinesOut = splines.Release(true);
        linesOut = lines.Release(true);
        FinishSplineShape(splinesOut, m_shapeSteps);
        FinishLinearShape(linesOut);
        if (meshOut != nullptr || splinesOut != nullptr || linesOut != nullptr)
            return true;
        // A component whose pieces gave nothing (they are gone now) does not end
        // the walk while geometry is left.
        if (!collected || !HasGeometry())
            return false;
    }
}

// The name comes from the first listed kind that has a property, the id from all listed kinds in
// list order. Layer "Walls", colour 3 and subtype 1 give "Walls" plus the sectioned text as name
// and "Walls31" as id. The result is true on every path.
bool LinkWorldGeometry::MakeComponentName(const Tab<int>& kinds, const Tab<ObjectIngredient*>& properties,
                                          WStr& name, WStr& uniqueId) const
{
    auto firstOf = [&properties](std::uint32_t kind) -> const ObjectIngredient* {
        for (int i = 0; i < properties.Count(); ++i) {
            if (properties[i] != nullptr && properties[i]->Kind() == kind)
                return properties[i];
        }
        return nullptr;
    };
    static KeptString colorFormat(kColorFormatString);
    static KeptString sectioned(kSectionedString);
    static KeptString cutFaces(kCutFacesString);

    // Stays as the name if no listed property is present, and also if the chosen one is of a kind
    // that supplies no text, such as a material handle.
    std::u16string text = WStr(LoadedText(kUnnamedString)).str();
    const ObjectIngredient* chosen = nullptr;
    // The subtype never names a component by itself; it only adds a suffix to a name that another
    // kind has supplied.
    for (int k = 0; k < kinds.Count() && chosen == nullptr; ++k) {
        if (kinds[k] != ObjectIngredient::kComponentSubtype)
            chosen = firstOf(static_cast<std::uint32_t>(kinds[k]));
    }
    std::int32_t subtype = 0;
    if (InKinds(kinds, ObjectIngredient::kComponentSubtype)) {
        if (const ObjectIngredient* s = firstOf(ObjectIngredient::kComponentSubtype))
            subtype = static_cast<std::int32_t>(s->Value());
    }
    if (chosen != nullptr) {
        if (chosen->Kind() == ObjectIngredient::kComponentName || chosen->Kind() == ObjectIngredient::kLayerName) {
            text = chosen->Text();
        } else if (chosen->Kind() == ObjectIngredient::kColor) {
            const auto color = static_cast<unsigned short>(chosen->Value());
            if (color >= 1 && color <= 7) {
                text = WStr(LoadedText(kFirstColorString + color - 1)).str();
            } else {
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, colorFormat.Get(), color);
                text = WStr(buffer).str();
            }
        }
        if (subtype == 1)
            text += WStr(sectioned.Get()).str();
        else if (subtype == 2)
            text += WStr(cutFaces.Get()).str();
    }
    name = WStr(text);

    std::u16string id;
    for (int k = 0; k < kinds.Count(); ++k) {
        const ObjectIngredient* p = firstOf(static_cast<std::uint32_t>(kinds[k]));
        if (p == nullptr)
            continue;
        switch (p->Kind()) {
        case ObjectIngredient::kComponentName:
        case ObjectIngredient::kLayerName: id += p->Text(); break;
        case ObjectIngredient::kColor:
        case ObjectIngredient::kComponentSubtype:
        case ObjectIngredient::kMaterialHandle: {
            char buffer[32];
            // The subtype is printed as a signed number, so -1 reads "-1" rather than a large
            // unsigned value.
            if (p->Kind() == ObjectIngredient::kComponentSubtype)
                std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(static_cast<std::int32_t>(p->Value())));
            else
                std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(p->Value()));
            id += WStr(buffer).str();
            break;
        }
        default: break;
        }
    }
    uniqueId = WStr(id);
    return true;
}
