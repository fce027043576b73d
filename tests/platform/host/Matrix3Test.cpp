/*
 * Checks matrix and box arithmetic against values worked out by hand. Points are row vectors
 * multiplied from the left, so in a product the left matrix acts first and row 3 holds the
 * translation. Several tests also cover the flags a matrix keeps about itself, which speed up or
 * describe its contents but may not change a result. Comparisons allow a small tolerance wherever
 * rotation or division brings in rounding.
 */
#include "host/Box3.h"
#include "host/Matrix3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kEps = 1e-5f;

void ExpectRow(const Matrix3& m, int row, const Point3& want)
{
    const Point3 got = m.GetRow(row);
    EXPECT_NEAR(got.x, want.x, kEps) << "row " << row;
    EXPECT_NEAR(got.y, want.y, kEps) << "row " << row;
    EXPECT_NEAR(got.z, want.z, kEps) << "row " << row;
}

TEST(Matrix3, IdentityFlagsFollowTheNumbers)
{
    Matrix3 m(true);
    EXPECT_TRUE(m.IsIdentity());
    m.Translate(Point3(1, 2, 3));
    // Each operation clears only the flag it breaks: moving leaves rotation and scale marked as
    // identity, and turning then leaves only scale.
    EXPECT_EQ(m.GetIdentFlags(), ROT_IDENT | SCL_IDENT);
    m.RotateZ(0.5f);
    EXPECT_EQ(m.GetIdentFlags(), SCL_IDENT);
    const Point3 t = m.GetTrans();
    m.Scale(Point3(2, 2, 2));
    EXPECT_EQ(m.GetIdentFlags(), 0u);
    EXPECT_EQ(m.GetTrans(), t) << "Scale without scaleTrans keeps the translation";
    m.Scale(Point3(2, 2, 2), true);
    EXPECT_EQ(m.GetTrans(), t * 2.0f);

    Matrix3 raw;
    raw.m[0][0] = raw.m[1][1] = raw.m[2][2] = 1.0f;
    // Direct writes to m do not touch the flags, so they have to be worked out again from the
    // numbers.
    raw.ValidateFlags();
    EXPECT_TRUE(raw.IsIdentity());
    raw.m[3][0] = 2.0f;  // written behind the flags' back
    // The flags still claim an identity here. The product must use the numbers all the same, so
    // the origin lands on (2, 0, 0).
    EXPECT_EQ(Point3(0, 0, 0) * raw, Point3(2, 0, 0));
    EXPECT_EQ((raw * Matrix3(true)).GetTrans(), Point3(2, 0, 0));
}

TEST(Matrix3, RotationsAreRightHandedRowVectors)
{
    const float half = static_cast<float>(M_PI / 2);
    struct Case { const char* name; Matrix3 m; Point3 in, out; } cases[] = {
        {"z turns x to y", RotateZMatrix(half), Point3(1, 0, 0), Point3(0, 1, 0)},
        {"x turns y to z", RotateXMatrix(half), Point3(0, 1, 0), Point3(0, 0, 1)},
        {"y turns z to x", RotateYMatrix(half), Point3(0, 0, 1), Point3(1, 0, 0)},
        {"axis-angle about z", RotAngleAxisMatrix(Point3(0, 0, 2), half), Point3(1, 0, 0), Point3(0, 1, 0)},
        {"translation last", TransMatrix(Point3(5, 0, 0)) * RotateZMatrix(half), Point3(0, 0, 0), Point3(0, 5, 0)},
    };
    // In the last row the point first moves to (5, 0, 0) and is then turned to (0, 5, 0). The
    // axis-angle row passes an axis of length 2, so its length may not affect the rotation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE((c.in * c.m).Equals(c.out, kEps));
    }
}

