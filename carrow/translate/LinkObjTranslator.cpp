/*
 * Moves translated geometry into the scene's coordinate system and unit scale, adds entities to a
 * compound object and gives the optional translator questions neutral answers. Init stores the
 * adapter and settings that later calls work from. The GeoReferenceTransform overloads share one
 * path: check the host, fetch the current transformer through COM, wrap the geometry, transform
 * it. Meshes and splines are wrapped through callbacks that read and write vertices in place,
 * points through a list that is copied back at the end. AddItemToCollection joins these steps,
 * coordinate system first and unit scale second.
 */
#include "translate/LinkObjTranslator.h"

#include "com/ComPtr.h"
#include "com/ComRuntime.h"
#include "grouping/LinkPropertyFilter.h"
#include "grouping/SortKey.h"
#include "host/Hold.h"
#include "host/Interface.h"
#include "host/LayerManager.h"
#include "host/SplineShape.h"
#include "host/SuperClassIds.h"
#include "host/TriObject.h"
#include "link/CarrowHold.h"
#include "link/LinkTableRecord.h"
#include "objects/ILinkTarget.h"
#include "objects/LinkComposite.h"
#include "services/CoordinateSystemService.h"
#include "settings/LinkSettings.h"
#include "translate/DbObjAdapter.h"

#include <vector>

namespace {

bool HostRunsCoordinateSystems()
{
    // Without a host interface the id falls to 0, which is neither accepted value, so the callers
    // treat it as a host without coordinate systems.
    Interface* ip = GetCOREInterface();
    const int app = ip != nullptr ? ip->GetAppID() : 0;
    return app == 2 || app == 5;
}

// The process's transformer, or null when the service cannot be reached.
ComPtr<ICoordinateTransformer> CurrentTransformer()
{
    ComPtr<ICoordinateSystemService> service;
    if (FAILED(CoCreateInstance(CLSID_CoordinateSystemService, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICoordinateSystemService, service.ReleaseAndGetVoidAddressOf())) ||
        !service)
        return nullptr;
    ICoordinateTransformer* raw = nullptr;
    if (FAILED(service->GetCurrentTransformer(&raw)))
        return nullptr;
    // By COM rules the out parameter arrives with its reference already counted, so the pointer is
    // adopted rather than counted again.
    return ComPtr<ICoordinateTransformer>::Adopt(raw);
}

// A spline shape's points as the service sees them: every knot with its two
// handles, spline after spline. The knot comes first: moving a knot carries
// its handles along, so they are written after it.
struct ShapeVertices {
    // One flat index of the service stands for one knot or handle. The spline pointer is borrowed
    // from the shape, so no spline or knot may be added or removed while the list is in use.
    struct Ref {
        Spline3D* spline;
        int knot;
        int which; // 0 knot, 1 in handle, 2 out handle
    };
    std::vector<Ref> refs;

    explicit ShapeVertices(BezierShape& shape)
    {
        for (int s = 0; s < shape.SplineCount(); ++s) {
            Spline3D* spline = shape.GetSpline(s);
            if (spline == nullptr)
                continue;
            // Knot k starts at 3k within its spline's run. With splines of 2 and 3 knots there are
            // 15 entries: 0 to 5 belong to the first spline, and entry 7 is the in handle of the
            // second spline's knot 0.
            for (int k = 0; k < spline->KnotCount(); ++k)
                for (int w = 0; w < 3; ++w)
                    refs.push_back({spline, k, w});
        }
    }

    static ULONG Count(void* g) { return static_cast<ULONG>(static_cast<ShapeVertices*>(g)->refs.size()); }
    static void Get(void* g, ULONG i, double xyz[3])
    {
        const Ref& r = static_cast<ShapeVertices*>(g)->refs[i];
        const Point3 p = r.which == 0 ? r.spline->GetKnotPoint(r.knot)
                         : r.which == 1 ? r.spline->GetInVec(r.knot)
                                        : r.spline->GetOutVec(r.knot);
        xyz[0] = p.x;
        xyz[1] = p.y;
        xyz[2] = p.z;
    }
    // The interface works in double precision and the shape in single, so a written coordinate is
    // rounded. Cached shape data is not refreshed here; the spline overload of
    // GeoReferenceTransform does that once at the end.
    static void Set(void* g, ULONG i, const double xyz[3])
    {
        const Ref& r = static_cast<ShapeVertices*>(g)->refs[i];
        const Point3 p(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2]));
        if (r.which == 0)
            r.spline->SetKnotPoint(r.knot, p);
        else if (r.which == 1)
            r.spline->SetInVec(r.knot, p);
        else
            r.spline->SetOutVec(r.knot, p);
    }
};

