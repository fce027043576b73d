/*
 * Draws an entity into a shared geometry sink and turns the capture into host objects: a single
 * geometry object, or a composite with one component per set of differing properties. Init
 * provides the sink, DoWorldDraw fills it, and the collecting methods empty it into a mesh, a
 * spline shape and a linear shape. The translator owns these three pieces until a link target or a
 * caller takes them, and DropGeometry deletes what is left. UpdateRezObject drives object, node
 * and layer, and resets the sink before each return because the next entity uses the same one.
 */
#include "translate/DwgWorldDrawTrans.h"

#include "drawing/DrawingDrawable.h"
#include "drawing/inproc/UlvoMapper.h"
#include "grouping/DwgLayerTable.h"
#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"
#include "host/BezierShape.h"
#include "host/ClassDesc.h"
#include "host/Control.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/LinearShape.h"
#include "host/Mesh.h"
#include "host/PolyShape.h"
#include "host/Spline3D.h"
#include "host/SplineShape.h"
#include "host/SuperClassIds.h"
#include "host/TriObject.h"
#include "link/LinkSettingsDialogs.h"
#include "link/LinkTableRecord.h"
#include "kvdb/KvGiMaterial.h"
#include "link/MessageBoxes.h"
#include "link/NodeHelpers.h"
#include "objects/ILinkTarget.h"
#include "objects/LinkComposite.h"
#include "objects/LinkLeaf.h"
#include "objects/PolymorphicGeom.h"
#include "settings/DWGSettings.h"
#include "translate/DwgObjAdapter.h"
#include "translate/DwgTranslationSource.h"
#include "translate/LinkWorldGeometry.h"
#include "win/WinMessageBox.h"
#include "win/WinWindow.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr unsigned kOverflowText = 20056;
constexpr unsigned kErrorTitle = 20049;
constexpr int kSecondStyleNameKind = ObjectIngredient::kSecondStyleName;

// Shared by all instances of this translator and holding one entity's geometry at a time, so an
// entity must be drawn and collected before the next is drawn. Init makes it on demand and
// ShutdownWorldGeometry deletes it.
LinkWorldGeometry* g_sink = nullptr;

bool Finite(const Point3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The handles are tested along with the knots, because a handle can overflow beside a finite knot.
bool SplineFinite(const Spline3D& spline)
{
    for (int k = 0; k < spline.KnotCount(); ++k)
        if (!Finite(spline.GetKnotPoint(k)) || !Finite(spline.GetInVec(k)) || !Finite(spline.GetOutVec(k)))
            return false;
    return true;
}

bool LineFinite(const PolyLine& line)
{
    for (int p = 0; p < line.numPts(); ++p)
        if (!Finite(line[p].p))
            return false;
    return true;
}

// Compares without regard to the case of ASCII letters, so "KVDBBODY" matches "KvDbBody". Both
// strings must end together, which rules out a mere prefix, and a null name matches nothing.
bool NameIs(const char16_t* name, const char* wanted)
{
    if (name == nullptr)
        return false;
    for (; *name != 0 && *wanted != 0; ++name, ++wanted) {
        char16_t a = *name;
        char b = *wanted;
        if (a >= u'a' && a <= u'z')
            a = static_cast<char16_t>(a - u'a' + u'A');
        if (b >= 'a' && b <= 'z')
            b = static_cast<char>(b - 'a' + 'A');
        if (a != static_cast<char16_t>(b))
            return false;
    }
    return *name == 0 && *wanted == 0;
}

Object* AsObject(ReferenceTarget* target)
{
    return dynamic_cast<Object*>(target);
}

} // namespace

DwgWorldDrawTrans::DwgWorldDrawTrans() = default;

DwgWorldDrawTrans::~DwgWorldDrawTrans()
{
    DropGeometry();
}

LinkWorldGeometry* DwgWorldDrawTrans::WorldGeometry()
{
    return g_sink;
}