TEST(Matrix3, InverseOfRotatedNonUniformScale)
{
    Matrix3 m(true);
    // Uneven scaling before the rotations means that the transpose would not do as the inverse; a
    // full inversion is needed.
    m.Scale(Point3(2.0f, 0.5f, 3.0f));
    m.RotateX(0.3f);
    m.RotateZ(1.1f);
    m.Translate(Point3(4, -5, 6));
    const Matrix3 inv = Inverse(m);
    EXPECT_TRUE((m * inv).Equals(Matrix3(true), 1e-5f));
    EXPECT_TRUE((inv * m).Equals(Matrix3(true), 1e-5f));
    const Point3 p(1.5f, -2.0f, 0.25f);
    EXPECT_TRUE(((p * m) * inv).Equals(p, 1e-5f));

    // A zero scale on z flattens space, so no inverse exists.
    Matrix3 flat(true);
    flat.Scale(Point3(1, 1, 0));
    Matrix3 copy = flat;
    EXPECT_FALSE(copy.Invert());
    EXPECT_EQ(copy, flat) << "a singular matrix is left as it was";
}

TEST(Matrix3, ParityAndDecomposition)
{
    struct Case { const char* name; Point3 scale; bool mirrored; } cases[] = {
        {"plain", Point3(1, 2, 3), false},
        {"mirror x", Point3(-1, 1, 1), true},
        {"mirror two axes is a rotation", Point3(-1, -1, 1), false},
        {"mirror z", Point3(2, 2, -0.5f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An odd number of negative factors mirrors. Scale (-1, -1, 1) has a positive product and
        // is just a half turn about z.
        Matrix3 m = ScaleMatrix(c.scale) * RotateYMatrix(0.7f) * TransMatrix(Point3(1, 2, 3));
        EXPECT_EQ(m.Parity(), c.mirrored);

        Point3 t, s;
        Matrix3 r;
        ASSERT_TRUE(DecomposeMatrix(m, t, r, s));
        EXPECT_FALSE(r.Parity());
        // A mirror is always reported as a negative x scale, with the rotation adjusted to match,
        // so a mirror in z does not return its original factors. That is why the parts are
        // multiplied together again below instead of being compared with c.scale.
        EXPECT_EQ(s.x < 0, c.mirrored);
        EXPECT_TRUE((ScaleMatrix(s) * r * TransMatrix(t)).Equals(m, 1e-5f));
    }
}

TEST(Matrix3, ArbitraryAxisFromNormal)
{
    const float nearZ = 0.01f;  // below 1/64, so the world y axis is used
    // The normalised x is just under 0.01, still below 1/64 = 0.015625. The case itself passes the
    // normal at its raw length, so ArbAxis has to normalise it.
    const Point3 nz = Point3(nearZ, 0.0f, 1.0f).Normalize();
    struct Case { const char* name; Point3 normal; Point3 ax, ay; } cases[] = {
        {"z normal is the identity", Point3(0, 0, 1), Point3(1, 0, 0), Point3(0, 1, 0)},
        {"x normal", Point3(1, 0, 0), Point3(0, 1, 0), Point3(0, 0, 1)},
        {"-z normal", Point3(0, 0, -1), Point3(-1, 0, 0), Point3(0, 1, 0)},
        {"near z uses world y", Point3(nearZ, 0, 1), CrossProd(Point3(0, 1, 0), nz).Normalize(),
         CrossProd(nz, CrossProd(Point3(0, 1, 0), nz).Normalize())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix3 m;
        ArbAxis(c.normal, m);
        ExpectRow(m, 0, c.ax);
        ExpectRow(m, 1, c.ay);
        ExpectRow(m, 2, c.normal.Normalize());
        ExpectRow(m, 3, Point3());
        // The three axes must form a right-handed set for every normal.
        EXPECT_FALSE(m.Parity());
    }
}

TEST(Box3, EmptyGrowsAndTransforms)
{
    Box3 b;
    EXPECT_TRUE(b.IsEmpty());
    b += Point3(1, 1, 1);
    // Each axis grows on its own: x and y take a new minimum, while z takes a new maximum.
    b += Point3(-1, 0, 2);
    EXPECT_EQ(b.pmin, Point3(-1, 0, 1));
    EXPECT_EQ(b.pmax, Point3(1, 1, 2));
    const Box3 moved = b * TransMatrix(Point3(10, 0, 0));
    EXPECT_EQ(moved.pmin, Point3(9, 0, 1));
    // An empty box has no corners to turn, so it must remain empty instead of becoming a box
    // around whatever it holds.
    EXPECT_TRUE((Box3() * RotateZMatrix(1.0f)).IsEmpty());
}

}  // namespace
