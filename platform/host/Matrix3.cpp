/*
 * Implements the arithmetic of a row-vector transform: building, composing, inverting and
 * splitting it. Products and determinants are computed in double and stored as float. Most changes
 * go through the matrix product or SetRow, and the identity flags are then recomputed or adjusted
 * to suit. Code that writes elements directly has to call ValidateFlags afterwards or set the
 * flags itself.
 */
#include "host/Matrix3.h"

#include <algorithm>
#include <cmath>

namespace {

// Determinants below this (relative to the axis lengths) are treated as a
// collapsed frame: single-precision products cannot invert them reliably.
constexpr double kSingular = 1e-12;

// Determinant of the three axis rows; the translation plays no part. Its sign tells handedness and
// its size, set against the axis lengths, tells whether the axes have collapsed.
double Det3(const Matrix3& a)
{
    const double a00 = a.m[0][0], a01 = a.m[0][1], a02 = a.m[0][2];
    const double a10 = a.m[1][0], a11 = a.m[1][1], a12 = a.m[1][2];
    const double a20 = a.m[2][0], a21 = a.m[2][1], a22 = a.m[2][2];
    return a00 * (a11 * a22 - a12 * a21) - a01 * (a10 * a22 - a12 * a20) + a02 * (a10 * a21 - a11 * a20);
}

}  // namespace

Matrix3::Matrix3() : m{}, m_flags(0) {}

Matrix3::Matrix3(bool identity) : m{}, m_flags(0)
{
    if (identity)
        IdentityMatrix();
}

Matrix3::Matrix3(const Point3& row0, const Point3& row1, const Point3& row2, const Point3& row3) : m{}, m_flags(0)
{
    SetRow(0, row0);
    SetRow(1, row1);
    SetRow(2, row2);
    SetRow(3, row3);
    // SetRow only clears flags, so without this call a matrix built from identity rows would not
    // report itself as one.
    ValidateFlags();
}

void Matrix3::IdentityMatrix()
{
    // Zero also resets the flags, so it has to run before they are set.
    Zero();
    m[0][0] = m[1][1] = m[2][2] = 1.0f;
    m_flags = MAT_IDENT;
}

void Matrix3::Zero()
{
    for (auto& row : m)
        row[0] = row[1] = row[2] = 0.0f;
    m_flags = 0;
}

Point3 Matrix3::GetRow(int i) const
{
    if (i < 0 || i > 3)
        return Point3();
    return Point3(m[i][0], m[i][1], m[i][2]);
}

void Matrix3::SetRow(int i, const Point3& p)
{
    if (i < 0 || i > 3)
        return;
    m[i][0] = p.x;
    m[i][1] = p.y;
    m[i][2] = p.z;
    // Flags are dropped without looking at the new values. That is cautious but true, as a missing
    // flag only means the part is not known to be the identity.
    if (i == 3)
        m_flags &= ~POS_IDENT;
    else
        m_flags &= ~(ROT_IDENT | SCL_IDENT);
}

Point3 Matrix3::GetColumn3(int i) const
{
    if (i < 0 || i > 2)
        return Point3();
    return Point3(m[0][i], m[1][i], m[2][i]);
}

