// Drawing-library geometry: a 4x4 matrix of doubles acting on column
// vectors (a point p maps to M * p; translation in the last column).
// Block transforms, entity coordinate systems and external-reference insert
// transforms are of this type.
#pragma once

#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvGeVector3d.h"

class KvGeMatrix3d {
public:
    KvGeMatrix3d();

    static const KvGeMatrix3d kIdentity;

    KvGeMatrix3d operator*(const KvGeMatrix3d& m) const;
    KvGeMatrix3d& operator*=(const KvGeMatrix3d& m) { return *this = *this * m; }
    bool operator==(const KvGeMatrix3d& m) const;
    bool operator!=(const KvGeMatrix3d& m) const { return !(*this == m); }

    KvGeMatrix3d& setToIdentity();
    KvGeMatrix3d& preMultBy(const KvGeMatrix3d& left) { return *this = left * *this; }
    KvGeMatrix3d& postMultBy(const KvGeMatrix3d& right) { return *this = *this * right; }
    // Fails (answers false and leaves the matrix as it was) for a singular matrix.
    bool invert();
    KvGeMatrix3d inverse() const;
    KvGeMatrix3d transpose() const;
    double det() const;
    bool isSingular() const { return det() == 0.0; }
    bool isEqualTo(const KvGeMatrix3d& m, const KvGeTol& tol = kvgeDefaultTol) const;

    KvGeMatrix3d& setToTranslation(const KvGeVector3d& v);
    KvGeMatrix3d& setToScaling(double sx, double sy, double sz, const KvGePoint3d& center = KvGePoint3d::kOrigin);
    KvGeMatrix3d& setToRotation(double angle, const KvGeVector3d& axis, const KvGePoint3d& center = KvGePoint3d::kOrigin);
    KvGeMatrix3d& setCoordSystem(const KvGePoint3d& origin, const KvGeVector3d& xAxis, const KvGeVector3d& yAxis,
                                 const KvGeVector3d& zAxis);
    void getCoordSystem(KvGePoint3d& origin, KvGeVector3d& xAxis, KvGeVector3d& yAxis, KvGeVector3d& zAxis) const;
    KvGePoint3d transformPoint(const KvGePoint3d& p) const;
    KvGeVector3d transformVector(const KvGeVector3d& v) const;
    KvGeVector3d translation() const { return {entry[0][3], entry[1][3], entry[2][3]}; }

    static KvGeMatrix3d translation(const KvGeVector3d& v);
    static KvGeMatrix3d scaling(double sx, double sy, double sz);
    static KvGeMatrix3d rotation(double angle, const KvGeVector3d& axis, const KvGePoint3d& center = KvGePoint3d::kOrigin);
    // The object coordinate system of a planar entity with this normal, by
    // the drawing format's arbitrary-axis rule: the plane's x axis is
    // world-y x normal when the normal is near the world z axis (both of its
    // x and y below 1/64), otherwise world-z x normal.
    static KvGeMatrix3d planeToWorld(const KvGeVector3d& normal);
    static KvGeMatrix3d worldToPlane(const KvGeVector3d& normal);
    static void arbitraryAxis(const KvGeVector3d& normal, KvGeVector3d& xAxis, KvGeVector3d& yAxis, KvGeVector3d& zAxis);

    double entry[4][4];
};
