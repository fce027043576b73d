/*
 * Sums up the host's scene per layer and checks it against a drawing's figures. The walk starts at
 * the root node, adds each node below it to the entry for its layer, and returns the finished map.
 * The comparison takes that map and runs twice, first from the drawing's layers to the scene's and
 * then back, because either pass alone would miss layers that only the other side has. It reads
 * both inputs without changing them and reports differences as text.
 */
#include "SceneFigures.h"

#include "scene-host/SceneGeometry.h"

#include "host/INode.h"
#include "host/Interface.h"
#include "host/LayerManager.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace {

// The node is counted before its geometry is looked at, so a layer that holds only helpers still
// gets an entry, with an empty box. The comparison relies on this to tell a layer without nodes
// from one whose nodes show nothing.
void AddNode(INode* node, SceneFigures& figures)
{
    std::string layer;
    if (ILayer* l = node->GetLayer())
        layer = l->GetName().str();
    SceneLayerFigures& f = figures.layers[layer];
    ++f.nodes;
    const NodeGeometry g = ExtractGeometry(node);
    f.triangles += g.faces.size();
    f.lines += g.lines.size();
    for (const Point3& p : g.verts)
        f.box.add(KvGePoint3d(p.x, p.y, p.z));
}

// The longest side, not the diagonal. It is the scale that the tolerance is multiplied by.
double BoxSize(const FigureBox& b)
{
    return std::max({b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z});
}

} // namespace

SceneFigures ComputeSceneFigures()
{
    SceneFigures figures;
    INode* root = GetCOREInterface()->GetRootNode();
    if (root == nullptr)
        return figures;
    // The hierarchy of a loaded scene is checked for cycles when it loads;
    // the walk still keeps to what it has not seen.
    std::vector<INode*> stack{root};
    std::vector<INode*> seen;
    while (!stack.empty()) {
        INode* node = stack.back();
        stack.pop_back();
        if (std::find(seen.begin(), seen.end(), node) != seen.end())
            continue;
        seen.push_back(node);
        // The root is not counted itself, but its children are still followed.
        if (node != root)
            AddNode(node, figures);
        for (int i = 0; i < node->NumberOfChildren(); ++i) {
            if (INode* child = node->GetChildNode(i))
                stack.push_back(child);
        }
    }
    return figures;
}

std::string CompareByLayer(const DrawingFigures& drawing, const SceneFigures& scene, double tolerance)
{
    std::ostringstream d;
    for (const auto& [name, l] : drawing.layers) {
        // Whether a layer that is off or frozen is attached is the settings'
        // choice: such a layer may or may not be in the scene.
        if (l.faces + l.curves == 0 || l.off || l.frozen)
            continue;
        auto it = scene.layers.find(name);
        if (it == scene.layers.end() || it->second.nodes == 0) {
            d << "layer " << name << ": drawn in the drawing, no node in the scene\n";
            continue;
        }
        const FigureBox& sb = it->second.box;
        if (sb.empty) {
            d << "layer " << name << ": its nodes show no geometry\n";
            continue;
        }
        // With a tolerance of 0.001, a box 500 units long may be off by 0.5 at each coordinate,
        // and one 0.2 units long by 0.001, since the size is taken as at least 1.
        const double allowed = tolerance * std::max(1.0, BoxSize(l.box));
        const double want[6] = {l.box.min.x, l.box.min.y, l.box.min.z, l.box.max.x, l.box.max.y, l.box.max.z};
        const double got[6] = {sb.min.x, sb.min.y, sb.min.z, sb.max.x, sb.max.y, sb.max.z};
        static const char* const kCorner[6] = {"min x", "min y", "min z", "max x", "max y", "max z"};
        for (int i = 0; i < 6; ++i) {
            // Written as a negated <= so that a NaN coordinate, for which every comparison is
            // false, is reported as a difference.
            if (!(std::fabs(want[i] - got[i]) <= allowed))
                d << "layer " << name << ": box " << kCorner[i] << " " << want[i] << " in the drawing, " << got[i]
                  << " in the scene\n";
        }
    }
    for (const auto& [name, s] : scene.layers) {
        if (s.triangles + s.lines == 0)
            continue;
        auto it = drawing.layers.find(name);
        if (it != drawing.layers.end() && (it->second.off || it->second.frozen))
            continue;
        // A drawing layer with only points or skipped calls counts as drawing nothing here.
        if (it == drawing.layers.end() || it->second.faces + it->second.curves == 0)
            d << "layer " << name << ": geometry in the scene that the drawing does not draw\n";
    }
    return d.str();
}
