/*
 * Builds or updates a camera and its node from a named view record. The view's target and eye
 * point are moved into the scene's reference frame first, because the viewing axis and the
 * distance are then measured between the moved points. Field of view and target distance go to the
 * camera object, position and orientation to the node. The caller's object and node are handed
 * back only on success, and a return of 0 means that nothing was translated.
 */
#include "translate/DwgCameraTrans.h"

#include "drawing/DrawingDrawable.h"
#include "grouping/SortKey.h"
#include "host/Cameras.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "link/GeometryHelpers.h"
#include "link/NodeHelpers.h"
#include "translate/DwgObjAdapter.h"

#include <cmath>

namespace {

// The film width a lens length is measured against (35 mm film).
constexpr double kFilmWidth = 36.0;
constexpr double kPi = 3.14159265358979323846;

Point3 ToPoint3(double x, double y, double z)
{
    return Point3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

} // namespace

int DwgCameraTrans::UpdateRezObject(SortKey* key, ReferenceTarget*& object, INode*& node)
{
    DrawingViewTableRecord* view = m_object != nullptr ? m_object->asViewTableRecord() : nullptr;
    if (view == nullptr)
        return 0;
    // An object that is no camera is refused, not replaced.
    auto* camera = object != nullptr ? dynamic_cast<CameraObject*>(object) : nullptr;
    if (object != nullptr && camera == nullptr)
        return 0;
    const bool made = camera == nullptr;
    if (made)
        camera = new GenCamera(false);
    m_camera = camera;

    // The view looks at its target from target + direction.
    const KvGeVector3d d = view->viewDirection();
    Point3 direction = ToPoint3(d.x, d.y, d.z);
    float distance = direction.Length();
    // The negated comparison also catches NaN, which a plain test for zero would let through. The
    // fallback is a unit direction along z.
    if (!(distance > 0.0f) || !std::isfinite(distance)) {
        direction = Point3(0.0f, 0.0f, 1.0f);
        distance = 1.0f;
    }
    const KvGePoint3d t = view->target();
    Point3 points[2] = {ToPoint3(t.x, t.y, t.z), ToPoint3(t.x, t.y, t.z) + direction};
    GeoReferenceTransform(points, 2);
    Point3 back = points[1] - points[0];
    // Two distinct points can fall together once they are narrowed to float at large coordinates;
    // the untransformed direction then keeps Normalize and the division by the distance valid.
    if (back.LengthSquared() == 0.0f)
        back = direction;
    distance = back.Length();

    const bool perspective = view->perspectiveEnabled();
    // A lens of 50 gives 2 * atan(36 / 100), about 39.6 degrees. A parallel view 10 wide seen from
    // 5 away gives 2 * atan(1), 90 degrees. A perspective view without a positive lens length
    // falls back to its width too.
    double fov = 0.0;
    if (perspective && view->lensLength() > 0.0)
        fov = 2.0 * std::atan(kFilmWidth / (2.0 * view->lensLength()));
    else if (view->width() > 0.0)
        fov = 2.0 * std::atan(view->width() / (2.0 * static_cast<double>(distance)));
    if (!(fov > 0.0) || !std::isfinite(fov))
        fov = kPi / 4.0;
    camera->SetFOV(0, static_cast<float>(fov));
    camera->SetOrtho(perspective ? FALSE : TRUE);
    // Scaled in a copy, after the width formula has used the distance in drawing units.
    float targetDistance = distance;
    UnitScaleTransform(targetDistance, m_settings);
    camera->SetTDist(0, targetDistance);

    // The camera looks down its local -z; the view's twist turns it about
    // that axis.
    KvGeMatrix3d frame;
    const Point3 z = back.Normalize();
    DwgObjAdapter::ArbAxisGe(KvGeVector3d(z.x, z.y, z.z), frame);
    Matrix3 tm(true);
    GeMatrixToMatrix3(frame, tm);
    const double twist = view->viewTwist();
    if (twist != 0.0 && std::isfinite(twist)) {
        // Multiplied on the left, the twist acts in the camera's own axes before the frame orients
        // it. It has to precede SetTrans, which then places the eye point unturned.
        tm = RotateZMatrix(static_cast<float>(-twist)) * tm;
    }
    tm.SetTrans(points[1]);
    tm.ValidateFlags();
    UnitScaleTransform(tm, m_settings);

    // Only a new node is named, so a reload leaves the name of an existing node alone.
    if (node == nullptr) {
        WStr shown = m_dwgAdapter != nullptr ? m_dwgAdapter->TypedName() : WStr();
        if (m_namePrefix.Length() > 0)
            shown = WStr((std::u16string(m_namePrefix.data()) + shown.data()).c_str());
        CStr name(shown.Length() > 0 ? shown : (key != nullptr ? key->GetName() : WStr()));
        if (Interface* ip = GetCOREInterface())
            ip->MakeNameUnique(name);
        node = CreateWrappedNode(camera, name.data());
        // A camera that was handed in belongs to the caller and survives the failure; only one
        // made here is deleted.
        if (node == nullptr) {
            if (made)
                camera->DeleteThis();
            m_camera = nullptr;
            return 0;
        }
        SortKey::SetIsLinkNode(node, false);
    }
    m_node = node;
    SetNodeTransform(node, tm);
    object = camera;
    return 1;
}
