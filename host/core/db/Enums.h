// The AcDb enumerations of the database interfaces.
#pragma once

#include <cstdint>

namespace AcDb {

// How an object is opened: several readers or one writer (kForNotify counts as a reader).
enum OpenMode { kForRead = 0, kForWrite = 1, kForNotify = 2 };

// Which operands of an intersection may be extended; the host computes kOnBothOperands only.
enum Intersect { kOnBothOperands = 0, kExtendThis = 1, kExtendArg = 2, kExtendBoth = 3 };

// Horizontal and vertical alignment of a single-line text (DXF 72 and 73).
enum TextHorzMode {
    kTextLeft = 0,
    kTextCenter = 1,
    kTextRight = 2,
    kTextAlign = 3,
    kTextMid = 4,
    kTextFit = 5
};
enum TextVertMode { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };

// The kinds of heavy polylines: DXF 70 bit 2 (curve fit) and bit 4 (spline fit) with 75.
enum Poly2dType {
    k2dSimplePoly = 0,
    k2dFitCurvePoly = 1,
    k2dQuadSplinePoly = 2,
    k2dCubicSplinePoly = 3
};
enum Poly3dType { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };

enum Visibility { kVisible = 0, kInvisible = 1 };

// Line weights in hundredths of a millimetre, or one of the three special values.
enum LineWeight : std::int16_t {
    kLnWt000 = 0,
    kLnWtByLayer = -1,
    kLnWtByBlock = -2,
    kLnWtByLwDefault = -3
};

} // namespace AcDb