void Matrix3::ValidateFlags()
{
    // ScaleMatrix of (2, 3, 4) ends with the position and rotation flags, a quarter turn about z
    // with the position and scale flags.
    m_flags = 0;
    if (m[3][0] == 0.0f && m[3][1] == 0.0f && m[3][2] == 0.0f)
        m_flags |= POS_IDENT;
    bool diagonal = true;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (r != c && m[r][c] != 0.0f)
                diagonal = false;
    // A diagonal with a negative entry mirrors, which is not "no rotation".
    if (diagonal && m[0][0] > 0.0f && m[1][1] > 0.0f && m[2][2] > 0.0f)
        m_flags |= ROT_IDENT;
    // Unit, mutually orthogonal axes carry no scale.
    constexpr float kEps = 1e-6f;
    const Point3 x = GetRow(0), y = GetRow(1), z = GetRow(2);
    // The positive determinant keeps a mirror, whose axes may also be unit and orthogonal, from
    // counting as free of scale.
    if (std::fabs(x.LengthSquared() - 1.0f) <= kEps && std::fabs(y.LengthSquared() - 1.0f) <= kEps &&
        std::fabs(z.LengthSquared() - 1.0f) <= kEps && std::fabs(x % y) <= kEps && std::fabs(x % z) <= kEps &&
        std::fabs(y % z) <= kEps && Det3(*this) > 0.0)
        m_flags |= SCL_IDENT;
    // The identity flags together promise the exact identity.
    if ((m_flags & (ROT_IDENT | SCL_IDENT)) == (ROT_IDENT | SCL_IDENT) &&
        !(m[0][0] == 1.0f && m[1][1] == 1.0f && m[2][2] == 1.0f))
        m_flags &= ~SCL_IDENT;
}

void Matrix3::SetTrans(const Point3& p)
{
    SetRow(3, p);
    // SetRow has just cleared the position flag, so a zero translation has to earn it back.
    if (p.x == 0.0f && p.y == 0.0f && p.z == 0.0f)
        m_flags |= POS_IDENT;
}

void Matrix3::SetTrans(int i, float v)
{
    if (i < 0 || i > 2)
        return;
    Point3 t = GetTrans();
    t[i] = v;
    SetTrans(t);
}

void Matrix3::NoTrans()
{
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m_flags |= POS_IDENT;
}

void Matrix3::NoRot()
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = r == c ? 1.0f : 0.0f;
    // Scale is lost along with rotation, which is why both flags can be set.
    m_flags |= ROT_IDENT | SCL_IDENT;
}

void Matrix3::NoScale()
{
    for (int r = 0; r < 3; ++r) {
        const Point3 axis = GetRow(r).Normalize();
        m[r][0] = axis.x;
        m[r][1] = axis.y;
        m[r][2] = axis.z;
    }
    // Skewed axes stay skewed at unit length, so the scale flag has to be tested and cannot simply
    // be set.
    ValidateFlags();
}

void Matrix3::Translate(const Point3& p)
{
    *this = *this * TransMatrix(p);
}

// Turning afterwards also swings the translation about the origin: a translation of (1, 0, 0)
// followed by a quarter turn about z becomes (0, 1, 0).
void Matrix3::RotateX(float angle) { *this = *this * RotateXMatrix(angle); }
void Matrix3::RotateY(float angle) { *this = *this * RotateYMatrix(angle); }
void Matrix3::RotateZ(float angle) { *this = *this * RotateZMatrix(angle); }

void Matrix3::Scale(const Point3& s, bool scaleTrans)
{
    // The product scales the translation as well, so (5, 0, 0) scaled by 2 would become (10, 0,
    // 0). The saved value undoes that.
    const Point3 t = GetTrans();
    *this = *this * ScaleMatrix(s);
    if (!scaleTrans)
        SetTrans(t);
}

// The offset passes through the existing axes: on a matrix that scales by 2, (1, 0, 0) moves the
// translation by 2, where Translate would move it by 1.
void Matrix3::PreTranslate(const Point3& p) { *this = TransMatrix(p) * *this; }
void Matrix3::PreRotateX(float angle) { *this = RotateXMatrix(angle) * *this; }
void Matrix3::PreRotateY(float angle) { *this = RotateYMatrix(angle) * *this; }
void Matrix3::PreRotateZ(float angle) { *this = RotateZMatrix(angle) * *this; }
void Matrix3::PreScale(const Point3& s) { *this = ScaleMatrix(s) * *this; }

