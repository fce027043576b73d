// Drawing-library graphics: a clip boundary that a drawable pushes around
// the graphics it wants clipped (a clipped block reference): a polygon in a
// plane, optional front and back clipping distances along the plane's
// normal, and the transform from the drawable's coordinates to the clip
// plane's. The boundary is the caller's; whoever takes it only points at it.
#pragma once

#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvGePoint2d.h"

#include <vector>

struct KvGiClipBoundary {
    KvGeVector3d normal = KvGeVector3d::kZAxis;
    KvGePoint3d point;
    std::vector<KvGePoint2d> points;
    KvGeMatrix3d xToClipSpace;
    KvGeMatrix3d inverseBlockRefXForm;
    bool clippingFront = false;
    bool clippingBack = false;
    double frontClipZ = 0.0;
    double backClipZ = 0.0;
    bool drawBoundary = false;
};