// Clearing the pointer lets a later Init make a new sink, and makes a second shutdown harmless.
void DwgWorldDrawTrans::ShutdownWorldGeometry()
{
    delete g_sink;
    g_sink = nullptr;
}

// Prepares the translator for another entity: pieces left from the last one are deleted and the
// options go back to their defaults. The property types are emptied too, so they have to be set
// after Init, and before DoWorldDraw, which reads them.
int DwgWorldDrawTrans::Init(DbObjAdapter* adapter, LinkTableRecord* record)
{
    DropGeometry();
    // Cleared ahead of the base class call, so that a failed Init leaves no table of an earlier
    // record behind.
    m_layerTable = nullptr;
    if (DwgObjTranslator::Init(adapter, record) == 0)
        return 0;
    if (g_sink == nullptr) {
        g_sink = new (std::nothrow) LinkWorldGeometry;
        if (g_sink == nullptr)
            return 0;
    }
    m_componentHandler = nullptr;
    m_layerTable = RecordLayerTable(record);
    m_propertyTypes.ZeroCount();
    m_splitMode = 4;
    m_meshFlags = 2;
    m_extrudeWithModifier = true;
    // Below version 5 the modifier extrusion stays on. From version 5 on the filter list decides:
    // treatment 1 keeps it, while any other treatment, or a record that is no
    // DwgTranslationSource, turns it off.
    if (m_filterListVersion >= 5) {
        auto* source = dynamic_cast<DwgTranslationSource*>(record);
        m_extrudeWithModifier = source != nullptr && source->ExtrusionTreatment(m_dwgAdapter, m_dwgSettings) == 1;
    }
    return 1;
}

int DwgWorldDrawTrans::SupportsFormat(int formatCode)
{
    return formatCode == 1 || formatCode == 2 ? 1 : 0;
}

int DwgWorldDrawTrans::CreatesThisType(ReferenceTarget* object)
{
    return object != nullptr && object->ClassID() == POLYMORPHIC_GEOM_CLASS_ID ? 1 : 0;
}

// Reads the sink, so it is meaningful once the entity has been drawn. A mesh outranks shapes: an
// entity with both yields 0, one with shapes alone 1, and one with neither -1.
int DwgWorldDrawTrans::TranslationDataType()
{
    if (g_sink == nullptr)
        return -1;
    bool hasMesh = false, hasShape = false;
    g_sink->GetGeometryKinds(hasMesh, hasShape);
    return hasMesh ? 0 : hasShape ? 1 : -1;
}

Tab<int> DwgWorldDrawTrans::PropertyKinds() const
{
    Tab<int> kinds;
    for (int i = 0; i < m_propertyTypes.Count(); ++i) {
        const int kind = static_cast<int>(m_propertyTypes[i]);
        kinds.Append(1, &kind);
    }
    return kinds;
}

// Returns 1 for a composite and 2 for a single object, which is how UpdateObjAndNode reads it.
// With no property types there is nothing to split by, so the answer is 2. A component handler,
// when set, decides by its own count.
int DwgWorldDrawTrans::ObjectTypeForCollectObject()
{
    if (m_componentHandler != nullptr)
        return m_componentHandler->CountComponents(g_sink) > 0 ? 1 : 2;
    if (g_sink == nullptr || m_propertyTypes.Count() == 0)
        return 2;
    return g_sink->ComponentPropertiesDiffer(PropertyKinds()) ? 1 : 2;
}

void DwgWorldDrawTrans::SetComponentPropertyTypes(const Tab<ObjectIngredient::DataType>& types)
{
    m_propertyTypes = types;
}

// A type already listed is skipped, so appending style, layer, style leaves two entries in the
// order of first mention.
void DwgWorldDrawTrans::AppendComponentPropertyType(ObjectIngredient::DataType type)
{
    for (int i = 0; i < m_propertyTypes.Count(); ++i)
        if (m_propertyTypes[i] == type)
            return;
    m_propertyTypes.Append(1, &type);
}

void DwgWorldDrawTrans::ResetWorldDraw()
{
    if (g_sink != nullptr)
        g_sink->ResetIngredients();
}

