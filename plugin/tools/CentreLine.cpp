// The centre line's plan geometry and its stationing.
#include "plugin/tools/CentreLine.h"

#include "plugin/numbers/NumberText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Splits a line or polyline into straight and arc pieces and finds positions on it by distance
// from its start. FromEntity gathers vertices and bulges; the constructor makes a piece for each
// edge and sums the lengths in starts_, which holds one entry more than pieces_. From those two,
// frameAt gives a point and direction, on which CrossSectionAt builds its two ends.
// StationDistances lists the distances to visit, and StationText writes a chainage as text.
constexpr double kFlatBulge = 1e-12;

AcGeVector2d unit(const AcGeVector2d& v) {
    const double length = v.length();
    // A vector without length has no direction; +X stands in, which avoids a division by zero.
    return length > 0.0 ? v / length : AcGeVector2d(1.0, 0.0);
}

} // namespace

std::optional<CentreLine> CentreLine::FromEntity(const AcDbEntity* entity) {
    if (const AcDbLine* line = AcDbLine::cast(entity)) {
        return CentreLine({line->startPoint().convert2d(), line->endPoint().convert2d()}, {0, 0});
    }
    const AcDbPolyline* polyline = AcDbPolyline::cast(entity);
    if (polyline == nullptr || polyline->numVerts() < 2) {
        return std::nullopt;
    }
    // A bulge turns counter-clockwise seen along the plane's normal; seen from above, a plane
    // facing down turns the other way.
    const double facing = polyline->normal().z < 0.0 ? -1.0 : 1.0;
    std::vector<AcGePoint2d> vertices;
    std::vector<double> bulges;
    for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
        AcGePoint3d point;
        double bulge = 0.0;
        polyline->getPointAt(i, point);
        polyline->getBulgeAt(i, bulge);
        vertices.push_back(point.convert2d());
        bulges.push_back(facing * bulge);
    }
    if (polyline->isClosed()) {
        // Repeating the first vertex turns the closing edge into an ordinary piece, curved by the
        // last vertex's own bulge. The extra 0.0 only keeps both lists equally long.
        vertices.push_back(vertices.front());
        bulges.push_back(0.0);
    }
    return CentreLine(std::move(vertices), std::move(bulges));
}

CentreLine::CentreLine(std::vector<AcGePoint2d> vertices, std::vector<double> bulges) {
    starts_.push_back(0.0);
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
        pieces_.push_back(
            makePiece(vertices[i], vertices[i + 1], i < bulges.size() ? bulges[i] : 0.0));
        starts_.push_back(starts_.back() + pieces_.back().length);
    }
}

CentreLine::Piece CentreLine::makePiece(const AcGePoint2d& a, const AcGePoint2d& b, double bulge) {
    Piece piece;
    piece.start = a;
    piece.end = b;
    piece.bulge = bulge;
    const AcGeVector2d chord = b - a;
    const double c = chord.length();
    // Without this exit a flat edge would divide by sin(0) below and a zero chord would have no
    // left side. Setting the bulge to exactly 0 makes pieceFrame take its straight branch.
    if (std::fabs(bulge) < kFlatBulge || c == 0.0) {
        piece.bulge = 0.0;
        piece.length = c;
        return piece;
    }
    // A bulge is the tangent of a quarter of the arc's angle. Bulge 1 on a chord of 10 gives a
    // sweep of pi, radius 5 and a length of about 15.71.
    piece.sweep = 4.0 * std::atan(bulge);
    const double half = std::fabs(piece.sweep) / 2.0;
    piece.radius = c / (2.0 * std::sin(half));
    // The centre lies left of the chord for a counter-clockwise arc shorter than a half circle.
    const AcGeVector2d left(-chord.y / c, chord.x / c);
    // At a half circle the tangent is huge and the centre falls on the chord's middle. Beyond it
    // the tangent turns negative, which moves the centre to the other side without a separate
    // case.
    const double offset = c / (2.0 * std::tan(half)) * (bulge > 0.0 ? 1.0 : -1.0);
    piece.centre = AcGePoint2d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0) + left * offset;
    piece.startAngle = std::atan2(a.y - piece.centre.y, a.x - piece.centre.x);
    piece.length = piece.radius * std::fabs(piece.sweep);
    return piece;
}

CentreLine::Frame CentreLine::pieceFrame(const Piece& piece, double t) {
    if (piece.bulge == 0.0) {
        const AcGeVector2d along = unit(piece.end - piece.start);
        return {piece.start + along * t, along};
    }
    const double turn = piece.sweep > 0.0 ? 1.0 : -1.0;
    // An arc length of t is t / radius radians, added for a counter-clockwise arc and subtracted
    // for a clockwise one.
    const double angle = piece.startAngle + turn * t / piece.radius;
    const AcGePoint2d point(piece.centre.x + piece.radius * std::cos(angle),
                            piece.centre.y + piece.radius * std::sin(angle));
    // The tangent at this angle points counter-clockwise; turn flips it so that it follows the
    // direction of travel.
    return {point, AcGeVector2d(-std::sin(angle), std::cos(angle)) * turn};
}

