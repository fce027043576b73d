// Host stand-in: the host's 4x3 transform. Rows 0 to 2 are the x, y and z
// axes, row 3 the translation; points are row vectors, so p * M transforms p
// and A * B applies A first, then B. The flags word records which parts are
// known to be the identity (POS_IDENT, ROT_IDENT, SCL_IDENT); every operation
// here keeps it true, and ValidateFlags recomputes it from the numbers after
// the rows were written directly. The arithmetic never trusts the flags, so a
// matrix whose rows were written without ValidateFlags still computes right. Rotations are right-handed: a positive
// angle turns counter-clockwise when seen from the positive axis.
//
// The memory layout is the saved form: twelve floats row by row, then the
// 32-bit flags (52 bytes).
#pragma once

#include "host/Point3.h"
#include "win/WinTypes.h"

inline constexpr DWORD POS_IDENT = 1;
inline constexpr DWORD ROT_IDENT = 2;
inline constexpr DWORD SCL_IDENT = 4;
inline constexpr DWORD MAT_IDENT = POS_IDENT | ROT_IDENT | SCL_IDENT;

class Matrix3 {
public:
    // Zero rows, no identity flags (as the host's uninitialised matrix, but
    // defined). Matrix3(true) is the identity.
    Matrix3();
    explicit Matrix3(bool identity);
    Matrix3(const Point3& row0, const Point3& row1, const Point3& row2, const Point3& row3);

    void IdentityMatrix();
    void Zero();
    bool IsIdentity() const { return (m_flags & MAT_IDENT) == MAT_IDENT; }

    Point3 GetRow(int i) const;
    void SetRow(int i, const Point3& p);
    Point3 GetColumn3(int i) const;
    float* operator[](int i) { return m[i]; }
    const float* operator[](int i) const { return m[i]; }

    DWORD GetIdentFlags() const { return m_flags; }
    void SetIdentFlags(DWORD f) { m_flags = f & MAT_IDENT; }
    void ClearIdentFlag(DWORD f) { m_flags &= ~f; }
    void SetNotIdent() { m_flags = 0; }
    // Recomputes the identity flags from the numbers.
    void ValidateFlags();

    Point3 GetTrans() const { return GetRow(3); }
    void SetTrans(const Point3& p);
    void SetTrans(int i, float v);
    void NoTrans();
    // Keeps the translation and sets the axes to the identity.
    void NoRot();
    // Keeps axis directions and translation; every axis gets length 1.
    void NoScale();

    // Post-operations (this = this * op): the op happens after this matrix.
    void Translate(const Point3& p);
    void RotateX(float angle);
    void RotateY(float angle);
    void RotateZ(float angle);
    // Scales the axes rows; the translation too when scaleTrans is true.
    void Scale(const Point3& s, bool scaleTrans = false);

    // Pre-operations (this = op * this): the op happens before this matrix.
    void PreTranslate(const Point3& p);
    void PreRotateX(float angle);
    void PreRotateY(float angle);
    void PreRotateZ(float angle);
    void PreScale(const Point3& s);

    // false (the matrix unchanged) when the 3x3 part is singular.
    bool Invert();
    // True when the axes form a left-handed (mirrored) frame.
    bool Parity() const;
    // Gram-Schmidt in the order x, y, z; lengths are kept.
    void Orthogonalize();

    Point3 PointTransform(const Point3& p) const;
    Point3 VectorTransform(const Point3& v) const;

    Matrix3 operator*(const Matrix3& b) const;
    Matrix3& operator*=(const Matrix3& b);
    bool operator==(const Matrix3& b) const;
    bool operator!=(const Matrix3& b) const { return !(*this == b); }
    bool Equals(const Matrix3& b, float eps = 1e-6f) const;

    float m[4][3];

private:
    DWORD m_flags;
};

static_assert(sizeof(Matrix3) == 52, "Matrix3 is saved as twelve floats and its flags");

inline Point3 operator*(const Point3& p, const Matrix3& m) { return m.PointTransform(p); }
inline Point3 VectorTransform(const Matrix3& m, const Point3& v) { return m.VectorTransform(v); }
inline Point3 VectorTransform(const Point3& v, const Matrix3& m) { return m.VectorTransform(v); }

// The inverse; a singular matrix answers itself unchanged (Matrix3::Invert
// tells the two apart).
Matrix3 Inverse(const Matrix3& m);

Matrix3 TransMatrix(const Point3& p);
Matrix3 ScaleMatrix(const Point3& s);
Matrix3 RotateXMatrix(float angle);
Matrix3 RotateYMatrix(float angle);
Matrix3 RotateZMatrix(float angle);
// Rotation by angle about an axis through the origin (normalised here).
Matrix3 RotAngleAxisMatrix(const Point3& axis, float angle);

// Splits m into translation, a pure rotation and a scale with m equal to
// ScaleMatrix(scale) * rot * TransMatrix(trans). A mirror shows as a negative
// scale on x; skew is dropped. false when the axes are degenerate (then rot is
// the identity and scale the axes' lengths).
bool DecomposeMatrix(const Matrix3& m, Point3& trans, Matrix3& rot, Point3& scale);

// The CAD arbitrary-axis frame of a normal: when |Nx| and |Ny| are both below
// 1/64 the x axis is Wy x N, otherwise Wz x N, normalised; y = N x x; z = N
// normalised; no translation. A zero normal gives the identity.
void ArbAxis(const Point3& normal, Matrix3& mat);
// The host's frame of a normal, which is the same arbitrary-axis frame.
inline void MatrixFromNormal(const Point3& normal, Matrix3& mat) { ArbAxis(normal, mat); }
