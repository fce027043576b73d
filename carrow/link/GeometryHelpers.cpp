#include "link/GeometryHelpers.h"

#include "host/BezierShape.h"
#include "host/Matrix3.h"
#include "host/Mesh.h"
#include "host/PolyShape.h"
#include "host/ShapeObject.h"
#include "host/Spline3D.h"
#include "host/SuperClassIds.h"
#include "kvdb/KvGeMatrix3d.h"

void GeMatrixToMatrix3(const KvGeMatrix3d& m, Matrix3& out)
{
    for (int r = 0; r < 4; ++r)
        out.SetRow(r, Point3(static_cast<float>(m.entry[0][r]), static_cast<float>(m.entry[1][r]),
                             static_cast<float>(m.entry[2][r])));
    out.ValidateFlags();
}

void AppendMesh(Mesh& target, Mesh& source)
{
    Mesh combined;
    CombineMeshes(combined, target, source, nullptr, nullptr, 0);
    target = combined;
}

void AppendPolyShape(PolyShape& target, PolyShape& source, bool updateSelections)
{
    if (target.numLines() == 0) {
        target = source;
    } else {
        for (int i = 0; i < source.numLines(); ++i)
            target.Append(source[i]);
    }
    if (updateSelections)
        target.UpdateSels();
}

void AppendBezierShape(BezierShape& target, BezierShape& source, bool updateSelections)
{
    if (target.SplineCount() == 0) {
        target = source;
    } else {
        for (int i = 0; i < source.SplineCount(); ++i) {
            const Spline3D* from = source.GetSpline(i);
            if (from == nullptr)
                continue;
            Spline3D* added = target.NewSpline(KTYPE_CORNER, KTYPE_BEZIER, PARAM_SIMPLE);
            *added = *from;
        }
        target.InvalidateGeomCache();
    }
    if (updateSelections)
        target.UpdateSels();
}

namespace {

bool IsShape(ShapeObject* s)
{
    return s != nullptr && (s->SuperClassID() == SHAPE_CLASS_ID || s->IsShapeObject() != 0);
}

}  // namespace

void CopyShapeRenderSettings(ShapeObject* target, ShapeObject* source)
{
    if (!IsShape(target) || !IsShape(source))
        return;
    ShapeObject& t = *target;
    ShapeObject& s = *source;
    // Each value is written only when it differs, so an unchanged shape sends
    // no change messages; floats compare exactly on purpose.
#define CARROW_COPY(GETTER, SETTER)                           \
    if (t.GETTER != s.GETTER)                                 \
        t.SETTER(s.GETTER);
#define CARROW_COPY_T(GETTER, SETTER)                         \
    if (t.GETTER(0) != s.GETTER(0))                           \
        t.SETTER(0, s.GETTER(0));
    CARROW_COPY_T(GetThickness, SetThickness)
    CARROW_COPY_T(GetSides, SetSides)
    CARROW_COPY_T(GetAngle, SetAngle)
    CARROW_COPY(GetViewportThickness(), SetViewportThickness)
    CARROW_COPY(GetViewportSides(), SetViewportSides)
    CARROW_COPY(GetViewportAngle(), SetViewportAngle)
    CARROW_COPY(GetRenderable(), SetRenderable)
    CARROW_COPY(GetGenUVs(), SetGenUVs)
    CARROW_COPY(GetDispRenderMesh(), SetDispRenderMesh)
    CARROW_COPY(GetUseViewport(), SetUseViewport)
    CARROW_COPY(GetViewportOrRenderer(), SetViewportOrRenderer)
    CARROW_COPY(GetUsePhysicalScaleUVs(), SetUsePhysicalScaleUVs)

    auto* tr = static_cast<IShapeRectRenderParams*>(t.GetInterface(I_SHAPE_RECT_RENDER_PARAMS));
    auto* sr = static_cast<IShapeRectRenderParams*>(s.GetInterface(I_SHAPE_RECT_RENDER_PARAMS));
    if (tr == nullptr || sr == nullptr)
        return;
#define CARROW_COPY_RECT(NAME)                                \
    if (tr->Get##NAME() != sr->Get##NAME())                   \
        tr->Set##NAME(sr->Get##NAME());
    CARROW_COPY_RECT(Rectangular)
    CARROW_COPY_RECT(Width)
    CARROW_COPY_RECT(Length)
    CARROW_COPY_RECT(AspectLock)
    CARROW_COPY_RECT(VPTRectangular)
    CARROW_COPY_RECT(VPTWidth)
    CARROW_COPY_RECT(VPTLength)
    CARROW_COPY_RECT(VPTAspectLock)
    CARROW_COPY_RECT(Autosmooth)
    CARROW_COPY_RECT(AutosmoothThreshold)
#undef CARROW_COPY_RECT
#undef CARROW_COPY_T
#undef CARROW_COPY
}
