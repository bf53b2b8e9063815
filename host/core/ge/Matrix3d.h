// AcGeMatrix3d: an affine transform of space (translation, rotation, scaling, mirroring).
#pragma once

#include "host/core/ge/Point3d.h"
#include "host/core/ge/Vector3d.h"

#include <optional>

// A 4x4 matrix acting on column vectors: p' = M p with p = (x, y, z, 1). The last row stays
// (0, 0, 0, 1) for every matrix built here, so every matrix is affine.
class AcGeMatrix3d {
public:
    double entry[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    constexpr AcGeMatrix3d() = default;

    static const AcGeMatrix3d kIdentity;

    AcGeMatrix3d& setToIdentity();
    // Moves every point by v. Returns *this.
    AcGeMatrix3d& setToTranslation(const AcGeVector3d& v);
    // Turns by angle (radians, counter-clockwise looking against axis) about the line through
    // center along axis. A zero axis gives the identity.
    AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis,
                                const AcGePoint3d& center = AcGePoint3d::kOrigin);
    // Scales by factor about center; factor 0 gives a singular matrix.
    AcGeMatrix3d& setToScaling(double factor, const AcGePoint3d& center = AcGePoint3d::kOrigin);
    // Reflects in the plane through point with the given normal. A zero normal gives the
    // identity.
    AcGeMatrix3d& setToMirroring(const AcGePoint3d& point, const AcGeVector3d& normal);
    // The matrix whose columns are the axes and the origin: maps (1,0,0) to origin + xAxis...
    AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                 const AcGeVector3d& yAxis, const AcGeVector3d& zAxis);

    static AcGeMatrix3d translation(const AcGeVector3d& v);
    static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                                 const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static AcGeMatrix3d scaling(double factor, const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static AcGeMatrix3d mirroring(const AcGePoint3d& point, const AcGeVector3d& normal);

    // Composition: (a * b) applied to p is a applied to (b applied to p).
    AcGeMatrix3d operator*(const AcGeMatrix3d& m) const;
    AcGeMatrix3d& preMultBy(const AcGeMatrix3d& left);
    AcGeMatrix3d& postMultBy(const AcGeMatrix3d& right);

    // Determinant of the linear part (negative for a mirroring).
    double det() const;
    // The inverse transform; none when the linear part is singular (|det| <= 1e-300 or not
    // finite).
    std::optional<AcGeMatrix3d> inverse() const;
    // Every entry within tol of the other's.
    bool isEqualTo(const AcGeMatrix3d& m, double tol = AcGeTol::equalVector) const;
    // True when the linear part is a rotation, a mirroring or either times a uniform scale:
    // circles stay circles. The factor is returned in scale (|det|^(1/3)).
    bool isUniformScaledOrthogonal(double* scale = nullptr) const;

    AcGePoint3d apply(const AcGePoint3d& p) const;
    AcGeVector3d apply(const AcGeVector3d& v) const;
};

inline constexpr AcGeMatrix3d AcGeMatrix3d::kIdentity{};
