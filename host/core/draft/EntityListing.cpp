// LIST's text of each kind of entity, through the entity visitor.
#include "host/core/draft/EntityListing.h"

#include "host/core/ap/Text.h"
#include "host/core/db/Arc.h"
#include "host/core/db/BlockReference.h"
#include "host/core/db/BlockTable.h"
#include "host/core/db/Circle.h"
#include "host/core/db/Database.h"
#include "host/core/db/Ellipse.h"
#include "host/core/db/EntityVisitor.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/db/Line.h"
#include "host/core/db/MText.h"
#include "host/core/db/Point.h"
#include "host/core/db/Polyline.h"
#include "host/core/db/Polyline2d.h"
#include "host/core/db/Polyline3d.h"
#include "host/core/db/Shape.h"
#include "host/core/db/Spline.h"
#include "host/core/db/Text.h"
#include "host/core/draft/Drafting.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace draft {
namespace {

// Builds the text that LIST shows for one entity. listEntity writes the lines common to all kinds,
// then passes a Listing to the entity's accept; the visit overload for its kind appends further
// lines to the listing's text, which is joined on at the end. Curves without a direct formula here
// are measured on a flattened copy of their shape. Styles and blocks are held as ids and looked up
// by name, which comes out empty when the id leads to no symbol table record.
std::u16string recordName(AcDbObjectId id) {
    const auto* record = AcDbSymbolTableRecord::cast(AcDbDatabase::peek(id));
    return record != nullptr ? record->name() : std::u16string();
}

class Listing : public db::EntityVisitor {
public:
    // Gathers the lines in the order visit writes them. It is never cleared, so each entity needs
    // a fresh Listing.
    std::u16string text;

    void line(std::u16string_view label, std::u16string_view value) {
        text += ap::concat({u"    ", label, value, u"\n"});
    }
    void point(std::u16string_view label, const AcGePoint3d& at) { line(label, coordinates(at)); }
    void length(std::u16string_view label, double value) { line(label, number(value)); }

    // The curve's length and, when it is closed, the area it encloses in plan, from its
    // flattened shape (to a millionth of its size).
    void measure(const AcDbEntity& entity, bool closed) {
        AcDbExtents extents;
        // Without extents there is no size to derive a tolerance from, so both the length and the
        // area line are left out.
        if (entity.getGeomExtents(extents) != Acad::eOk) {
            return;
        }
        const double size = (extents.maxPoint() - extents.minPoint()).length();
        std::vector<AcGePoint3d> points;
        // The tolerance grows with the entity: a diagonal of 500 gives 0.0005. The floor of 1e-9
        // keeps it above zero for a shape of no size.
        db::flatten(entity.shape(), std::max(size * 1e-6, 1e-9), points);
        double total = 0.0;
        double area = 0.0;
        // Writing the test as i + 1 < size keeps it right for an empty list, where size - 1 would
        // wrap round to a huge unsigned number.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            total += (points[i + 1] - points[i]).length();
            // Each term is the cross product of two neighbouring points, and the sum is twice the
            // signed area. The unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1, then 0 for
            // the closing edge, so the area is 2 / 2 = 1. Only x and y enter here, while the
            // length above is measured in space.
            area += points[i].x * points[i + 1].y - points[i + 1].x * points[i].y;
        }
        if (closed && points.size() > 2) {
            // Adds the edge from the last point back to the first. If the flattened points already
            // end where they began, this term is zero and does no harm.
            area += points.back().x * points.front().y - points.front().x * points.back().y;
            // The sum is negative for a curve that runs clockwise, hence the absolute value.
            length(u"Area = ", std::abs(area) / 2.0);
        }
        length(closed ? u"Perimeter = " : u"Length = ", total);
    }

