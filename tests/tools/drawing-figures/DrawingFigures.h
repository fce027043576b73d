// The figures of a drawing as the drawing library itself draws it: per layer
// of the model space, how many faces and curve pieces the entities draw and
// the world-space box around them. The end-to-end tests compare the scene
// made by an attach against these figures, so the rules below are the
// contract between the two and change only together with the stored figures
// in tests/data/figures/.
//
// How the figures are made:
// - Every model-space entity, in the model space's order, sets its
//   attributes on a traits object of ours and then draws itself into a
//   world draw of ours (worldDraw), the way the module's capture lets it.
//   Nested drawables (block contents, attributes, dimension graphics) are
//   drawn into the same world draw under the model transforms pushed by
//   their parent, so a block reference brings its whole expanded contents.
// - Everything an entity draws, nested drawables included, counts for the
//   layer of the model-space entity itself: grouping keys are made from the
//   model-space entity, so its layer is the one its scene object carries.
// - A model-space entity marked invisible draws nothing and counts as
//   `invisible`; a nested drawable marked invisible is left out, as the
//   module's sink leaves it out.
//
// Counting rules (per primitive call the entity makes):
// - face: one polygon call (3 or more points); one cell of a mesh grid
//   ((rows - 1) x (columns - 1) cells, rows and columns of at least 2); one
//   face of a shell face list with 3 or more vertices (holes, the negative
//   counts, are no faces). `triangles` counts the same faces as a mesh
//   holds them after triangulation: n - 2 for a polygon of n points, plus 2
//   per hole; 2 per mesh cell.
// - curve piece: one call of circle (either form), circular arc (either
//   form), polyline (2 or more points), world line, or lightweight polyline
//   (one call however many segments and bulges it has).
//   `thick` counts the curve pieces drawn while a thickness was in force
//   (the traits' thickness, or a lightweight polyline's own): the module
//   turns those into walls, so they reach the scene as faces.
// - point: one point of a points call; not in the box.
// - skipped: text (both forms), construction line, ray, row of dots and
//   image calls, which make no scene geometry; not in the box.
// Faces and curve pieces go into the box: every point of a polygon or mesh,
// every point a shell's faces use, every point of a polyline; the exact
// extent of circles and arcs (also of the bulges of a lightweight polyline)
// under the model transform; for a thick curve piece also its wall's far
// side (the piece moved along its normal by the thickness). A world line is
// a curve piece like a two-point polyline. Widths of lightweight polylines
// are not in the box.
//
// A drawing that does not open gives its status and the library's message
// and no layers.
#pragma once

#include "kvdb/KvGePoint3d.h"

#include <cstdint>
#include <map>
#include <string>

struct FigureBox {
    bool empty = true;
    KvGePoint3d min, max;

    void add(const KvGePoint3d& p);
    void add(const FigureBox& other);
};

struct LayerFigures {
    std::uint64_t entities = 0;  // model-space entities on the layer, drawn or not
    std::uint64_t invisible = 0; // of those, the ones marked invisible
    std::uint64_t faces = 0;
    std::uint64_t triangles = 0;
    std::uint64_t curves = 0;
    std::uint64_t thick = 0;
    std::uint64_t points = 0;
    std::uint64_t skipped = 0;
    bool off = false, frozen = false;
    FigureBox box;
};

struct DrawingFigures {
    int status = 0;       // Kv::ErrorStatus of the open; 0 when it opened
    std::string message;  // the status text and the library's message when it did not
    std::uint64_t modelSpaceEntities = 0;
    std::map<std::string, LayerFigures> layers; // by layer name (UTF-8), bytewise order
};

// Opens the DXF at path (UTF-8) through the drawing library and computes its
// figures. Never throws; a failed open is reported in the result.
DrawingFigures ComputeDrawingFigures(const std::string& path);

// The stable text form stored in tests/data/figures/: a first line
// "carrow-figures 1", "drawing NAME", "status CODE", "message TEXT" when the
// open failed, "entities N", then one line per layer in name order:
//   layer entities=N invisible=N faces=N triangles=N curves=N thick=N
//         points=N skipped=N off=0|1 frozen=0|1 box=X0,Y0,Z0,X1,Y1,Z1|empty name=NAME
// (one line; the name runs to the end of the line). Coordinates are written
// with 9 significant digits.
std::string FormatDrawingFigures(const DrawingFigures& figures, const std::string& name);

// Reads that form back. False with error set when the text is not in it.
bool ParseDrawingFigures(const std::string& text, DrawingFigures& figures, std::string& name, std::string& error);

// Compares two sets of figures: counts, states and names exactly, box
// corners within a relative tolerance (1e-7 of the box's size, at least
// 1e-9). Answers the differences, one per line; empty when they agree.
std::string CompareDrawingFigures(const DrawingFigures& expected, const DrawingFigures& actual);

// The file that keeps a drawing's figures: its name with every folder
// separator made "__", and ".txt" (corpus/netdxf/a.dxf: corpus__netdxf__a.dxf.txt).
std::string FiguresFileName(const std::string& name);