std::vector<double> CentreLine::interiorVertexDistances() const {
    // Drops the start and the total length. It needs at least two entries in starts_, which the
    // two or more vertices from FromEntity ensure; exactly two give an empty list.
    return std::vector<double>(starts_.begin() + 1, starts_.end() - 1);
}

CentreLine::Frame CentreLine::frameAt(double s) const {
    s = std::clamp(s, 0.0, length());
    for (std::size_t i = 1; i + 1 < starts_.size(); ++i) {
        // At a corner the direction is the mean of both pieces, so a section there halves the
        // angle: east followed by north gives (0.707, 0.707). When the line doubles back the two
        // cancel out, and the outgoing direction is used.
        if (std::fabs(s - starts_[i]) < 1e-9) {
            const Frame in = pieceFrame(pieces_[i - 1], pieces_[i - 1].length);
            const Frame out = pieceFrame(pieces_[i], 0.0);
            const AcGeVector2d mean = in.direction + out.direction;
            return {pieces_[i].start, mean.length() > 1e-12 ? unit(mean) : out.direction};
        }
    }
    std::size_t i = 0;
    // With starts 0, 10, 25, a distance of 12 stops at piece 1 and is 2 into it. The size test
    // keeps the total length in the last piece.
    while (i + 1 < pieces_.size() && s > starts_[i + 1]) {
        ++i;
    }
    return pieceFrame(pieces_[i], s - starts_[i]);
}

std::vector<double> StationDistances(const CentreLine& line, double interval, bool atVertices) {
    std::vector<double> stations;
    const double length = line.length();
    // Multiplying instead of adding up keeps rounding errors from accumulating. The interval must
    // be positive, since the loop ends only when s passes the length. Length 25 at interval 10
    // gives 0, 10 and 20; the end gets a station only when a multiple falls on it.
    for (long long k = 0;; ++k) {
        const double s = static_cast<double>(k) * interval;
        if (s > length + 1e-9) {
            break;
        }
        stations.push_back(std::min(s, length));
    }
    if (atVertices) {
        const std::vector<double> vertices = line.interiorVertexDistances();
        stations.insert(stations.end(), vertices.begin(), vertices.end());
    }
    std::sort(stations.begin(), stations.end());
    // Relies on the ascending sort, as b - a is taken without its sign. A vertex that coincides
    // with a regular station leaves one entry.
    stations.erase(std::unique(stations.begin(), stations.end(),
                               [](double a, double b) { return b - a < 1e-6; }),
                   stations.end());
    return stations;
}

std::u16string StationText(double chainage) {
    // Rounding to whole millimetres first lets carries run through: 999.9996 becomes 1000000 and
    // reads K1+000.000, not K0+1000.000.
    const long long millimetres = std::llround(chainage * 1000.0);
    const long long magnitude = millimetres < 0 ? -millimetres : millimetres;
    const long long kilometres = magnitude / 1000000;
    // Holds the remainder in millimetres: 1234.568 leaves 234568, split below into 234 and 568.
    const long long metres = magnitude % 1000000;
    std::u16string whole = FormatFixed(static_cast<double>(metres / 1000), 0);
    while (whole.size() < 3) {
        whole.insert(whole.begin(), u'0');
    }
    std::u16string decimals = FormatFixed(static_cast<double>(metres % 1000), 0);
    while (decimals.size() < 3) {
        decimals.insert(decimals.begin(), u'0');
    }
    // The sign comes from the rounded value, so -0.0001 reads K0+000.000, while -12.5 reads
    // K-0+012.500.
    return std::u16string(millimetres < 0 ? u"K-" : u"K") +
           FormatFixed(static_cast<double>(kilometres), 0) + u"+" + whole + u"." + decimals;
}

CrossSection CrossSectionAt(const CentreLine& line, double s, double left, double right) {
    const CentreLine::Frame frame = line.frameAt(s);
    // A quarter turn counter-clockwise. At (10, 0) heading +X, left 5 and right 3 give the ends
    // (10, 5) and (10, -3).
    const AcGeVector2d toLeft(-frame.direction.y, frame.direction.x);
    const AcGePoint2d a = frame.point + toLeft * left;
    const AcGePoint2d b = frame.point - toLeft * right;
    return {AcGePoint3d(a.x, a.y, 0.0), AcGePoint3d(b.x, b.y, 0.0)};
}