    void visit(const AcDbLine& entity) override {
        point(u"from point, ", entity.startPoint());
        point(u"to point,   ", entity.endPoint());
        const AcGeVector3d delta = entity.endPoint() - entity.startPoint();
        // The length is measured in space, the angle only in plan: a delta of (3, 4, 12) gives
        // length 13 and angle 53. atan2 gives negative angles below the X axis, which degrees
        // brings into range, so a delta of (-1, -1, 0) shows 225.
        line(u"Length = ", ap::concat({number(delta.length()), u",  Angle in XY Plane = ",
                                       degrees(std::atan2(delta.y, delta.x))}));
        line(u"Delta X = ", ap::concat({number(delta.x), u",  Delta Y = ", number(delta.y),
                                        u",  Delta Z = ", number(delta.z)}));
    }
    void visit(const AcDbPolyline& entity) override {
        line(entity.isClosed() ? u"Closed" : u"Open", u"");
        double width = 0.0;
        entity.getConstantWidth(width);
        length(u"Constant width = ", width);
        length(u"Elevation = ", entity.elevation());
        measure(entity, entity.isClosed());
        for (unsigned int i = 0; i < entity.numVerts(); ++i) {
            AcGePoint3d at;
            entity.getPointAt(i, at);
            point(u"at point  ", at);
        }
    }
    void visit(const AcDb2dPolyline& entity) override {
        line(entity.isClosed() ? u"Closed" : u"Open",
             ap::concat({u", ", ap::decimal(entity.numVerts()), u" vertices"}));
        length(u"Elevation = ", entity.elevation());
        measure(entity, entity.isClosed());
    }
    void visit(const AcDb3dPolyline& entity) override {
        line(entity.isClosed() ? u"Closed" : u"Open",
             ap::concat({u", ", ap::decimal(entity.numVerts()), u" vertices"}));
        measure(entity, entity.isClosed());
        for (const db::Vertex3d& vertex : entity.vertices()) {
            point(u"at point  ", vertex.position);
        }
    }
    void visit(const AcDbSpline& entity) override {
        line(u"Degree = ", ap::decimal(entity.degree()));
        line(u"Control points = ", ap::decimal(entity.numControlPoints()));
        // The number of fit points is listed only for a spline that has fit data; the control
        // points are counted in either case.
        if (entity.hasFitData()) {
            line(u"Fit points = ", ap::decimal(entity.numFitPoints()));
        }
        measure(entity, entity.isClosed());
    }
    void visit(const AcDbArc& entity) override {
        point(u"center point, ", entity.center());
        length(u"radius = ", entity.radius());
        line(u"start angle = ", degrees(entity.startAngle()));
        line(u"end angle = ", degrees(entity.endAngle()));
        // An arc is measured as an open curve, so it gets a length and no area.
        measure(entity, false);
    }
    void visit(const AcDbCircle& entity) override {
        point(u"center point, ", entity.center());
        length(u"radius = ", entity.radius());
        // A circle needs no flattening, so its values come straight from the radius: radius 1
        // gives 6.2832 and 3.1416.
        length(u"circumference = ", 2.0 * std::numbers::pi * entity.radius());
        length(u"area = ", std::numbers::pi * entity.radius() * entity.radius());
    }
    void visit(const AcDbEllipse& entity) override {
        point(u"Center: ", entity.center());
        // The major axis vector runs from the centre to the curve, so the full axis is twice its
        // length.
        length(u"Major axis length = ", 2.0 * entity.majorAxis().length());
        length(u"Radius ratio = ", entity.radiusRatio());
        measure(entity, entity.isClosed());
    }
    void visit(const AcDbText& entity) override {
        line(u"Style = ", ap::quoted(recordName(entity.textStyle())));
        point(u"start point, ", entity.position());
        length(u"height = ", entity.height());
        line(u"text = ", entity.textString());
        line(u"rotation angle = ", degrees(entity.rotation()));
    }
    void visit(const AcDbMText& entity) override {
        line(u"Style = ", ap::quoted(recordName(entity.textStyle())));
        point(u"Location: ", entity.location());
        length(u"Text height = ", entity.textHeight());
        line(u"Contents: ", entity.contents());
    }
    void visit(const AcDbPoint& entity) override { point(u"at point, ", entity.position()); }
    void visit(const AcDbBlockReference& entity) override {
        // Block table records are symbol table records too, so the same lookup serves blocks and
        // text styles.
        line(u"Block Name: ", ap::quoted(recordName(entity.blockTableRecord())));
        point(u"at point, ", entity.position());
        const AcGeScale3d& scale = entity.scaleFactors();
        line(u"X scale factor = ",
             ap::concat({number(scale.sx), u",  Y scale factor = ", number(scale.sy),
                         u",  Z scale factor = ", number(scale.sz)}));
        line(u"rotation angle = ", degrees(entity.rotation()));
    }
    void visit(const db::KeptEntity& /*entity*/) override {
        // Only this remark stands in for the geometry; layer, space and handle still come from
        // listEntity.
        line(u"(kept as read: this host shows no geometry of it)", u"");
    }
};

// The entity's class as DXF names it.
std::u16string kindOf(const AcDbEntity& entity) {
    // A kept entity carries its own DXF name, so it is asked before the class chain, which could
    // give only a name shared by its class.
    if (const auto* kept = db::KeptEntity::cast(&entity)) {
        return kept->dxfName();
    }
    // Climbs from the entity's own class towards the root and takes the first DXF name found, so a
    // class without one is listed under its nearest named ancestor. If none has one, the class
    // name is used.
    for (const AcRxClass* cls = entity.isA(); cls != nullptr; cls = cls->myParent()) {
        if (!cls->dxfName().empty()) {
            return std::u16string(cls->dxfName());
        }
    }
    return std::u16string(entity.isA()->name());
}

} // namespace

std::u16string listEntity(const AcDbEntity& entity) {
    const AcDbDatabase* database = entity.database();
    // Whatever is not owned by model space is listed as "Block", and so is an entity that has no
    // database.
    const bool model = database != nullptr && entity.ownerId() == database->modelSpaceId();
    std::u16string text = ap::concat(
        {u"\n", kindOf(entity), u"  Layer: ", ap::quoted(entity.layer()), u"\n    Space: ",
         model ? u"Model space" : u"Block", u"\n    Handle = ", entity.handle().hex(), u"\n"});
    // Colour and linetype are listed only when the entity does not take them from its layer. The
    // linetype test compares the exact spelling, including case.
    if (!entity.color().isByLayer()) {
        text += ap::concat({u"    Color: ", colorName(entity.colorIndex()), u"\n"});
    }
    if (entity.linetype() != u"ByLayer") {
        text += ap::concat({u"    Linetype: ", ap::quoted(entity.linetype()), u"\n"});
    }
    Listing listing;
    // accept picks the visit overload for the entity's actual kind, and that fills listing.text;
    // it has to run before the two texts are joined.
    entity.accept(listing);
    return text + listing.text;
}

} // namespace draft
