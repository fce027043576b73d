// The figures of the host's scene, to set beside a drawing's figures
// (DrawingFigures.h): per host layer, what the nodes on it show in world
// space, taken from the geometry the host program prints and exports
// (scene-host/SceneGeometry), so the scene is read as a person sees it.
//
// Per layer: `nodes` with geometry or without; `triangles`, the faces of
// their meshes; `lines`, the lines of their shapes (one per spline or
// polyline piece); `box`, around every mesh vertex and every shape point.
// Helpers, lights and cameras add a node and nothing else. A node without a
// layer counts under the name "".
//
// How a drawing's figures should meet these depends on the attach's
// settings (grouping, thickness, capping); CompareByLayer states the plain
// rule for an attach by layer without capping, where every drawing layer
// that draws something becomes a host layer of the same name.
#pragma once

#include "DrawingFigures.h"

#include <cstdint>
#include <map>
#include <string>

struct SceneLayerFigures {
    std::uint64_t nodes = 0;
    std::uint64_t triangles = 0;
    std::uint64_t lines = 0;
    FigureBox box;
};

struct SceneFigures {
    std::map<std::string, SceneLayerFigures> layers;
};

// The figures of every node of the current scene (the root's descendants).
SceneFigures ComputeSceneFigures();

// What must hold after an attach by layer whatever the settings: every
// drawing layer that draws faces or curve pieces has a host layer of its
// name with a node on it, the two boxes agree within tolerance (a fraction
// of the drawing's box size, at least that fraction of 1 unit), and no host
// layer shows geometry that the drawing does not draw. Counts are left to
// the caller, who knows how the settings weld, drop, extrude and cap
// pieces; so is whether layers that are off or frozen come along, so they
// are left out of the comparison. Answers the differences, one per line;
// empty when they agree.
std::string CompareByLayer(const DrawingFigures& drawing, const SceneFigures& scene, double tolerance);