// The mesh callbacks cast g straight to Mesh, so SetMesh must be given the Mesh itself and not the
// TriObject around it.
ULONG MeshCount(void* g)
{
    return static_cast<ULONG>(static_cast<Mesh*>(g)->getNumVerts());
}

void MeshGet(void* g, ULONG i, double xyz[3])
{
    const Point3& p = static_cast<Mesh*>(g)->getVert(static_cast<int>(i));
    xyz[0] = p.x;
    xyz[1] = p.y;
    xyz[2] = p.z;
}

void MeshSet(void* g, ULONG i, const double xyz[3])
{
    // getVert gives a reference, so the assignment moves the vertex in the mesh itself. The
    // geometry cache is stale from here until MeshChanged drops it.
    static_cast<Mesh*>(g)->getVert(static_cast<int>(i)) =
        Point3(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2]));
}

void MeshChanged(void* g)
{
    static_cast<Mesh*>(g)->InvalidateGeomCache();
}

} // namespace

LinkObjTranslator::LinkObjTranslator() : m_transformToScene(LinkTableRecord::TransformToSceneSystem()) {}

LinkObjTranslator::TranslatorNodeDataHandler* LinkObjTranslator::GetTranslatorDataChunk(Object* object)
{
    if (object == nullptr)
        return nullptr;
    AppDataChunk* chunk = object->GetAppDataChunk(kTranslatorDataClassID, REF_TARGET_CLASS_ID, 0);
    // Scene files are outside input: a record too short for the three words
    // names no translator.
    if (chunk == nullptr || chunk->data == nullptr || chunk->length < sizeof(TranslatorNodeDataHandler))
        return nullptr;
    // The result points into the chunk's own data, not to a copy: the caller must not free it or
    // hold it past a removal of the record.
    return static_cast<TranslatorNodeDataHandler*>(chunk->data);
}

void LinkObjTranslator::AddTranslatorDataChunk(Object* object, TranslatorNodeDataHandler* data)
{
    if (object == nullptr || data == nullptr)
        return;
    // Get, add and remove must use the same class id, super class id and sub-id 0, or a stored
    // record is no longer found.
    object->AddAppDataChunk(kTranslatorDataClassID, REF_TARGET_CLASS_ID, 0, sizeof(TranslatorNodeDataHandler), data);
}

int LinkObjTranslator::RemoveTranslatorDataChunk(Object* object)
{
    if (object == nullptr)
        return 0;
    return object->RemoveAppDataChunk(kTranslatorDataClassID, REF_TARGET_CLASS_ID, 0) ? 1 : 0;
}

// False has two meanings, told apart by layer: null after a failure, set when an existing layer
// was found. With a null node the layer is made or found and nothing is put on it.
bool LinkObjTranslator::SetNodeLayer(INode* node, const CStr& layerName, ILayer*& layer, bool hidden, bool frozen)
{
    layer = nullptr;
    Interface* ip = GetCOREInterface();
    ILayerManager* manager = ip != nullptr ? ip->GetLayerManager() : nullptr;
    if (manager == nullptr)
        return false;
    bool made = false;
    layer = manager->GetLayer(layerName);
    if (layer == nullptr) {
        layer = manager->CreateLayer(layerName);
        if (layer == nullptr)
            return false;
        // m_adapter is null before Init, hence the fallback colour.
        layer->SetWireColor(m_adapter != nullptr ? m_adapter->WireframeColor() : 0x808080);
        layer->Hide(hidden);
        layer->Freeze(frozen);
        made = true;
    }
    if (node != nullptr) {
        // With the program's recording blocked the layer change must not
        // reach the host's undo stack either.
        const bool suspend = carrowHold.IsUndoRecordingBlocked();
        // The answer is kept in one variable so that Resume matches Suspend even if the blocked
        // state changes during AddToLayer.
        if (suspend)
            theHold.Suspend();
        layer->AddToLayer(node);
        if (suspend)
            theHold.Resume();
    }
    return made;
}