// Resetting the pointers makes repeated calls harmless, which matters because most steps here call
// it before or after their work, and the destructor once more.
void DwgWorldDrawTrans::DropGeometry()
{
    delete m_mesh;
    delete m_splineShape;
    delete m_linearShape;
    m_mesh = nullptr;
    m_splineShape = nullptr;
    m_linearShape = nullptr;
}

// Looks for infinities and NaNs in what was drawn; a double of 1e39 exceeds the float limit of
// about 3.4e38 and arrives as infinity. Each ingredient is examined as the first form it offers,
// in the order below. The sink must exist, as it is not tested here.
bool DwgWorldDrawTrans::CapturedGeometryOverflows() const
{
    for (int i = 0; i < g_sink->IngredientCount(); ++i) {
        ObjectIngredient* ingredient = g_sink->Ingredient(i);
        if (Mesh* mesh = ingredient->GetMesh()) {
            for (int v = 0; v < mesh->getNumVerts(); ++v)
                if (!Finite(mesh->getVert(v)))
                    return true;
        } else if (BezierShape* shape = ingredient->GetBezierShape()) {
            for (int s = 0; s < shape->SplineCount(); ++s)
                if (shape->GetSpline(s) != nullptr && !SplineFinite(*shape->GetSpline(s)))
                    return true;
        } else if (Spline3D* spline = ingredient->GetSpline()) {
            if (!SplineFinite(*spline))
                return true;
        } else if (PolyShape* lines = ingredient->GetPolyShape()) {
            for (int l = 0; l < lines->numLines(); ++l)
                if (!LineFinite((*lines)[l]))
                    return true;
        } else if (PolyLine* line = ingredient->GetPolyLine()) {
            if (!LineFinite(*line))
                return true;
        }
    }
    return false;
}

void DwgWorldDrawTrans::ReportOverflow()
{
    CarrowMessageBox(GetActiveWindow(), kOverflowText, kErrorTitle, MB_OK);
}

// Fills the sink from the entity and returns true only when geometry remains to be collected.
// False covers a missing entity, an overflow, a rejection by the filter and an entity that draws
// nothing.
bool DwgWorldDrawTrans::DoWorldDraw()
{
    if (g_sink == nullptr || m_dwgAdapter == nullptr || m_object == nullptr)
        return false;
    m_object->assertReadEnabled();
    DrawingEntity* entity = m_object->asEntity();
    if (entity == nullptr)
        return false;
    g_sink->Init(entity, m_dwgAdapter->ColorIndex(), m_dwgSettings, m_dwgAdapter->IsAnXReferenceDef(),
                 m_dwgAdapter->HasExtrusion(), !m_extrudeWithModifier, m_dwgAdapter->GetMaterialId());
    // Added after the sink's Init and before Draw, so that it applies to this entity's drawing;
    // the OR keeps the flags already set.
    for (int i = 0; i < m_propertyTypes.Count(); ++i)
        if (static_cast<int>(m_propertyTypes[i]) == kSecondStyleNameKind)
            g_sink->SetStyleFlags(g_sink->StyleFlags() | LinkWorldGeometry::kSecondStyleNames);
    // Declared outside the condition so that it outlives the Draw call, as the UlvoMapper is built
    // from its address.
    KvGiMapper mapper;
    if (entity->materialMapper(mapper) == 0)
        g_sink->SubEntitySetMapper(new UlvoMapper(&mapper));

    // Coordinates beyond single precision become infinities on the way into
    // host geometry (or stop the drawing with an overflow): such an entity
    // is reported once and left out; the walk goes on.
    bool overflow = false;
    // A flag left by earlier arithmetic would make an unrelated exception below look like an
    // overflow.
    std::feclearexcept(FE_OVERFLOW);
    try {
        g_sink->Draw(entity, 0);
    } catch (...) {
        // Without the overflow flag the exception has another cause and goes on to the caller,
        // after the half-drawn geometry has been removed from the shared sink.
        if (std::fetestexcept(FE_OVERFLOW) == 0) {
            g_sink->ClearIngredients();
            throw;
        }
        overflow = true;
    }
    std::feclearexcept(FE_OVERFLOW);
    // The floating-point flag alone does not reject an entity. If Draw ended normally, the
    // captured coordinates decide.
    if (overflow || CapturedGeometryOverflows()) {
        g_sink->ClearIngredients();
        ReportOverflow();
        return false;
    }
    // An entity let through a partial reload on incomplete key data is asked
    // again now that its geometry is known.
    if (g_sink->HasGeometry() && m_dwgAdapter->SpecialFlagSet(DwgObjAdapter::kIncompleteKeyData) && !m_dwgAdapter->IsAReference() &&
        m_settings != nullptr && !m_settings->Filter(static_cast<DbObjAdapter*>(m_dwgAdapter))) {
        g_sink->ClearIngredients();
        return false;
    }
    return g_sink->HasGeometry();
}

