/*
 * Makes or updates a grid helper and its node from a coordinate system record. The record's axes
 * are checked before anything is allocated, then the grid's sizes are set, the node transform is
 * assembled from axes and origin, and a node is created and named if none was handed in. The
 * caller's object and node change only on success.
 */
#include "translate/DwgGridTrans.h"

#include "drawing/DrawingDrawable.h"
#include "grouping/SortKey.h"
#include "host/Helpers.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "link/GetString.h"
#include "link/NodeHelpers.h"
#include "translate/DwgObjAdapter.h"

#include <cstdio>

namespace {

constexpr unsigned kGridNameFormat = 20727;

Point3 ToPoint3(const KvGeVector3d& v)
{
    return Point3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

} // namespace

int DwgGridTrans::UpdateRezObject(SortKey* /*key*/, ReferenceTarget*& object, INode*& node)
{
    DrawingUCSTableRecord* ucs = m_object != nullptr ? m_object->asUCSTableRecord() : nullptr;
    if (ucs == nullptr)
        return 0;
    // A system whose axes are missing or parallel has no plane for a grid.
    const Point3 x = ToPoint3(ucs->xAxis());
    const Point3 y = ToPoint3(ucs->yAxis());
    // The cross product fixes the normal by the right-hand rule: x (1,0,0) and y (0,1,0) give z
    // (0,0,1). The length checks that follow also keep the later Normalize calls from dividing by
    // zero.
    const Point3 z = x ^ y;
    if (x.LengthSquared() == 0.0f || y.LengthSquared() == 0.0f || z.LengthSquared() == 0.0f)
        return 0;

    GridHelpObject* grid = nullptr;
    if (object != nullptr) {
        // The class ID must match exactly, since the cast down to the grid type below is not
        // checked itself.
        if (object->ClassID() != GRIDHELP_CLASS_ID)
            return 0;
        grid = static_cast<GridHelpObject*>(static_cast<Object*>(dynamic_cast<Object*>(object)));
    } else {
        grid = new GridHelpObject;
    }
    m_grid = grid;
    // Set on each update, so sizes edited in the scene return to these values on reload.
    grid->GetParamBlock()->SetValue(GridHelpObject::kLength, 0, 100.0f);
    grid->GetParamBlock()->SetValue(GridHelpObject::kWidth, 0, 100.0f);
    grid->GetParamBlock()->SetValue(GridHelpObject::kGrid, 0, 10.0f);

    const KvGePoint3d o = ucs->origin();
    Point3 origin(static_cast<float>(o.x), static_cast<float>(o.y), static_cast<float>(o.z));
    GeoReferenceTransform(&origin, 1);
    Matrix3 tm(true);
    // Rows 0 to 2 hold the axes and row 3 the position. The origin is moved by the geo reference
    // before, and the unit scale is applied to the finished matrix.
    tm.SetRow(0, x.Normalize());
    tm.SetRow(1, y.Normalize());
    tm.SetRow(2, z.Normalize());
    tm.SetRow(3, origin);
    tm.ValidateFlags();
    UnitScaleTransform(tm, m_settings);

    const bool isNew = node == nullptr;
    if (isNew) {
        node = CreateWrappedNode(grid, nullptr);
        if (node == nullptr) {
            // Only a grid allocated in this call is deleted; one passed in stays with the caller.
            if (object == nullptr)
                grid->DeleteThis();
            m_grid = nullptr;
            return 0;
        }
        SortKey::SetIsLinkNode(node, false);
        // A record named Front gives "Grid:Front" with the fallback format. Longer results are cut
        // to 1023 characters, and uniqueness is settled after that cut.
        char name[1024];
        const char* format = GetString(kGridNameFormat);
        std::snprintf(name, sizeof(name), format != nullptr ? format : "Grid:%s",
                      CStr(m_dwgAdapter != nullptr ? m_dwgAdapter->TypedName() : WStr()).data());
        CStr unique(name);
        if (Interface* ip = GetCOREInterface())
            ip->MakeNameUnique(unique);
        node->SetName(unique.data());
    }
    m_node = node;
    SetNodeTransform(node, tm);
    node->SetObjOffsetPos(Point3(0.0f, 0.0f, 0.0f));
    object = grid;
    return 1;
}
