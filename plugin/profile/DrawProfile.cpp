// CDrawProfile's entity operations: the layer, the text style, model space and the three kinds
// of entity the drawing is made of.
#include "plugin/profile/DrawProfile.h"

#include <vector>

namespace {

// Builds text, polylines and splines as entities in the host's working database. Each Add method
// assembles its entity in memory, hands ownership to AppendToModelSpace, and only when a non-null
// id comes back goes through putOnLayer, which reopens the entity by that id. Nothing is kept
// between calls: the database is looked up afresh for each operation, and layers and styles are
// found again by name.
AcDbDatabase* workingDatabase() {
    return acdbHostApplicationServices()->workingDatabase();
}

// The layer and the colour of a new entity of the drawing; the entity is resident and closed.
void putOnLayer(CDrawProfile& profile, AcDbObjectId id, std::u16string_view layer) {
    // The layer has to be in the table before setLayer can refer to it by name.
    profile.EnsureLayer(layer);
    AcDbEntity* entity = nullptr;
    // If the open fails, the entity stays in the drawing with the layer and colour it was appended
    // with, and the caller still returns its id.
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) != Acad::eOk) {
        return;
    }
    entity->setLayer(layer);
    entity->setColorIndex(AcCmColor::kByLayer);
    entity->close();
}

} // namespace

void CDrawProfile::EnsureLayer(std::u16string_view name) {
    AcDbDatabase* database = workingDatabase();
    AcDbLayerTable* table = nullptr;
    // The null test comes first, so the table is requested only from a real database. It is opened
    // for write even if the layer turns out to exist, because add may follow.
    if (database == nullptr || database->getLayerTable(table, AcDb::kForWrite) != Acad::eOk) {
        return;
    }
    if (!table->has(name)) {
        auto record = std::make_unique<AcDbLayerTableRecord>();
        record->setName(name);
        record->setIsFrozen(false);
        record->setIsOff(false);
        record->setVPDFLT(false);
        record->setIsLocked(false);
        AcCmColor color;
        color.setColorIndex(AcCmColor::kByLayer);
        record->setColor(color);
        // The unique_ptr owns the record until add succeeds. After that the database owns it, so
        // it is released and only closed; a refused record is destroyed here.
        if (table->add(record.get()) == Acad::eOk) {
            record.release()->close();
        }
    }
    table->close();
}

AcDbObjectId CDrawProfile::EnsureTextStyle(std::u16string_view name) {
    AcDbDatabase* database = workingDatabase();
    AcDbTextStyleTable* table = nullptr;
    if (database == nullptr || database->getTextStyleTable(table, AcDb::kForWrite) != Acad::eOk) {
        return AcDbObjectId::kNull;
    }
    AcDbObjectId id;
    // A hit fills id and skips creation, so an existing style's settings are not touched.
    if (table->getAt(name, id) != Acad::eOk) {
        auto record = std::make_unique<AcDbTextStyleTableRecord>();
        record->setName(name);
        record->setFont(u"宋体", false, false, 134, 2);
        record->setXScale(0.8);
        if (table->add(id, record.get()) == Acad::eOk) {
            record.release()->close();
        } else {
            // Callers see the null id whatever the refused add left in it.
            id = AcDbObjectId::kNull;
        }
    }
    table->close();
    return id;
}

AcDbObjectId CDrawProfile::AppendToModelSpace(std::unique_ptr<AcDbEntity> entity) {
    AcDbDatabase* database = workingDatabase();
    AcDbBlockTable* table = nullptr;
    if (database == nullptr || database->getBlockTable(table, AcDb::kForRead) != Acad::eOk) {
        return AcDbObjectId::kNull;
    }
    AcDbBlockTableRecord* modelSpace = nullptr;
    const Acad::ErrorStatus opened = table->getAt(ACDB_MODEL_SPACE, modelSpace, AcDb::kForWrite);
    // Closed before the result is tested, so the block table is closed on both paths.
    table->close();
    if (opened != Acad::eOk) {
        return AcDbObjectId::kNull;
    }
    AcDbObjectId id;
    const Acad::ErrorStatus appended = modelSpace->appendAcDbEntity(id, entity.get());
    modelSpace->close();
    if (appended != Acad::eOk) {
        return AcDbObjectId::kNull;
    }
    // The database owns the entity from here on. Closing it lets putOnLayer open it for write
    // afterwards.
    entity.release()->close();
    return id;
}

AcDbObjectId CDrawProfile::AddText(const AcGePoint3d& position, std::u16string_view text,
                                   double height, AcDb::TextHorzMode horizontal,
                                   AcDb::TextVertMode vertical, std::u16string_view layer) {
    const AcDbObjectId style = EnsureTextStyle(kProfileTextStyle);
    auto entity = std::make_unique<AcDbText>(position, text, style, height, 0.0);
    entity->setHorizontalMode(horizontal);
    entity->setVerticalMode(vertical);
    // Text with a mode other than left and baseline is placed by its alignment point, so position
    // alone would not anchor centred text.
    entity->setAlignmentPoint(position);
    const AcDbObjectId id = AppendToModelSpace(std::move(entity));
    if (!id.isNull()) {
        putOnLayer(*this, id, layer);
    }
    return id;
}

AcDbObjectId CDrawProfile::AddPolyline(std::span<const AcGePoint2d> points, double width,
                                       std::u16string_view layer) {
    if (points.empty()) {
        return AcDbObjectId::kNull;
    }
    auto entity = std::make_unique<AcDbPolyline>(static_cast<unsigned int>(points.size()));
    for (const AcGePoint2d& point : points) {
        // numVerts starts at 0 and grows with each insertion, so three points go in at indices 0,
        // 1 and 2 and keep their order.
        entity->addVertexAt(entity->numVerts(), point, 0.0, width, width);
    }
    const AcDbObjectId id = AppendToModelSpace(std::move(entity));
    if (!id.isNull()) {
        putOnLayer(*this, id, layer);
    }
    return id;
}

AcDbObjectId CDrawProfile::AddSpline(std::span<const AcGePoint2d> points,
                                     std::u16string_view layer) {
    if (points.empty()) {
        return AcDbObjectId::kNull;
    }
    AcGePoint3dArray fitPoints;
    fitPoints.reserve(points.size());
    for (const AcGePoint2d& point : points) {
        fitPoints.emplace_back(point.x, point.y, 0.0);
    }
    const AcDbObjectId id = AppendToModelSpace(std::make_unique<AcDbSpline>(fitPoints, 4, 0.0));
    if (!id.isNull()) {
        putOnLayer(*this, id, layer);
    }
    return id;
}
