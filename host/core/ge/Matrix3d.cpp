// AcGeMatrix3d: construction, composition, inversion; point and vector transforms.
#include "host/core/ge/Matrix3d.h"

#include <cmath>

AcGeMatrix3d& AcGeMatrix3d::setToIdentity() {
    *this = AcGeMatrix3d();
    return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToTranslation(const AcGeVector3d& v) {
    setToIdentity();
    entry[0][3] = v.x;
    entry[1][3] = v.y;
    entry[2][3] = v.z;
    return *this;
}

// The order matters: the identity is set first, so that the early return and the bottom row, which
// the loop below does not write, are both well defined.
AcGeMatrix3d& AcGeMatrix3d::setToRotation(double angle, const AcGeVector3d& axis,
                                          const AcGePoint3d& center) {
    setToIdentity();
    const AcGeVector3d u = axis.normal();
    // An axis without a direction gives no rotation; the matrix stays the identity.
    if (u.lengthSqrd() == 0.0) {
        return *this;
    }
    // Rodrigues: R = cos I + sin [u]x + (1 - cos) u u^T.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    // A quarter turn about +z has c = 0, s = 1, t = 1, which gives the rows (0, -1, 0), (1, 0, 0),
    // (0, 0, 1): +x goes to +y, so positive angles turn counterclockwise seen from the tip of the
    // axis.
    const double r[3][3] = {{c + t * u.x * u.x, t * u.x * u.y - s * u.z, t * u.x * u.z + s * u.y},
                            {t * u.x * u.y + s * u.z, c + t * u.y * u.y, t * u.y * u.z - s * u.x},
                            {t * u.x * u.z - s * u.y, t * u.y * u.z + s * u.x, c + t * u.z * u.z}};
    const double p[3] = {center.x, center.y, center.z};
    for (int i = 0; i < 3; ++i) {
        double moved = 0.0;
        for (int j = 0; j < 3; ++j) {
            entry[i][j] = r[i][j];
            moved += r[i][j] * p[j];
        }
        // Keeps the centre fixed: x' = R (x - c) + c.
        entry[i][3] = p[i] - moved;
    }
    return *this;
}

// The offset p (1 - factor) keeps the centre in place: with factor 2 about x = 3 it is -3, so x =
// 5 goes to 10 - 3 = 7, twice as far from the centre.
AcGeMatrix3d& AcGeMatrix3d::setToScaling(double factor, const AcGePoint3d& center) {
    setToIdentity();
    const double p[3] = {center.x, center.y, center.z};
    for (int i = 0; i < 3; ++i) {
        entry[i][i] = factor;
        entry[i][3] = p[i] * (1.0 - factor);
    }
    return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePoint3d& point, const AcGeVector3d& normal) {
    setToIdentity();
    const AcGeVector3d n = normal.normal();
    if (n.lengthSqrd() == 0.0) {
        return *this;
    }
    // x' = x - 2 n (n . (x - p)).
    const double nv[3] = {n.x, n.y, n.z};
    // d is the plane's signed distance from the origin along n. For the plane z = 5 with normal +z
    // the offset is 10 and z' = 10 - z, so 2 goes to 8 and 5 stays.
    const double d = n.dotProduct(point.asVector());
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            entry[i][j] = (i == j ? 1.0 : 0.0) - 2.0 * nv[i] * nv[j];
        }
        entry[i][3] = 2.0 * d * nv[i];
    }
    return *this;
}

// The axes become the columns, so the matrix takes local coordinates to the outer system: (1, 0,
// 0) lands on origin + xAxis. They are used as given, neither normalised nor checked for being
// perpendicular, so their lengths act as scale factors.
AcGeMatrix3d& AcGeMatrix3d::setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                           const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) {
    setToIdentity();
    const AcGeVector3d* axes[3] = {&xAxis, &yAxis, &zAxis};
    for (int j = 0; j < 3; ++j) {
        entry[0][j] = axes[j]->x;
        entry[1][j] = axes[j]->y;
        entry[2][j] = axes[j]->z;
    }
    entry[0][3] = origin.x;
    entry[1][3] = origin.y;
    entry[2][3] = origin.z;
    return *this;
}

// The setter returns a reference to the temporary; returning by value copies the matrix before
// that temporary is destroyed. The other factories below rely on the same.
AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& v) {
    return AcGeMatrix3d().setToTranslation(v);
}

AcGeMatrix3d AcGeMatrix3d::rotation(double angle, const AcGeVector3d& axis,
                                    const AcGePoint3d& center) {
    return AcGeMatrix3d().setToRotation(angle, axis, center);
}

AcGeMatrix3d AcGeMatrix3d::scaling(double factor, const AcGePoint3d& center) {
    return AcGeMatrix3d().setToScaling(factor, center);
}

AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGePoint3d& point, const AcGeVector3d& normal) {
    return AcGeMatrix3d().setToMirroring(point, normal);
}

// Points are column vectors, so in a * b the right factor b acts first and a second. The sum goes
// into a separate r, because both operands are still being read.
AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& m) const {
    AcGeMatrix3d r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += entry[i][k] * m.entry[k][j];
            }
            r.entry[i][j] = sum;
        }
    }
    return r;
}