// Replaces the three pieces with new ones made from the whole sink, already moved and scaled. Any
// of them may be null; the call fails only if all three are.
bool DwgWorldDrawTrans::GenerateAndTransformGeom()
{
    DropGeometry();
    if (g_sink == nullptr)
        return false;
    // Only the two low bits are passed on; the value 2 set by Init goes through unchanged.
    m_mesh = g_sink->MakeTriObject(static_cast<std::uint32_t>(m_meshFlags & 3));
    m_splineShape = g_sink->MakeSplineShape();
    m_linearShape = g_sink->MakeLinearShape();
    if (m_mesh == nullptr && m_splineShape == nullptr && m_linearShape == nullptr)
        return false;
    TransformAllGeometry();
    return true;
}

// Changes the pieces in place, geographic transform first and unit scale second. It must run once
// per set of pieces, since a second run would move and scale them again.
void DwgWorldDrawTrans::TransformAllGeometry()
{
    if (m_mesh != nullptr) {
        GeoReferenceTransform(m_mesh);
        UnitScaleTransform(m_mesh, m_settings);
    }
    if (m_splineShape != nullptr) {
        GeoReferenceTransform(m_splineShape);
        UnitScaleTransform(m_splineShape, m_settings);
    }
    if (m_linearShape != nullptr) {
        Interface* ip = GetCOREInterface();
        const int app = ip != nullptr ? ip->GetAppID() : 0;
        // Linear shapes get the geographic transform under these two application ids alone.
        // Without a core interface the id counts as 0 and the step is skipped; the unit scale
        // below still applies.
        if ((app == 2 || app == 5) && TransformsToSceneSystem()) {
            PolyShape& shape = m_linearShape->GetShape();
            // The points of all lines are gathered so that one call transforms them together. They
            // are written back by the same nested loops, which keeps next in step: with lines of 3
            // and 2 points, the second line takes entries 3 and 4.
            std::vector<Point3> points;
            for (int l = 0; l < shape.numLines(); ++l)
                for (int p = 0; p < shape[l].numPts(); ++p)
                    points.push_back(shape[l][p].p);
            if (!points.empty() && GeoReferenceTransform(points.data(), static_cast<int>(points.size()))) {
                std::size_t next = 0;
                for (int l = 0; l < shape.numLines(); ++l) {
                    for (int p = 0; p < shape[l].numPts(); ++p)
                        shape[l][p].p = points[next++];
                    // The points were written directly, so cached data of the line, and below of
                    // the shape, no longer fits them.
                    shape[l].InvalidateGeomCache();
                }
                shape.InvalidateGeomCache();
            }
        }
        UnitScaleTransform(m_linearShape, m_settings);
    }
}

