/*
 * Turns a drawing point into a host point helper with a node. UpdateRezObject drives the work: a
 * point that belongs in a collection is passed on as an item, otherwise a helper is made or an
 * existing one refilled. CollectObject works out the transform and stores it on the helper as app
 * data, and SetupNode reads that chunk back to place the node. The chunk under smClassID is the
 * link between the two, so CollectObject has to run before SetupNode.
 */
#include "translate/DwgPointTrans.h"

#include "drawing/DrawingDrawable.h"
#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"
#include "host/ClassDesc.h"
#include "host/Helpers.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/SuperClassIds.h"
#include "link/GeometryHelpers.h"
#include "link/GetString.h"
#include "link/NodeHelpers.h"
#include "translate/DwgObjAdapter.h"

#include <cstring>

namespace {

constexpr unsigned kPointItemName = 20728;
constexpr unsigned kPointTransClassName = 20823;

void* CreatePointTrans()
{
    // The void* carries an Animatable address, so whoever receives it must cast back to
    // Animatable* before going to another type.
    return static_cast<Animatable*>(new DwgPointTrans);
}

class DwgPointTransClassDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    void* Create(BOOL) override { return CreatePointTrans(); }
    const char* ClassName() override
    {
        const char* name = GetString(kPointTransClassName);
        return name != nullptr ? name : "DwgPointTrans";
    }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return DwgPointTrans::smClassID; }
    const char* Category() override { return ""; }
    const char* InternalName() override { return "DwgPointTrans"; }
};

} // namespace

ClassDesc* GetDwgPointTransDesc()
{
    // One descriptor serves the whole run. It is built on the first call and must not be deleted
    // by the caller.
    static DwgPointTransClassDesc desc;
    return &desc;
}

bool DwgPointTrans::CanTranslate(DbObjAdapter* adapter)
{
    return adapter != nullptr && adapter->IsType(DbObjAdapter::kPoint);
}

// UpdateRezObject uses this test to decide whether an existing object may be refilled.
int DwgPointTrans::CreatesThisType(ReferenceTarget* object)
{
    return object != nullptr && object->ClassID() == POINTHELP_CLASS_ID ? 1 : 0;
}

Object* DwgPointTrans::CreateObject()
{
    return new PointHelpObject;
}

DataPacket* DwgPointTrans::GetSpecialPacket(DbObjAdapter* adapter)
{
    DwgObjAdapter* dwg = DwgObjAdapter::Cast(adapter);
    if (dwg == nullptr || !dwg->IsType(DbObjAdapter::kPoint))
        return nullptr;
    return new Int64Packet(dwg->GetHandle());
}

bool DwgPointTrans::GetItemName(DbObjAdapter*, WStr& name)
{
    const char* text = GetString(kPointItemName);
    name = WStr(text != nullptr ? text : "Point");
    return true;
}

// Builds the frame from the point's normal, whose direction is row 2, and puts the position in row
// 3. When the entity is not a point it returns false and leaves tm untouched.
bool DwgPointTrans::GetObjectTM(Matrix3& tm)
{
    DrawingPoint* point = m_object != nullptr ? m_object->asPoint() : nullptr;
    if (point == nullptr)
        return false;
    KvGeMatrix3d frame;
    DwgObjAdapter::ArbAxisGe(point->normal(), frame);
    Matrix3 axes(true);
    GeMatrixToMatrix3(frame, axes);
    const KvGePoint3d p = point->position();
    // The second entry lies one unit along the normal from the first: position (10, 0, 0) with row
    // 2 at (0, 0, 1) gives (10, 0, 0) and (10, 0, 1). Their difference after the move is the
    // turned normal, free of any shift.
    Point3 at[2] = {Point3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)),
                    Point3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)) +
                        axes.GetRow(2)};
    // The normal is moved with the position, so that a rotated coordinate
    // system turns the point's frame too.
    GeoReferenceTransform(at, 2);
    Point3 normal = at[1] - at[0];
    // The difference can be zero at large coordinates, since 16777216 + 1 rounds back to 16777216
    // in a float. The axes of the untransformed normal are then kept.
    if (normal.LengthSquared() > 0.0f) {
        KvGeMatrix3d moved;
        DwgObjAdapter::ArbAxisGe(KvGeVector3d(normal.x, normal.y, normal.z), moved);
        GeMatrixToMatrix3(moved, axes);
    }
    tm = axes;
    tm.SetTrans(at[0]);
    tm.ValidateFlags();
    UnitScaleTransform(tm, m_settings);
    return true;
}