bool LinkObjTranslator::GeoReferenceTransform(SplineShape* shape)
{
    // This test comes first, so a translator that does not transform answers true even for a null
    // shape.
    if (!m_transformToScene)
        return true;
    if (shape == nullptr || !HostRunsCoordinateSystems())
        return false;
    ComPtr<ICoordinateTransformer> transformer = CurrentTransformer();
    ComPtr<ICoordinateShape> wrapper;
    if (!transformer ||
        FAILED(CoCreateInstance(CLSID_CoordinateShape, nullptr, CLSCTX_INPROC_SERVER, IID_ICoordinateShape,
                                wrapper.ReleaseAndGetVoidAddressOf())) ||
        !wrapper)
        return false;
    ShapeVertices vertices(shape->GetShape());
    const CoordinateVertexAccess access{&ShapeVertices::Count, &ShapeVertices::Get, &ShapeVertices::Set, nullptr};
    // The wrapper gets the addresses of two locals, vertices and access, so the transform has to
    // run before this function returns.
    if (FAILED(wrapper->SetShape(&vertices, &access)))
        return false;
    const HRESULT hr = transformer->TransformShape(wrapper.Get());
    if (SUCCEEDED(hr)) {
        // The access table has no change callback for splines, so the caches of the shape and of
        // the object around it are dropped here; otherwise they could still describe the old
        // position.
        shape->GetShape().InvalidateGeomCache();
        shape->FreeCaches();
    }
    return SUCCEEDED(hr);
}

bool LinkObjTranslator::GeoReferenceTransform(TriObject* mesh)
{
    if (!m_transformToScene)
        return true;
    if (mesh == nullptr || !HostRunsCoordinateSystems())
        return false;
    ComPtr<ICoordinateTransformer> transformer = CurrentTransformer();
    ComPtr<ICoordinateMesh> wrapper;
    if (!transformer ||
        FAILED(CoCreateInstance(CLSID_CoordinateMesh, nullptr, CLSCTX_INPROC_SERVER, IID_ICoordinateMesh,
                                wrapper.ReleaseAndGetVoidAddressOf())) ||
        !wrapper)
        return false;
    const CoordinateVertexAccess access{&MeshCount, &MeshGet, &MeshSet, &MeshChanged};
    // The table includes MeshChanged, so this overload does no cache handling of its own.
    if (FAILED(wrapper->SetMesh(&mesh->GetMesh(), &access)))
        return false;
    return SUCCEEDED(transformer->TransformMesh(wrapper.Get()));
}

bool LinkObjTranslator::GeoReferenceTransform(Point3* points, int count)
{
    if (!m_transformToScene)
        return true;
    if (!HostRunsCoordinateSystems())
        return false;
    // An empty list succeeds before the pointer is looked at, so null points with count 0 are
    // accepted here.
    if (count <= 0)
        return true;
    if (points == nullptr)
        return false;
    // Every step is checked: a list or a transformer that could not be made
    // leaves the points as they are.
    ComPtr<ICoordinateTransformer> transformer = CurrentTransformer();
    ComPtr<ICoordinatePoints> list;
    if (!transformer ||
        FAILED(CoCreateInstance(CLSID_CoordinatePoints, nullptr, CLSCTX_INPROC_SERVER, IID_ICoordinatePoints,
                                list.ReleaseAndGetVoidAddressOf())) ||
        !list)
        return false;
    for (int i = 0; i < count; ++i)
        if (FAILED(list->AddPoint(points[i].x, points[i].y, points[i].z)))
            return false;
    const HRESULT hr = transformer->TransformPoints(list.Get());
    if (FAILED(hr))
        return false;
    // Results are gathered apart and copied over at the end: if reading point 7 of 10 fails, the
    // caller still has the ten original points rather than a mix of two coordinate systems.
    std::vector<Point3> result(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        double x = 0.0, y = 0.0, z = 0.0;
        if (FAILED(list->GetPoint(static_cast<ULONG>(i), &x, &y, &z)))
            return false;
        result[static_cast<std::size_t>(i)] =
            Point3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }
    std::copy(result.begin(), result.end(), points);
    return true;
}

bool LinkObjTranslator::UnitScaleRequired(const LinkSettings* settings)
{
    return settings != nullptr && settings->getBool(UnitScalingRequired);
}

bool LinkObjTranslator::UnitScaleTransform(Object* object, const LinkSettings* settings)
{
    if (!UnitScaleRequired(settings))
        return false;
    // A null object still gives true: the answer tells that scaling is in force, not that
    // something was changed.
    if (object != nullptr)
        object->RescaleWorldUnits(settings->getFloat(UnitScale));
    return true;
}

bool LinkObjTranslator::UnitScaleTransform(Matrix3& tm, const LinkSettings* settings)
{
    if (!UnitScaleRequired(settings))
        return false;
    // With a scale of 0.5 a translation of (10, 4, 0) becomes (5, 2, 0). Geometry gets its factor
    // from the Object overload, so scaling the other rows here as well would apply it twice.
    tm.SetTrans(tm.GetTrans() * settings->getFloat(UnitScale));
    // The new translation may differ in whether it is zero, so the matrix's identity flags are
    // worked out again.
    tm.ValidateFlags();
    return true;
}