// Offers each piece to the target and leaves all three pointers null. If the target reports that
// it took the piece itself rather than a copy, the pointer is let go first, so DropGeometry does
// not delete an object now in the target's hands. Pieces that were copied or refused, or had no
// target, are deleted here.
void DwgWorldDrawTrans::AppendAllGeometry(ILinkTarget* target, Point3& offset)
{
    if (target != nullptr && m_mesh != nullptr) {
        bool copied = true;
        if (target->AppendMesh(m_mesh, copied) && !copied)
            m_mesh = nullptr;
    }
    if (target != nullptr && m_splineShape != nullptr) {
        bool copied = true;
        if (target->AppendShape(m_splineShape, offset, copied) && !copied)
            m_splineShape = nullptr;
    }
    if (target != nullptr && m_linearShape != nullptr) {
        bool copied = true;
        if (target->AppendShape(m_linearShape, offset, copied) && !copied)
            m_linearShape = nullptr;
    }
    DropGeometry();
}

// The caller becomes the owner and must delete the result. A second call returns null, as do the
// two shape versions below.
TriObject* DwgWorldDrawTrans::ReleaseMesh()
{
    return std::exchange(m_mesh, nullptr);
}

ShapeObject* DwgWorldDrawTrans::ReleaseSplineShape()
{
    return std::exchange(m_splineShape, nullptr);
}

ShapeObject* DwgWorldDrawTrans::ReleaseLinearShape()
{
    return std::exchange(m_linearShape, nullptr);
}

// Adding, removing and finding must use the same class id, or this translator would not find its
// own record again.
void DwgWorldDrawTrans::AddWDNodeDataChunk(Object* object, const NodeData* data)
{
    AddNodeDataChunk(object, data, smClassID);
}

int DwgWorldDrawTrans::RemoveWDNodeDataChunk(Object* object)
{
    return RemoveNodeDataChunk(object, smClassID);
}

DwgObjTranslator::NodeData* DwgWorldDrawTrans::GetWDNodeDataChunk(Object* object)
{
    return GetNodeDataChunk(object, smClassID);
}

// Writes material handles, colour and layer into the object's record. A record with the same
// number of handles is edited in place; otherwise it is replaced, because the room for handles is
// fixed when it is made. An object holding 2 handles whose entity now has 3 thus gets a new
// record.
void DwgWorldDrawTrans::StoreAdapterNodeData(Object* object)
{
    if (object == nullptr || m_dwgAdapter == nullptr)
        return;
    const std::vector<std::uint64_t>& handles = m_dwgAdapter->GetMaterialId();
    const int count = static_cast<int>(handles.size());
    NodeData* data = GetWDNodeDataChunk(object);
    NodeData* made = nullptr;
    if (data == nullptr || data->count != count) {
        RemoveWDNodeDataChunk(object);
        made = NewNodeData(count);
        if (made == nullptr)
            return;
        data = made;
    }
    for (int i = 0; i < count; ++i)
        data->Handles()[i] = handles[static_cast<std::size_t>(i)];
    data->firstHandle = count > 0 ? handles[0] : 0;
    data->count = count;
    data->zero = 0;
    std::uint16_t index = 0;
    bool byLayer = false, byBlock = false;
    m_dwgAdapter->ActualKVIColor(index, byLayer, byBlock);
    // By layer is tested first and gives 2, by block gives 3, and a colour of the entity's own
    // gives 1.
    data->colorKind = byLayer ? 2 : byBlock ? 3 : 1;
    DWORD rgb = 0;
    m_dwgAdapter->ActualRGBColor(rgb);
    data->rgb = rgb;
    CopyName(data->layerName, sizeof(data->layerName), m_dwgAdapter->ActualLayerName());
    if (m_namePrefix.Length() > 0)
        CopyName(data->prefix, sizeof(data->prefix), m_namePrefix);
    // A reused record already sits in the object's chunk, so only a new one has to be added and
    // then freed.
    if (made != nullptr) {
        AddWDNodeDataChunk(object, made);
        FreeNodeData(made);
    }
}