bool DwgPointTrans::CollectObject(Object* object, Point3&)
{
    if (object == nullptr || m_dwgAdapter == nullptr)
        return false;
    Matrix3 tm(true);
    if (!GetObjectTM(tm))
        return false;
    // Row r starts at rows[r * 3], so the position fills the last three floats. SetupNode reads
    // the same layout, and 12 floats of 4 bytes match kPointTransformBytes.
    float rows[12];
    for (int r = 0; r < 4; ++r) {
        const Point3 row = tm.GetRow(r);
        rows[r * 3] = row.x;
        rows[r * 3 + 1] = row.y;
        rows[r * 3 + 2] = row.z;
    }
    object->AddAppDataChunk(smClassID, REF_TARGET_CLASS_ID, 0, sizeof(rows), rows);

    NodeData* data = NewNodeData(0);
    // Without a record the point still counts as collected; it just carries no colour or layer
    // data.
    if (data != nullptr) {
        std::uint16_t index = 0;
        bool byLayer = false, byBlock = false;
        m_dwgAdapter->ActualKVIColor(index, byLayer, byBlock);
        data->colorKind = byLayer ? 2 : byBlock ? 3 : 1;
        DWORD rgb = 0;
        m_dwgAdapter->ActualRGBColor(rgb);
        data->rgb = rgb;
        CopyName(data->layerName, sizeof(data->layerName), m_dwgAdapter->ActualLayerName());
        AddNodeDataChunk(object, data);
        FreeNodeData(data);
    }
    // A refilled helper may already carry this chunk, so it is added only when missing.
    if (GetTranslatorDataChunk(object) == nullptr) {
        TranslatorNodeDataHandler record{REF_TARGET_CLASS_ID, smClassID.PartA(), smClassID.PartB()};
        AddTranslatorDataChunk(object, &record);
    }
    return true;
}

bool DwgPointTrans::SetupNode(Object* object, INode* node)
{
    if (object == nullptr || node == nullptr)
        return true;
    AppDataChunk* chunk = object->GetAppDataChunk(smClassID, REF_TARGET_CLASS_ID, 0);
    // The length test keeps the copy of 48 bytes from reading past a shorter chunk. Having nothing
    // to apply is no failure: the node keeps its transform.
    if (chunk == nullptr || chunk->data == nullptr || chunk->length < kPointTransformBytes)
        return true;
    float rows[12];
    std::memcpy(rows, chunk->data, sizeof(rows));
    Matrix3 tm(true);
    for (int r = 0; r < 4; ++r)
        tm.SetRow(r, Point3(rows[r * 3], rows[r * 3 + 1], rows[r * 3 + 2]));
    tm.ValidateFlags();
    SetNodeTransform(node, tm);
    return true;
}

int DwgPointTrans::UpdateRezObject(SortKey* key, ReferenceTarget*& object, INode*& node)
{
    if (key == nullptr || m_dwgAdapter == nullptr)
        return 0;
    if (m_dwgAdapter->BelongsInCollection()) {
        Matrix3 tm(true);
        needBlockReferenceTransform(tm);
        return AddItemToCollection(key, tm, object, node) ? 1 : 0;
    }
    Object* point = nullptr;
    const bool made = object == nullptr;
    if (made) {
        point = CreateObject();
    } else {
        if (CreatesThisType(object) == 0)
            return 0;
        point = dynamic_cast<Object*>(object);
    }
    if (point == nullptr)
        return 0;
    Point3 offset(0.0f, 0.0f, 0.0f);
    if (!CollectObject(point, offset)) {
        // A helper made in this call is deleted on failure, while one passed in stays with the
        // caller. The object argument has not been set yet, so it cannot point at the deleted
        // helper.
        if (made)
            point->DeleteThis();
        return 0;
    }
    // Name and wire colour are given to a new node only. An existing node keeps both, but
    // SetupNode below rewrites its transform in either case.
    if (node == nullptr) {
        CStr name(key->GetName());
        if (Interface* ip = GetCOREInterface())
            ip->MakeNameUnique(name);
        node = CreateWrappedNode(point, name.data());
        if (node == nullptr) {
            if (made)
                point->DeleteThis();
            return 0;
        }
        SortKey::SetIsLinkNode(node, false);
        node->SetWireColor(m_dwgAdapter->WireframeColor());
    }
    SetupNode(point, node);
    object = point;
    return 1;
}
