/*
 * Builds, combines, inverts and applies 4x4 transforms for column vectors, so in A * B the
 * right-hand matrix acts first. The setTo functions start from the identity and overwrite the
 * whole matrix, and the static makers wrap them around a fresh one. Determinant and inverse share
 * one elimination routine. The plane frames come from arbitraryAxis, which turns a lone normal
 * into three axes that setCoordSystem stores as columns.
 */
#include "kvdb/KvGeMatrix3d.h"

#include <cmath>

const KvGeMatrix3d KvGeMatrix3d::kIdentity{};

KvGeMatrix3d::KvGeMatrix3d()
{
    setToIdentity();
}

KvGeMatrix3d& KvGeMatrix3d::setToIdentity()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            entry[r][c] = r == c ? 1.0 : 0.0;
    return *this;
}

KvGeMatrix3d KvGeMatrix3d::operator*(const KvGeMatrix3d& m) const
{
    // The product is gathered in a separate matrix, so multiplying a matrix by itself or assigning
    // the result back to an operand reads no half-written entries.
    KvGeMatrix3d out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += entry[r][k] * m.entry[k][c];
            out.entry[r][c] = s;
        }
    return out;
}

bool KvGeMatrix3d::operator==(const KvGeMatrix3d& m) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (entry[r][c] != m.entry[r][c])
                return false;
    return true;
}

// The point tolerance is applied to each of the 16 entries, rotation terms and translation alike;
// a difference equal to it still passes.
bool KvGeMatrix3d::isEqualTo(const KvGeMatrix3d& m, const KvGeTol& tol) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(entry[r][c] - m.entry[r][c]) > tol.equalPoint())
                return false;
    return true;
}

KvGeMatrix3d KvGeMatrix3d::transpose() const
{
    KvGeMatrix3d out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.entry[r][c] = entry[c][r];
    return out;
}

namespace {

// Gauss-Jordan with partial pivoting on a copy; answers false for a singular matrix.
bool invertInto(const double (&in)[4][4], double (&out)[4][4], double* determinant)
{
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = in[r][c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    double det = 1.0;
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        // Taking the largest remaining entry in the column as pivot limits rounding error and
        // avoids dividing by a zero that a row swap can get round.
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        // Only an exact zero counts as singular, so a nearly singular matrix is still inverted,
        // with large entries. On this exit out has not been written.
        if (a[pivot][col] == 0.0) {
            if (determinant)
                *determinant = 0.0;
            return false;
        }
        if (pivot != col) {
            for (int c = 0; c < 8; ++c)
                std::swap(a[pivot][c], a[col][c]);
            // Each row swap flips the sign of the determinant: the matrix that exchanges x and y
            // has pivots of 1 and one swap, giving -1.
            det = -det;
        }
        // The pivot is copied because the division loop overwrites a[col][col] with 1 on its way;
        // f below is copied for the same reason.
        double p = a[col][col];
        det *= p;
        for (int c = 0; c < 8; ++c)
            a[col][c] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == col || a[r][col] == 0.0)
                continue;
            double f = a[r][col];
            for (int c = 0; c < 8; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r][c] = a[r][c + 4];
    if (determinant)
        *determinant = det;
    return true;
}

} // namespace

double KvGeMatrix3d::det() const
{
    double out[4][4];
    double d = 0.0;
    invertInto(entry, out, &d);
    return d;
}

bool KvGeMatrix3d::invert()
{
    double out[4][4];
    if (!invertInto(entry, out, nullptr))
        return false;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            entry[r][c] = out[r][c];
    return true;
}

// A singular matrix comes back unchanged, with no sign of failure; use invert() where that has to
// be noticed.
KvGeMatrix3d KvGeMatrix3d::inverse() const
{
    KvGeMatrix3d m = *this;
    m.invert();
    return m;
}

KvGeMatrix3d& KvGeMatrix3d::setToTranslation(const KvGeVector3d& v)
{
    setToIdentity();
    entry[0][3] = v.x;
    entry[1][3] = v.y;
    entry[2][3] = v.z;
    return *this;
}

KvGeMatrix3d& KvGeMatrix3d::setToScaling(double sx, double sy, double sz, const KvGePoint3d& center)
{
    setToIdentity();
    entry[0][0] = sx;
    entry[1][1] = sy;
    entry[2][2] = sz;
    // This translation keeps the centre fixed: with sx = 2 and center.x = 3 it is -3, and 3 * 2 -
    // 3 is 3 again.
    entry[0][3] = center.x * (1.0 - sx);
    entry[1][3] = center.y * (1.0 - sy);
    entry[2][3] = center.z * (1.0 - sz);
    return *this;
}

// The angle is in radians, counter-clockwise about the axis: a quarter turn about +Z takes +X to
// +Y. The axis may have any length; a zero one leaves the identity.
KvGeMatrix3d& KvGeMatrix3d::setToRotation(double angle, const KvGeVector3d& axis, const KvGePoint3d& center)
{
    setToIdentity();
    KvGeVector3d u = axis.normal();
    if (u.isZeroLength())
        return *this;
    double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    entry[0][0] = t * u.x * u.x + c;
    entry[0][1] = t * u.x * u.y - s * u.z;
    entry[0][2] = t * u.x * u.z + s * u.y;
    entry[1][0] = t * u.x * u.y + s * u.z;
    entry[1][1] = t * u.y * u.y + c;
    entry[1][2] = t * u.y * u.z - s * u.x;
    entry[2][0] = t * u.x * u.z - s * u.y;
    entry[2][1] = t * u.y * u.z + s * u.x;
    entry[2][2] = t * u.z * u.z + c;
    // The translation column is still zero here, so this is the centre after rotation alone, and
    // the difference brings it back. A quarter turn about +Z with centre (1,0,0) moves it to
    // (0,1,0), giving a translation of (1,-1,0).
    KvGePoint3d moved = transformPoint(center);
    entry[0][3] = center.x - moved.x;
    entry[1][3] = center.y - moved.y;
    entry[2][3] = center.z - moved.z;
    return *this;
}