// Takes one component after another out of the sink and either refills the matching component of
// the composite or appends a new one. Returns true if at least one was filled or added; a piece
// that fails is skipped and the rest still go in.
bool DwgWorldDrawTrans::CollectComponents(LinkComposite* composite, Point3& offset)
{
    if (composite == nullptr || g_sink == nullptr)
        return false;
    const Tab<int> kinds = PropertyKinds();
    // Components taken by an earlier piece of this entity: pieces whose ids
    // come out equal (properties that add nothing to the id) match the
    // earlier components one by one, in order, instead of all landing on
    // the first.
    std::vector<bool> taken(static_cast<std::size_t>(std::max(composite->NumComponents(), 0)), false);
    bool any = false;
    for (;;) {
        TriObject* mesh = nullptr;
        SplineShape* splines = nullptr;
        LinearShape* lines = nullptr;
        Tab<ObjectIngredient*> properties;
        if (!g_sink->ExtractNextComponent(kinds, mesh, splines, lines, properties,
                                          static_cast<std::uint32_t>(m_meshFlags & 3)))
            break;
        WStr name, uniqueId;
        g_sink->MakeComponentName(kinds, properties, name, uniqueId);
        // The members own the pieces from here on, which is what lets the shared transform and
        // append methods work on a single component.
        DropGeometry();
        m_mesh = mesh;
        m_splineShape = splines;
        m_linearShape = lines;
        if (m_mesh == nullptr && m_splineShape == nullptr && m_linearShape == nullptr)
            continue;
        TransformAllGeometry();

        // The component's key is its id: a reload finds the component it
        // made before and fills it in place, so its node, controller and
        // what the user did to them stay.
        const StringPacket id(uniqueId.data());
        int match = -1;
        // The search covers the components present at the start. With 2 of them, one appended in
        // this run gets index 2 and is not searched, so a later piece with the same id cannot land
        // on it.
        for (int i = 0; i < static_cast<int>(taken.size()) && match < 0; ++i) {
            if (taken[static_cast<std::size_t>(i)] || !composite->IsValidIndex(i) || composite->OperandWasAttached(i))
                continue;
            SortKey* stored = composite->GetComponentKey(i);
            // An equal id is not enough: the component must also hold a link target that can
            // receive the geometry.
            if (stored != nullptr && *stored == id && GetBaseLinkTarget(composite->GetComponentObject(i)) != nullptr)
                match = i;
        }
        if (match >= 0) {
            taken[static_cast<std::size_t>(match)] = true;
            ILinkTarget* target = GetBaseLinkTarget(composite->GetComponentObject(match));
            AppendAllGeometry(target, offset);
            if (uniqueId.Length() > 0)
                target->AppendUniqueId(uniqueId.ToCStr());
            composite->GetComponentKey(match)->SetName(name);
            composite->SetComponentUpdated(match);
            any = true;
            continue;
        }

        // Create returns void*, so the pointer goes back to Animatable* before the step down to
        // the geometry class.
        auto* part = static_cast<PolymorphicGeom*>(static_cast<Animatable*>(GetShapePolymorphicGeomDesc()->Create()));
        if (part == nullptr) {
            DropGeometry();
            continue;
        }
        AppendAllGeometry(part, offset);
        if (uniqueId.Length() > 0)
            part->AppendUniqueId(uniqueId.ToCStr());
        LinkLeaf* leaf = LinkLeaf::CreateLinkLeaf(part);
        SortKey* key = leaf != nullptr ? SortKey::NewKey(nullptr, nullptr, false) : nullptr;
        if (key != nullptr) {
            key->SetValue(new (std::nothrow) StringPacket(uniqueId.data()));
            key->SetName(name);
        }
        // The component is appended only when leaf, key and id packet all exist. Any gap gives -1
        // and leads to the clean-up below.
        const int index = key != nullptr && key->GetValue() != nullptr
                              ? composite->AppendComponent(leaf, name, true, key, nullptr)
                              : -1;
        if (index < 0) {
            if (key != nullptr)
                key->DeleteMe();
            // With a leaf made, the leaf alone is deleted, as it already refers to the part; the
            // part is deleted directly only when there is no leaf.
            if (leaf != nullptr)
                leaf->DeleteThis();
            else
                part->DeleteThis();
            continue;
        }
        any = true;
    }
    return any;
}

