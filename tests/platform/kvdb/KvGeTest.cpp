/*
 * Checks segment intersection and the arc through three points against tables of cases worked by
 * hand. Each row builds its geometry, runs one operation and compares both the returned flag and
 * the resulting values. Rows that must fail are checked as closely as the others, because callers
 * can see what a refused operation leaves behind.
 */
#include "kvdb/KvGeCircArc3d.h"
#include "kvdb/KvGeLineSeg3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(KvGeLineSeg3d, Intersection)
{
    struct Case {
        const char* name;
        // Ends of the first and of the second segment; "at" counts only when "meets" is true.
        KvGePoint3d a0, a1, b0, b1;
        bool meets;
        KvGePoint3d at;
    } cases[] = {
        {"crossing", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true, {1, 1, 0}},
        {"crossing in space", {0, 0, 0}, {0, 0, 4}, {-1, 0, 1}, {1, 0, 1}, true, {0, 0, 1}},
        {"touching at an end", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, true, {1, 0, 0}},
        {"lines cross beyond the segments", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, false, {}},
        {"skew, passing above", {0, 0, 0}, {2, 2, 0}, {0, 2, 1}, {2, 0, 1}, false, {}},
        {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false, {}},
        {"overlapping on one line", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, false, {}},
        {"degenerate segment", {1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {2, 2, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A start value that no row expects as its answer, so a miss that still writes to the
        // output point is noticed.
        KvGePoint3d p(-7, -7, -7);
        const bool meets = KvGeLineSeg3d(c.a0, c.a1).intersectWith(KvGeLineSeg3d(c.b0, c.b1), p);
        EXPECT_EQ(meets, c.meets);
        if (c.meets) {
            EXPECT_TRUE(p.isEqualTo(c.at, KvGeTol(1e-9, 1e-12)));
        } else {
            EXPECT_EQ(p, KvGePoint3d(-7, -7, -7));
        }
    }
    // Within the point tolerance a near miss counts as a crossing.
    KvGePoint3d p;
    EXPECT_TRUE(KvGeLineSeg3d({0, 0, 0}, {2, 0, 0}).intersectWith(KvGeLineSeg3d({1, 0.001, 0}, {1, 1, 0}), p,
                                                                  KvGeTol(0.01, 1e-12)));
    // The same pair as above, 0.001 apart: it meets at a tolerance of 0.01 and misses at the
    // default one, so the default has to stay below that gap.
    EXPECT_FALSE(KvGeLineSeg3d({0, 0, 0}, {2, 0, 0}).intersectWith(KvGeLineSeg3d({1, 0.001, 0}, {1, 1, 0}), p));
}

TEST(KvGeCircArc3d, ThroughThreePoints)
{
    struct Case {
        const char* name;
        KvGePoint3d p1, p2, p3;
        bool ok;
        KvGePoint3d center;
        double radius;
        // The normal is chosen so that the sweep from p1 through p2 to p3 is positive. From (1,0)
        // over (-1,0) to (0,1) the arc runs clockwise through 270 degrees, which is expected as
        // normal -Z with a sweep of 3*pi/2, not as a negative sweep.
        KvGeVector3d normal;
        double sweep;
    } cases[] = {
        {"quarter, counter-clockwise", {1, 0, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}, {0, 1, 0}, true, {0, 0, 0}, 1,
         {0, 0, 1}, kPi / 2},
        {"three quarters, clockwise", {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, true, {0, 0, 0}, 1, {0, 0, -1}, 3 * kPi / 2},
        {"off the origin, tilted", {3, 2, 1}, {1, 4, 1}, {-1, 2, 1}, true, {1, 2, 1}, 2, {0, 0, 1}, kPi},
        {"in a vertical plane", {2, 0, 0}, {0, 0, 2}, {-2, 0, 0}, true, {0, 0, 0}, 2, {0, -1, 0}, kPi},
        {"collinear", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, false, {0, 0, 0}, 0, {0, 0, 1}, 0},
        {"two equal points", {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, false, {1, 0, 0}, 0, {0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KvGeCircArc3d arc;
        // The checks below run for refused rows as well: there the centre is expected at p1, with
        // radius 0, normal +Z and no sweep.
        EXPECT_EQ(arc.set(c.p1, c.p2, c.p3), c.ok);
        EXPECT_TRUE(arc.center().isEqualTo(c.center, KvGeTol(1e-9, 1e-9)));
        EXPECT_NEAR(arc.radius(), c.radius, 1e-9);
        EXPECT_TRUE(arc.normal().isEqualTo(c.normal, KvGeTol(1e-9, 1e-9)));
        EXPECT_NEAR(arc.endAng() - arc.startAng(), c.sweep, 1e-9);
        if (c.ok) {
            EXPECT_TRUE(arc.startPoint().isEqualTo(c.p1, KvGeTol(1e-9, 1e-9)));
            EXPECT_TRUE(arc.endPoint().isEqualTo(c.p3, KvGeTol(1e-9, 1e-9)));
        }
    }
}

} // namespace