bool Matrix3::Invert()
{
    const double det = Det3(*this);
    double scale = 1.0;
    for (int r = 0; r < 3; ++r)
        scale *= std::max(1e-30, static_cast<double>(GetRow(r).Length()));
    // Comparing with the product of the lengths judges shape and not size. Orthogonal axes of
    // length 1e-5 have a determinant near 1e-15, yet the product is as small, so they still
    // invert. A zero axis fails because its determinant is 0.
    if (!std::isfinite(det) || std::fabs(det) <= kSingular * scale)
        return false;

    double a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a[r][c] = m[r][c];
    double inv[3][3];
    // Each entry is the cofactor of the transposed position divided by the determinant. The source
    // is the copy in a, so m is still intact here.
    inv[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
    inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
    inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
    inv[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
    inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
    inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
    inv[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
    inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
    inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;

    // Every new translation component needs all three old ones, so they are saved before the row
    // is overwritten.
    const double t[3] = {m[3][0], m[3][1], m[3][2]};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = static_cast<float>(inv[r][c]);
    // Undoing p * A + t means subtracting t before applying the inverse axes, which gives -t *
    // inv. A scale of 2 with translation 6 on x inverts to 0.5 and -3.
    for (int c = 0; c < 3; ++c)
        m[3][c] = static_cast<float>(-(t[0] * inv[0][c] + t[1] * inv[1][c] + t[2] * inv[2][c]));
    ValidateFlags();
    return true;
}

bool Matrix3::Parity() const
{
    return Det3(*this) < 0.0;
}

void Matrix3::Orthogonalize()
{
    Point3 x = GetRow(0), y = GetRow(1), z = GetRow(2);
    const float lx = x.Length(), ly = y.Length(), lz = z.Length();
    const Point3 ux = x.Normalize();
    const Point3 uy = (y - ux * (y % ux)).Normalize();
    // Taking z from its own remainder, not from a cross product, keeps a mirrored frame mirrored.
    const Point3 uz = (z - ux * (z % ux) - uy * (z % uy)).Normalize();
    SetRow(0, ux * lx);
    SetRow(1, uy * ly);
    SetRow(2, uz * lz);
    ValidateFlags();
}

Point3 Matrix3::PointTransform(const Point3& p) const
{
    return Point3(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                  p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                  p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]);
}

Point3 Matrix3::VectorTransform(const Point3& v) const
{
    // Leaves out row 3, because a direction does not move with the origin.
    return Point3(v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0],
                  v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
                  v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]);
}

Matrix3 Matrix3::operator*(const Matrix3& b) const
{
    // The result is built in a separate matrix, so assigning it back to either operand is fine.
    Matrix3 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = static_cast<double>(m[i][0]) * b.m[0][j] + static_cast<double>(m[i][1]) * b.m[1][j] +
                       static_cast<double>(m[i][2]) * b.m[2][j];
            // The unstored fourth column is 0, 0, 0, 1, so only the translation row picks up b's
            // translation.
            if (i == 3)
                s += b.m[3][j];
            r.m[i][j] = static_cast<float>(s);
        }
    r.ValidateFlags();
    return r;
}

Matrix3& Matrix3::operator*=(const Matrix3& b)
{
    *this = *this * b;
    return *this;
}

bool Matrix3::operator==(const Matrix3& b) const
{
    // Only the twelve numbers count; matrices with different flags can be equal.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            if (m[i][j] != b.m[i][j])
                return false;
    return true;
}

bool Matrix3::Equals(const Matrix3& b, float eps) const
{
    // The tolerance is absolute and applies to each element, so large translations get no extra
    // slack.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(m[i][j] - b.m[i][j]) > eps)
                return false;
    return true;
}

Matrix3 Inverse(const Matrix3& m)
{
    Matrix3 r = m;
    if (!r.Invert())
        return m;
    return r;
}

Matrix3 TransMatrix(const Point3& p)
{
    Matrix3 r(true);
    r.SetTrans(p);
    return r;
}

Matrix3 ScaleMatrix(const Point3& s)
{
    Matrix3 r(true);
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    // Unit factors leave the full identity, while a negative factor loses the rotation flag.
    r.ValidateFlags();
    return r;
}

