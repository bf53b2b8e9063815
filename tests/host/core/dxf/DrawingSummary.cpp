// Summaries of drawings through the entities' own interfaces (world coordinates).
#include "tests/host/core/dxf/DrawingSummary.h"

#include "host/core/db/Arc.h"
#include "host/core/db/BlockReference.h"
#include "host/core/db/BlockTable.h"
#include "host/core/db/Circle.h"
#include "host/core/db/Ellipse.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/Line.h"
#include "host/core/db/MText.h"
#include "host/core/db/Point.h"
#include "host/core/db/Polyline.h"
#include "host/core/db/Polyline2d.h"
#include "host/core/db/Polyline3d.h"
#include "host/core/db/Spline.h"
#include "host/core/db/Text.h"
#include "tests/host/core/dxf/TextOf.h"

#include <cmath>
#include <sstream>

namespace dxf::test {
namespace {

void add(std::vector<double>& numbers, const AcGePoint3d& p) {
    numbers.insert(numbers.end(), {p.x, p.y, p.z});
}

void add(std::vector<double>& numbers, const AcGeVector3d& v) {
    numbers.insert(numbers.end(), {v.x, v.y, v.z});
}

// An id that does not lead to a symbol table record gives an empty name.
std::string nameOf(AcDbObjectId id) {
    const auto* record = AcDbSymbolTableRecord::cast(AcDbDatabase::peek(id));
    return record != nullptr ? textOf(record->name()) : std::string();
}

// Fills everything but `block`, which summarize() adds because it knows the owner. The numbers
// carry no labels: compare() matches them by position, so each branch must push them in a fixed
// order. An entity that no branch matches is still compared by kind, layer and handle.
EntitySummary summarizeEntity(const AcDbEntity& e) {
    EntitySummary s;
    s.kind = textOf(e.isA()->name());
    s.layer = textOf(e.layer());
    s.handle = textOf(e.handle().hex());
    std::vector<double>& n = s.numbers;
    // The first cast that succeeds decides, so a class derived from another one tested here has to
    // come before it.
    if (const auto* line = AcDbLine::cast(&e)) {
        add(n, line->startPoint());
        add(n, line->endPoint());
    } else if (const auto* pl = AcDbPolyline::cast(&e)) {
        // Two numbers for the whole polyline, then four for each vertex (point and bulge): three
        // vertices give 14.
        n.push_back(pl->elevation());
        n.push_back(pl->isClosed() ? 1 : 0);
        for (unsigned i = 0; i < pl->numVerts(); ++i) {
            AcGePoint3d p;
            double bulge = 0.0;
            pl->getPointAt(i, p);
            pl->getBulgeAt(i, bulge);
            add(n, p);
            n.push_back(bulge);
        }
    } else if (const auto* p2 = AcDb2dPolyline::cast(&e)) {
        // The casts are needed because a braced list of doubles does not accept a narrowing int;
        // push_back further down converts by itself. Five numbers come first, with the normal,
        // then seven for each vertex.
        n.insert(n.end(), {p2->elevation(), static_cast<double>(p2->flags())});
        add(n, p2->normal());
        for (const db::Vertex2d& v : p2->vertices()) {
            add(n, v.position);
            n.insert(n.end(), {v.bulge, static_cast<double>(v.flags), v.startWidth, v.endWidth});
        }
    } else if (const auto* p3 = AcDb3dPolyline::cast(&e)) {
        n.push_back(p3->flags());
        for (const db::Vertex3d& v : p3->vertices()) {
            add(n, v.position);
        }
    } else if (const auto* spline = AcDbSpline::cast(&e)) {
        n.insert(n.end(),
                 {static_cast<double>(spline->degree()), static_cast<double>(spline->flags())});
        for (const AcGePoint3d& p : spline->controlPoints()) {
            add(n, p);
        }
        // The accessor is called once for each end of the range, which is valid only if both calls
        // refer to the same container. The same holds for the weights.
        n.insert(n.end(), spline->knots().begin(), spline->knots().end());
        n.insert(n.end(), spline->weights().begin(), spline->weights().end());
        for (const AcGePoint3d& p : spline->fitPoints()) {
            add(n, p);
        }
    } else if (const auto* arc = AcDbArc::cast(&e)) {
        add(n, arc->center());
        n.insert(n.end(), {arc->radius(), arc->startAngle(), arc->endAngle()});
        add(n, arc->normal());
    } else if (const auto* circle = AcDbCircle::cast(&e)) {
        add(n, circle->center());
        n.push_back(circle->radius());
        add(n, circle->normal());
    } else if (const auto* ellipse = AcDbEllipse::cast(&e)) {
        add(n, ellipse->center());
        add(n, ellipse->majorAxis());
        n.insert(n.end(), {ellipse->radiusRatio(), ellipse->startParam(), ellipse->endParam()});
    } else if (const auto* text = AcDbText::cast(&e)) {
        add(n, text->position());
        add(n, text->alignmentPoint());
        n.insert(n.end(), {text->height(), text->rotation()});
        s.text = textOf(text->textString());
    } else if (const auto* mtext = AcDbMText::cast(&e)) {
        add(n, mtext->location());
        n.push_back(mtext->textHeight());
        s.text = textOf(mtext->contents());
    } else if (const auto* point = AcDbPoint::cast(&e)) {
        add(n, point->position());
    } else if (const auto* ref = AcDbBlockReference::cast(&e)) {
        add(n, ref->position());
        n.push_back(ref->rotation());
        // Attributes enter only by their count. The block is given by name, since an object id has
        // meaning only within its own database and two databases are compared.
        n.push_back(static_cast<double>(ref->attributes().size()));
        s.text = nameOf(ref->blockTableRecord());
    } else if (const auto* kept = db::KeptEntity::cast(&e)) {
        // A kept entity has no geometry to read here, so its DXF name and the number of its
        // followers stand for it.
        s.text = textOf(kept->dxfName());
        n.push_back(static_cast<double>(kept->followers().size()));
    }
    return s;
}

bool close(double a, double b) {
    return a == b || std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

// Gives the count of the numbers, not their values, so two entities that differ only in a
// coordinate print alike apart from their handles, if those differ.
std::string describe(const EntitySummary& e) {
    std::ostringstream out;
    out << e.block << " " << e.kind << " #" << e.handle << " layer " << e.layer << " \"" << e.text
        << "\" (" << e.numbers.size() << " numbers)";
    return out.str();
}

} // namespace

// Handles are gathered in the order of the walk: each block followed by its entities, then the
// layers. A drawing with one block of two entities and one layer gives four. The database must
// have both tables, as their pointers are used without a check.
DrawingSummary summarize(const AcDbDatabase& database) {
    DrawingSummary summary;
    const auto* blocks = AcDbBlockTable::cast(AcDbDatabase::peek(database.blockTableId()));
    for (const AcDbObjectId blockId : blocks->recordIds()) {
        const auto* block = AcDbBlockTableRecord::cast(AcDbDatabase::peek(blockId));
        summary.handles.push_back(textOf(blockId.handle().hex()));
        for (const AcDbObjectId id : block->entityIds()) {
            EntitySummary s = summarizeEntity(*AcDbEntity::cast(AcDbDatabase::peek(id)));
            s.block = textOf(block->name());
            // The handle is copied before the summary is moved into the list; the other way round
            // it would be read from a moved-from object.
            summary.handles.push_back(s.handle);
            summary.entities.push_back(std::move(s));
        }
    }
    const auto* layers = AcDbLayerTable::cast(AcDbDatabase::peek(database.layerTableId()));
    for (const AcDbObjectId id : layers->recordIds()) {
        const auto* layer = AcDbLayerTableRecord::cast(AcDbDatabase::peek(id));
        // Keyed by name, so the order of the layer table does not matter here; it does matter for
        // `handles`.
        summary.layers[textOf(layer->name())] = {layer->color().colorIndex(), layer->isOff()};
        summary.handles.push_back(textOf(id.handle().hex()));
    }
    return summary;
}

std::string compare(const DrawingSummary& expected, const DrawingSummary& actual) {
    std::ostringstream out;
    if (expected.entities.size() != actual.entities.size()) {
        out << "entity count " << expected.entities.size() << " != " << actual.entities.size()
            << "\n";
    }
    int shown = 0;
    // Entities are paired by index over the shorter list. One missing near the start therefore
    // shifts all that follow and can make each pair differ, which is why the report is capped.
    for (std::size_t i = 0; i < std::min(expected.entities.size(), actual.entities.size()); ++i) {
        const EntitySummary& a = expected.entities[i];
        const EntitySummary& b = actual.entities[i];
        bool same = a.block == b.block && a.kind == b.kind && a.layer == b.layer &&
                    a.handle == b.handle && a.text == b.text &&
                    a.numbers.size() == b.numbers.size();
        // `same` in the condition stops at the first mismatch and also keeps the index in range,
        // since it is true only if both lists have the same length.
        for (std::size_t k = 0; same && k < a.numbers.size(); ++k) {
            same = close(a.numbers[k], b.numbers[k]);
        }
        // `shown` goes up only for pairs that differ, so the first five are printed and later ones
        // add nothing; the text is by then not empty, which is what marks a difference.
        if (!same && shown++ < 5) {
            out << "entity " << i << ": " << describe(a) << " != " << describe(b) << "\n";
        }
    }
    if (expected.layers != actual.layers) {
        out << "layers differ\n";
    }
    // Compared in order, and this covers the handles of blocks and layers, which the entity
    // summaries do not hold.
    if (expected.handles != actual.handles) {
        out << "handles differ\n";
    }
    return out.str();
}

} // namespace dxf::test