// Fills an object from the sink. A composite is filled component by component, anything else
// receives the whole capture at once; both then get the adapter's node data.
bool DwgWorldDrawTrans::CollectObject(Object* object, Point3& offset)
{
    if (object == nullptr || m_dwgAdapter == nullptr)
        return false;
    // A derived object wraps another one, so the object beneath it is filled and the wrapper stays
    // as it is.
    Object* base = object->SuperClassID() == GEN_DERIVOB_CLASS_ID ? object->FindBaseObject() : object;
    if (base == nullptr)
        return false;
    if (base->ClassID() == LINK_COMPOSITE_CLASS_ID) {
        if (!CollectComponents(static_cast<LinkComposite*>(base), offset))
            return false;
        StoreAdapterNodeData(base);
        return true;
    }
    if (!GenerateAndTransformGeom())
        return false;
    // Without a link target the pieces stay in the members, where the Release methods can take
    // them; the next DropGeometry deletes them otherwise.
    if (ILinkTarget* target = GetLinkTarget(base))
        AppendAllGeometry(target, offset);
    StoreAdapterNodeData(base);
    if (m_dwgAdapter->IsDynBlockDef())
        SetDynBlockData(base, m_dwgAdapter->DynBlockSourceDefName());

    // Applies to a leaf that holds geometry from a solid, body or region. The geometry is the
    // leaf's reference 1, and its class is checked before the cast.
    if (m_dwgSettings != nullptr && m_dwgSettings->getBool(DWG_NeverUnifyACISNormals) && m_object != nullptr &&
        base->ClassID() == LINK_LEAF_CLASS_ID) {
        const char16_t* cls = m_object->className();
        if (NameIs(cls, "KvDb3dSolid") || NameIs(cls, "KvDbBody") || NameIs(cls, "KvDbRegion")) {
            ReferenceTarget* inner = base->GetReference(1);
            if (inner != nullptr && inner->ClassID() == POLYMORPHIC_GEOM_CLASS_ID)
                static_cast<PolymorphicGeom*>(static_cast<ShapeObject*>(static_cast<Object*>(inner)))
                    ->SetNeverUnifyNormals(true);
        }
    }
    return true;
}

