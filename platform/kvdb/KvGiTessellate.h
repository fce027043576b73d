// Drawing-library graphics, private to the library's entity drawing: curve
// sampling at a deviation and the fill of planar regions with holes.
#pragma once

#include "kvdb/KvGePoint2d.h"
#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvStatus.h"

#include <cstdint>
#include <vector>

namespace kvgi {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// No curve of one entity is sampled into more points than this.
constexpr std::size_t kMaxCurvePoints = 1u << 16;

// Chord count for an arc of a radius and a sweep, so that no chord strays
// farther than the deviation from the arc: at least one per quarter turn.
int arcSegments(double radius, double sweep, double deviation);

// Points of a circular arc from startAngle over sweep (signed) in a plane,
// the first and last point included.
void sampleArc2d(const KvGePoint2d& center, double radius, double startAngle, double sweep, double deviation,
                 std::vector<KvGePoint2d>& out);

// The arc a bulge makes between two points: centre, radius, start angle
// and signed sweep. False for a straight (zero) bulge or equal points.
bool bulgeArc(const KvGePoint2d& p0, const KvGePoint2d& p1, double bulge, KvGePoint2d& center, double& radius,
              double& startAngle, double& sweep);

// A NURBS curve sampled at the deviation. The knot vector, the weights (empty:
// all 1) and the degree are checked; a curve that breaks them answers
// eInvalidInput and no points.
Kv::ErrorStatus sampleNurbs(int degree, const std::vector<double>& knots, const std::vector<double>& weights,
                            const std::vector<KvGePoint3d>& controlPoints, double deviation,
                            std::vector<KvGePoint3d>& out);

// Triangles of the region that the loops bound by the odd rule (a loop
// inside another is a hole, one inside that an island again). Vertices
// are the loops' points followed by the crossings the fill had to add;
// each triangle has three indices and, per edge, whether it lies on a
// loop (1) or inside the region (0). False when the fill failed.
struct Fill {
    std::vector<KvGePoint2d> vertices;
    std::vector<std::int32_t> triangles;
    std::vector<std::uint8_t> edgeOnBoundary;
};
bool fillLoops(const std::vector<std::vector<KvGePoint2d>>& loops, Fill& fill);

// The parts of the line origin + t * direction that lie inside the loops
// by the odd rule, as sorted parameter intervals.
void clipLineToLoops(const KvGePoint2d& origin, const KvGePoint2d& direction,
                     const std::vector<std::vector<KvGePoint2d>>& loops, std::vector<std::pair<double, double>>& out);

} // namespace kvgi
