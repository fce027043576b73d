// The geometry a scene node shows, in world space, as the host program
// prints and exports it: a mesh (vertices and triangles) for objects that
// convert to meshes, lines (points and their order) for shapes, nothing for
// helpers, lights and cameras. Shapes are taken as curves, not as their caps.
#pragma once

#include "host/Point3.h"

#include <array>
#include <vector>

class INode;

struct NodeGeometry {
    enum class Kind { None, Mesh, Shape };
    struct Line {
        std::vector<int> points;  // indices into verts
        bool closed = false;
    };

    Kind kind = Kind::None;
    std::vector<Point3> verts;
    std::vector<std::array<int, 3>> faces;
    std::vector<Line> lines;
    int splines = 0;
};

NodeGeometry ExtractGeometry(INode* node);
