// The centre line of a series of sections: its plan geometry (straight and arc segments),
// stationing along it and the cross-section line at a station.
#pragma once

#include "host/api/db.h"
#include "host/api/ge.h"

#include <optional>
#include <string>
#include <vector>

// A plan curve of straight and circular pieces, walked by the distance s from its start.
class CentreLine {
public:
    // A line, or a lightweight polyline of two or more vertices (its arcs kept, a closed one's
    // closing piece included); nothing for any other entity. z is left out.
    static std::optional<CentreLine> FromEntity(const AcDbEntity* entity);
    // The vertices in order with the bulge of the piece that starts at each (the last bulge is
    // not used); at least two vertices.
    CentreLine(std::vector<AcGePoint2d> vertices, std::vector<double> bulges);

    double length() const { return starts_.back(); }
    // The distances of the vertices between the first and the last.
    std::vector<double> interiorVertexDistances() const;

    // The point at distance s (clamped to [0, length]) and the unit direction of the line there;
    // at an interior vertex (within 1e-9) the direction halfway between the pieces that meet.
    struct Frame {
        AcGePoint2d point;
        AcGeVector2d direction;
    };
    Frame frameAt(double s) const;

private:
    struct Piece {
        AcGePoint2d start;
        AcGePoint2d end;
        double bulge = 0.0;
        double length = 0.0;
        AcGePoint2d centre; // arcs only
        double radius = 0.0;
        double startAngle = 0.0;
        double sweep = 0.0; // signed: positive counter-clockwise
    };
    static Piece makePiece(const AcGePoint2d& a, const AcGePoint2d& b, double bulge);
    static Frame pieceFrame(const Piece& piece, double t);

    std::vector<Piece> pieces_;
    std::vector<double> starts_; // distance at the start of each piece, then the total length
};

// The distances of the stations: 0, interval, 2 interval, ... up to the length, and with
// atVertices the interior vertices too; ascending, no two within 1e-6. interval > 0.
std::vector<double> StationDistances(const CentreLine& line, double interval, bool atVertices);

// A station as "K1+234.500": whole kilometres, "+", the metres within them with three decimals
// and at least three whole digits. The chainage is rounded to the millimetre first, so that
// 1999.9999996 reads "K2+000.000". Negative chainages read "K-0+012.000".
std::u16string StationText(double chainage);

// The cross-section line at distance s: perpendicular to the centre line, from left (seen
// along the line) to right, left and right units long on either side.
struct CrossSection {
    AcGePoint3d left;
    AcGePoint3d right;
};
CrossSection CrossSectionAt(const CentreLine& line, double s, double left, double right);