// Makes or refills the object, then makes or adjusts its node. Returns 0 on failure, after
// deleting an object made in this call; an object passed in is left to the caller.
int DwgWorldDrawTrans::UpdateObjAndNode(const SortKey& key, ReferenceTarget*& object, INode*& node)
{
    if (!PrepareToCollect())
        return 0;
    Object* base = nullptr;
    bool made = false;
    if (object == nullptr) {
        if (ObjectTypeForCollectObject() == 1) {
            LinkComposite* composite = LinkComposite::CreateLinkComposite();
            composite->SetFlags(composite->GetFlags() | LinkComposite::kExplicitSuperClass |
                                LinkComposite::kExplicitShape);
            base = composite;
        } else {
            base = static_cast<PolymorphicGeom*>(static_cast<Animatable*>(GetShapePolymorphicGeomDesc()->Create()));
        }
        if (base == nullptr)
            return 0;
        made = true;
    } else {
        Object* obj = AsObject(object);
        // An existing object keeps its kind: the choice between composite and single object is
        // made for new ones only.
        base = obj != nullptr ? obj->FindBaseObject() : nullptr;
        if (base == nullptr)
            return 0;
    }
    Point3 direction = m_dwgAdapter->ExtrudeDirection();

    if (m_componentHandler != nullptr) {
        // A component handler replaces the collecting and node steps below, and its result is
        // returned as it is. It may leave node null, which UpdateRezObject allows for.
        if (!m_componentHandler->TakeOver(key, base, direction, node)) {
            if (made)
                base->DeleteThis();
            return 0;
        }
        if (made)
            object = base;
        return m_componentHandler->NeedsCollection() ? m_componentHandler->Collect() : 1;
    }

    if (!CollectObject(base, direction)) {
        if (made)
            base->DeleteThis();
        return 0;
    }
    // Handed out only after collection has succeeded, so a failure above leaves the caller's
    // pointer null.
    if (made)
        object = base;
    ILinkTarget* target = GetLinkTarget(base);
    if (node == nullptr) {
        CStr name(key.GetName());
        if (Interface* ip = GetCOREInterface())
            ip->MakeNameUnique(name);
        // The node shows object and not base, so that an existing derived object keeps its place
        // above the base.
        node = CreateWrappedNode(AsObject(object), name.data());
        if (node == nullptr) {
            // An object no node shows is not handed out.
            if (made) {
                // The pointer was handed out above, so it is cleared before the object behind it
                // is deleted.
                object = nullptr;
                base->DeleteThis();
            }
            return 0;
        }
        SortKey::SetIsLinkNode(node, false);
        Matrix3 tm(true);
        // For a new node the matrix comes from the geometry: ConvertToLocalSpace works on an
        // identity, and what it leaves in tm places the node. With no target the node gets the
        // identity.
        if (target != nullptr) {
            Box3 box;
            Point3 up(0.0f, 0.0f, 1.0f);
            target->ConvertToLocalSpace(tm, box, up, false, false);
        }
        SetNodeTransform(node, tm);
        node->InvalidateTM();
    } else if (target != nullptr) {
        // For an existing node it is the other way round: the geometry is converted with the
        // matrix of the node's wrapper controller, or an identity without one, and the node's own
        // transform is not set.
        Matrix3 tm(true);
        if (auto* wrapper = static_cast<IWrapperTMControl*>(
                node->GetTMController() != nullptr ? node->GetTMController()->GetInterface(I_WRAPPER_TM_CONTROL)
                                                   : nullptr))
            tm = wrapper->GetMatrix();
        Box3 box;
        Point3 up(0.0f, 0.0f, 1.0f);
        target->ConvertToLocalSpace(tm, box, up, true, true);
    }
    return 1;
}

int DwgWorldDrawTrans::UpdateRezObject(SortKey* key, ReferenceTarget*& object, INode*& node)
{
    if (key == nullptr || m_dwgAdapter == nullptr) {
        ResetWorldDraw();
        return 0;
    }
    if (!m_dwgAdapter->BelongsInCollection() && !m_dwgAdapter->IsAReferenceDef()) {
        // Read before the update, which fills node in and would hide that it is new.
        const bool isNew = node == nullptr;
        if (UpdateObjAndNode(*key, object, node) == 0) {
            ResetWorldDraw();
            return 0;
        }
        // A component handler may have made no node of its own.
        if (node == nullptr) {
            ResetWorldDraw();
            return 1;
        }
        if (m_layerTable != nullptr)
            m_layerTable->AssignLayerUndecorated(m_dwgAdapter->LayerName().data(), m_namePrefix.data(), node,
                                                 isNew ? 1 : 0);
        if (isNew) {
            std::uint16_t index = 0;
            bool byLayer = false, byBlock = false;
            m_dwgAdapter->ActualKVIColor(index, byLayer, byBlock);
            // A new node gets the entity's wire colour, unless that colour comes from the layer
            // and layers are being assigned. An existing node keeps the colour it has.
            const bool keepLayerColour = byLayer && m_settings != nullptr && m_settings->getBool(AssigningLayers);
            if (!keepLayerColour)
                node->SetWireColor(m_dwgAdapter->WireframeColor());
        }
        ResetWorldDraw();
        return 1;
    }
    // Entities of a collection and reference definitions end up here. A key that is a reference
    // goes on without PrepareToCollect; for other keys its failure ends the update.
    if (!key->IsReference() && !PrepareToCollect()) {
        ResetWorldDraw();
        return 0;
    }
    Matrix3 tm(true);
    needBlockReferenceTransform(tm);
    const bool added = AddItemToCollection(key, tm, object, node);
    ResetWorldDraw();
    return added ? 1 : 0;
}