namespace {

Matrix3 AxisRotation(int axis, float angle)
{
    Matrix3 r(true);
    // Returns the exact identity with its flags set.
    if (angle == 0.0f)
        return r;
    const float c = std::cos(angle), s = std::sin(angle);
    // Taking the other two axes in cyclic order makes a positive angle turn the same way about
    // each axis. For z, a = 0 and b = 1, so the x row becomes (c, s, 0). Angles are in radians, as
    // std::cos expects.
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    r.m[a][a] = c;
    r.m[a][b] = s;
    r.m[b][a] = -s;
    r.m[b][b] = c;
    r.ValidateFlags();
    return r;
}

}  // namespace

Matrix3 RotateXMatrix(float angle) { return AxisRotation(0, angle); }
Matrix3 RotateYMatrix(float angle) { return AxisRotation(1, angle); }
Matrix3 RotateZMatrix(float angle) { return AxisRotation(2, angle); }

Matrix3 RotAngleAxisMatrix(const Point3& axis, float angle)
{
    const Point3 u = axis.Normalize();
    Matrix3 r(true);
    // An axis without direction defines no turn, so it yields the identity.
    if (u.LengthSquared() == 0.0f || angle == 0.0f)
        return r;
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    // Row-vector form of Rodrigues' rotation (the transpose of the column form).
    r.SetRow(0, Point3(t * u.x * u.x + c, t * u.x * u.y + s * u.z, t * u.x * u.z - s * u.y));
    r.SetRow(1, Point3(t * u.x * u.y - s * u.z, t * u.y * u.y + c, t * u.y * u.z + s * u.x));
    r.SetRow(2, Point3(t * u.x * u.z + s * u.y, t * u.y * u.z - s * u.x, t * u.z * u.z + c));
    // Setting the rows cleared the rotation and scale flags, and this restores whichever still
    // hold.
    r.ValidateFlags();
    return r;
}

bool DecomposeMatrix(const Matrix3& m, Point3& trans, Matrix3& rot, Point3& scale)
{
    trans = m.GetTrans();
    Matrix3 axes = m;
    axes.NoTrans();
    Point3 x = axes.GetRow(0), y = axes.GetRow(1), z = axes.GetRow(2);
    scale = Point3(x.Length(), y.Length(), z.Length());
    // Set before the early returns, so that rot is defined on failure too.
    rot.IdentityMatrix();
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f)
        return false;
    const Point3 ux = x / scale.x;
    const Point3 uy = (y - ux * (y % ux)).Normalize();
    const Point3 uz = (z - ux * (z % ux) - uy * (z % uy)).Normalize();
    if (uy.LengthSquared() == 0.0f || uz.LengthSquared() == 0.0f)
        return false;
    Matrix3 r(ux, uy, uz, Point3());
    if (r.Parity()) {
        // Keep the rotation proper and move the mirror into the scale.
        scale.x = -scale.x;
        // Negating both the x scale and the x row leaves their product unchanged. ScaleMatrix of
        // (1, -2, 1) splits into scale (-1, 2, 1) and a half turn about z.
        r.SetRow(0, -ux);
    }
    r.ValidateFlags();
    rot = r;
    return true;
}

void ArbAxis(const Point3& normal, Matrix3& mat)
{
    const Point3 n = normal.Normalize();
    if (n.LengthSquared() == 0.0f) {
        mat.IdentityMatrix();
        return;
    }
    constexpr float kArbBound = 1.0f / 64.0f;
    // Close to the z axis the cross product with z nearly vanishes and its direction becomes
    // unreliable, so y steps in. The normal (0, 0, 1) gives x = (1, 0, 0), while (1, 0, 0) gives x
    // = (0, 1, 0).
    const Point3 ax = (std::fabs(n.x) < kArbBound && std::fabs(n.y) < kArbBound)
                          ? CrossProd(Point3::YAxis(), n).Normalize()
                          : CrossProd(Point3::ZAxis(), n).Normalize();
    const Point3 ay = CrossProd(n, ax).Normalize();
    mat = Matrix3(ax, ay, n, Point3());
}