bool LinkObjTranslator::UnitScaleTransform(float& length, const LinkSettings* settings)
{
    if (!UnitScaleRequired(settings))
        return false;
    length *= settings->getFloat(UnitScale);
    return true;
}

bool LinkObjTranslator::AddItemToCollection(SortKey* key, Matrix3& tm, ReferenceTarget*& object, INode*& /*node*/)
{
    if (key == nullptr)
        return false;
    // The filter learns its translator before AddItem runs, since AddItem is handed the same key.
    if (LinkPropertyFilter* filter = key->GetFilter())
        filter->SetTranslator(this);
    // made stays apart from object until AddItem has accepted the entity, so a caller that came
    // with null does not receive an empty compound.
    LinkComposite* made = nullptr;
    if (object == nullptr) {
        made = LinkComposite::CreateLinkComposite();
        if (made == nullptr)
            return false;
        made->SetFlags(made->GetFlags() | LinkComposite::kExplicitSuperClass | LinkComposite::kExplicitShape);
    }
    ILinkTarget* target = GetLinkTarget(made != nullptr ? made : object);
    if (target == nullptr)
        return false;
    // The service gets the origin before the unit scale is applied, so the two steps must not be
    // swapped. tm is changed in place and keeps its new translation even when AddItem refuses.
    Point3 origin = tm.GetTrans();
    // True also covers a translator that does not transform; the same origin is then written back.
    // POS_IDENT is cleared because a matrix flagged as having no translation could have its new
    // one ignored.
    if (GeoReferenceTransform(&origin, 1)) {
        tm.SetTrans(origin);
        tm.ClearIdentFlag(POS_IDENT);
    }
    UnitScaleTransform(tm, m_settings);
    if (!target->AddItem(*key, m_adapter, tm)) {
        // A collection made here that took nothing is not handed out.
        if (made != nullptr)
            made->DeleteThis();
        return false;
    }
    if (made != nullptr)
        object = made;
    return true;
}

void LinkObjTranslator::DeleteMe()
{
    // The suspender is a local object, so recording stays suspended through the deletion and
    // resumes on return. No member may be touched after the base call, because the translator may
    // be gone.
    CarrowHoldSuspender suspend;
    ReferenceTarget::DeleteMe();
}

int LinkObjTranslator::Init(DbObjAdapter* adapter, LinkTableRecord* record)
{
    m_adapter = adapter;
    // A null record leaves m_settings null, and the unit scale helpers then change nothing.
    m_settings = record != nullptr ? record->SettingsObject() : nullptr;
    return m_settings != nullptr ? 1 : 0;
}

int LinkObjTranslator::SupportsFormat(int)
{
    // A derived class serves no format until it overrides this.
    return 0;
}

bool LinkObjTranslator::CanTranslate(DbObjAdapter*)
{
    return false;
}

int LinkObjTranslator::CreatesThisType(ReferenceTarget*)
{
    return 0;
}

DataPacket* LinkObjTranslator::GetSpecialPacket(DbObjAdapter*)
{
    return nullptr;
}

bool LinkObjTranslator::IsPointTranslator()
{
    return false;
}

bool LinkObjTranslator::GetItemName(DbObjAdapter*, WStr&)
{
    return false;
}

bool LinkObjTranslator::SetupNode(Object*, INode*)
{
    // Having nothing to restore counts as success.
    return true;
}

bool LinkObjTranslator::CollectObject(Object*, Point3&)
{
    return false;
}

bool LinkObjTranslator::GetObjectTM(Matrix3&)
{
    return false;
}

bool LinkObjTranslator::PrepareToCollect()
{
    // A translator with nothing to capture beforehand is ready for CollectObject at once.
    return true;
}

int LinkObjTranslator::ObjectTypeForCollectObject()
{
    return 2;
}

Object* LinkObjTranslator::CreateObject()
{
    return nullptr;
}

bool LinkObjTranslator::WantsGroupingKey()
{
    return false;
}

void LinkObjTranslator::Reset() {}

bool LinkObjTranslator::CreatesNode()
{
    return false;
}

INode* LinkObjTranslator::CreateNode(Object*, DbObjAdapter*, bool&, const char*)
{
    return nullptr;
}

bool LinkObjTranslator::NodeUpdateRequired(Object*)
{
    return false;
}

bool LinkObjTranslator::UpdateNode(Object*, INode*, DbObjAdapter*)
{
    return false;
}
