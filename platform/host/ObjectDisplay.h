// Host stand-in, internal: display and hit testing shared by the object
// classes. Geometry is drawn in the node's object space (the node's object
// transform, the identity without a node) into the viewport's recording
// graphics window; hit testing draws the same in pick mode against a region
// made from the pick point (4 pixels, or the caller's rectangle).
#pragma once

#include "host/TimeValue.h"

class BezierShape;
class INode;
class Mesh;
class PolyShape;
class ViewExp;
struct IPoint2;
class Point3;

struct DisplayGeometry {
    const Mesh* mesh = nullptr;
    const PolyShape* lines = nullptr;
    const BezierShape* splines = nullptr;
    // Markers drawn as plus signs (lights, points, targets).
    const Point3* markers = nullptr;
    int numMarkers = 0;
};

int DisplayObjectGeometry(TimeValue t, INode* inode, ViewExp* vpt, const DisplayGeometry& geom);
int HitTestObjectGeometry(TimeValue t, INode* inode, int type, int crossing, IPoint2* p, ViewExp* vpt,
                          const DisplayGeometry& geom);