// The result maps coordinates in the given frame to the space in which the axes are expressed. The
// axes are stored as passed, neither normalised nor checked for right angles, so scaled or skewed
// frames are possible.
KvGeMatrix3d& KvGeMatrix3d::setCoordSystem(const KvGePoint3d& origin, const KvGeVector3d& xAxis,
                                           const KvGeVector3d& yAxis, const KvGeVector3d& zAxis)
{
    setToIdentity();
    const KvGeVector3d* axes[3] = {&xAxis, &yAxis, &zAxis};
    for (int c = 0; c < 3; ++c) {
        entry[0][c] = axes[c]->x;
        entry[1][c] = axes[c]->y;
        entry[2][c] = axes[c]->z;
    }
    entry[0][3] = origin.x;
    entry[1][3] = origin.y;
    entry[2][3] = origin.z;
    return *this;
}

void KvGeMatrix3d::getCoordSystem(KvGePoint3d& origin, KvGeVector3d& xAxis, KvGeVector3d& yAxis,
                                  KvGeVector3d& zAxis) const
{
    origin = {entry[0][3], entry[1][3], entry[2][3]};
    xAxis = {entry[0][0], entry[1][0], entry[2][0]};
    yAxis = {entry[0][1], entry[1][1], entry[2][1]};
    zAxis = {entry[0][2], entry[1][2], entry[2][2]};
}

KvGePoint3d KvGeMatrix3d::transformPoint(const KvGePoint3d& p) const
{
    double x = entry[0][0] * p.x + entry[0][1] * p.y + entry[0][2] * p.z + entry[0][3];
    double y = entry[1][0] * p.x + entry[1][1] * p.y + entry[1][2] * p.z + entry[1][3];
    double z = entry[2][0] * p.x + entry[2][1] * p.y + entry[2][2] * p.z + entry[2][3];
    double w = entry[3][0] * p.x + entry[3][1] * p.y + entry[3][2] * p.z + entry[3][3];
    // Affine matrices give w = 1 and skip the division; w = 0 has no finite image, and the
    // undivided coordinates are returned.
    if (w != 1.0 && w != 0.0)
        return {x / w, y / w, z / w};
    return {x, y, z};
}

// Directions ignore the translation and the bottom row, so moving the origin does not change them.
KvGeVector3d KvGeMatrix3d::transformVector(const KvGeVector3d& v) const
{
    return {entry[0][0] * v.x + entry[0][1] * v.y + entry[0][2] * v.z,
            entry[1][0] * v.x + entry[1][1] * v.y + entry[1][2] * v.z,
            entry[2][0] * v.x + entry[2][1] * v.y + entry[2][2] * v.z};
}

KvGeMatrix3d KvGeMatrix3d::translation(const KvGeVector3d& v)
{
    KvGeMatrix3d m;
    return m.setToTranslation(v);
}

KvGeMatrix3d KvGeMatrix3d::scaling(double sx, double sy, double sz)
{
    KvGeMatrix3d m;
    return m.setToScaling(sx, sy, sz);
}

KvGeMatrix3d KvGeMatrix3d::rotation(double angle, const KvGeVector3d& axis, const KvGePoint3d& center)
{
    KvGeMatrix3d m;
    return m.setToRotation(angle, axis, center);
}

void KvGeMatrix3d::arbitraryAxis(const KvGeVector3d& normal, KvGeVector3d& xAxis, KvGeVector3d& yAxis,
                                 KvGeVector3d& zAxis)
{
    zAxis = normal.normal();
    if (zAxis.isZeroLength())
        zAxis = KvGeVector3d::kZAxis;
    // Crossing with world z would give a near-zero vector when the normal is almost parallel to
    // it, hence the switch to world y. Normal (0,0,1) gives x = (1,0,0) and y = (0,1,0); normal
    // (0,0,-1) gives x = (-1,0,0) and y = (0,1,0).
    constexpr double kLimit = 1.0 / 64.0;
    if (std::fabs(zAxis.x) < kLimit && std::fabs(zAxis.y) < kLimit)
        xAxis = KvGeVector3d::kYAxis.crossProduct(zAxis).normal();
    else
        xAxis = KvGeVector3d::kZAxis.crossProduct(zAxis).normal();
    yAxis = zAxis.crossProduct(xAxis).normal();
}

// The origin stays at zero, making this a pure rotation; worldToPlane depends on that, since a
// transpose would not undo a translation.
KvGeMatrix3d KvGeMatrix3d::planeToWorld(const KvGeVector3d& normal)
{
    KvGeVector3d x, y, z;
    arbitraryAxis(normal, x, y, z);
    KvGeMatrix3d m;
    return m.setCoordSystem(KvGePoint3d::kOrigin, x, y, z);
}

KvGeMatrix3d KvGeMatrix3d::worldToPlane(const KvGeVector3d& normal)
{
    // The plane's frame is orthonormal, so its inverse is its transpose.
    return planeToWorld(normal).transpose();
}

// Unlike the vector version below, this one applies the translation and the division by w.
KvGePoint3d& KvGePoint3d::transformBy(const KvGeMatrix3d& m)
{
    return *this = m.transformPoint(*this);
}

KvGeVector3d& KvGeVector3d::transformBy(const KvGeMatrix3d& m)
{
    return *this = m.transformVector(*this);
}