// left acts after the transform already held here. The product is complete before it is assigned,
// so passing this same matrix works too.
AcGeMatrix3d& AcGeMatrix3d::preMultBy(const AcGeMatrix3d& left) {
    *this = left * *this;
    return *this;
}

// right acts before the transform already held here.
AcGeMatrix3d& AcGeMatrix3d::postMultBy(const AcGeMatrix3d& right) {
    *this = *this * right;
    return *this;
}

// Covers only the linear 3x3 part; the translation has no effect on it. The sign is negative when
// the transform mirrors.
double AcGeMatrix3d::det() const {
    const auto& e = entry;
    return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
           e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
           e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

std::optional<AcGeMatrix3d> AcGeMatrix3d::inverse() const {
    const double d = det();
    // The bound applies to the determinant, which shrinks with the cube of a uniform scale: a
    // scale of 1e-101 gives about 1e-303 and is refused. A NaN or infinite determinant is refused
    // as well.
    if (!std::isfinite(d) || std::abs(d) <= 1e-300) {
        return std::nullopt;
    }
    const auto& e = entry;
    AcGeMatrix3d r;
    // The linear part by its adjugate, then the translation undone: x = L^-1 (x' - t).
    r.entry[0][0] = (e[1][1] * e[2][2] - e[1][2] * e[2][1]) / d;
    r.entry[0][1] = (e[0][2] * e[2][1] - e[0][1] * e[2][2]) / d;
    r.entry[0][2] = (e[0][1] * e[1][2] - e[0][2] * e[1][1]) / d;
    r.entry[1][0] = (e[1][2] * e[2][0] - e[1][0] * e[2][2]) / d;
    r.entry[1][1] = (e[0][0] * e[2][2] - e[0][2] * e[2][0]) / d;
    r.entry[1][2] = (e[0][2] * e[1][0] - e[0][0] * e[1][2]) / d;
    r.entry[2][0] = (e[1][0] * e[2][1] - e[1][1] * e[2][0]) / d;
    r.entry[2][1] = (e[0][1] * e[2][0] - e[0][0] * e[2][1]) / d;
    r.entry[2][2] = (e[0][0] * e[1][1] - e[0][1] * e[1][0]) / d;
    // Reads the inverse linear part from r, so it must follow the nine assignments above. A pure
    // translation by (3, 0, 0) yields -3 in the first row.
    for (int i = 0; i < 3; ++i) {
        r.entry[i][3] =
            -(r.entry[i][0] * e[0][3] + r.entry[i][1] * e[1][3] + r.entry[i][2] * e[2][3]);
    }
    return r;
}

// The tolerance is absolute and applied entry by entry, so the translation column is held to the
// same bound as the linear part.
bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& m, double tol) const {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (std::abs(entry[i][j] - m.entry[i][j]) > tol) {
                return false;
            }
        }
    }
    return true;
}

bool AcGeMatrix3d::isUniformScaledOrthogonal(double* scale) const {
    const double d = std::abs(det());
    if (!(d > 1e-300) || !std::isfinite(d)) {
        return false;
    }
    // A uniform scale s has a determinant of size s cubed. Scaling by 2 gives 8 and s = 2, and
    // each column has squared length 4. Factors 1, 2, 4 also give 8, but the first column's
    // squared length is 1, not 4, so the check below fails.
    const double s = std::cbrt(d);
    // The columns of the linear part must be orthogonal and of length s.
    for (int a = 0; a < 3; ++a) {
        // The dot product is symmetric, so b starts at a. The tolerance grows with s * s, which
        // makes the test independent of the size of the scale.
        for (int b = a; b < 3; ++b) {
            double dot = 0.0;
            for (int i = 0; i < 3; ++i) {
                dot += entry[i][a] * entry[i][b];
            }
            const double expected = a == b ? s * s : 0.0;
            if (std::abs(dot - expected) > 1e-9 * s * s) {
                return false;
            }
        }
    }
    // Written only on success, and positive even for a mirroring, since s comes from the absolute
    // determinant.
    if (scale != nullptr) {
        *scale = s;
    }
    return true;
}

// Treats the matrix as affine: the bottom row is not read and there is no division by a fourth
// coordinate.
AcGePoint3d AcGeMatrix3d::apply(const AcGePoint3d& p) const {
    const auto& e = entry;
    return {e[0][0] * p.x + e[0][1] * p.y + e[0][2] * p.z + e[0][3],
            e[1][0] * p.x + e[1][1] * p.y + e[1][2] * p.z + e[1][3],
            e[2][0] * p.x + e[2][1] * p.y + e[2][2] * p.z + e[2][3]};
}

// Leaves out the translation column, since a difference of two points does not change when both
// are moved.
AcGeVector3d AcGeMatrix3d::apply(const AcGeVector3d& v) const {
    const auto& e = entry;
    return {e[0][0] * v.x + e[0][1] * v.y + e[0][2] * v.z,
            e[1][0] * v.x + e[1][1] * v.y + e[1][2] * v.z,
            e[2][0] * v.x + e[2][1] * v.y + e[2][2] * v.z};
}

// apply builds a new point from the old coordinates, so no coordinate is overwritten while another
// still needs it.
AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m) {
    *this = m.apply(*this);
    return *this;
}

AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m) {
    *this = m.apply(*this);
    return *this;
}
