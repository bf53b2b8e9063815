// Entities: layer, linetype and colour, extents from the shape, database defaults.
#include "host/core/db/Entity.h"

#include "host/core/db/Database.h"
#include "host/core/db/HostApplicationServices.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/LinetypeTable.h"
#include "host/core/db/Shape.h"

namespace {

// Holds an entity's common properties, with layer and linetype kept as record ids rather than
// names. Reading a name peeks at the record without opening it, so a rename shows at once, and
// falls back to a fixed name when the id leads to no record. Setters by name share one lookup
// through the symbol tables. Extents come from the virtual shape, so a curve class need only
// supply its geometry.
std::u16string recordName(AcDbObjectId id, std::u16string_view fallback) {
    const auto* record = AcDbSymbolTableRecord::cast(AcDbDatabase::peek(id));
    return record != nullptr ? record->name() : std::u16string(fallback);
}

} // namespace

AcDbEntity::AcDbEntity() = default;

std::u16string AcDbEntity::layer() const {
    return recordName(layer_, u"0");
}

// The member pointer picks the table, so layers and linetypes share this path; field changes only
// once the name is found.
Acad::ErrorStatus AcDbEntity::setRecordByName(AcDbObjectId& field,
                                              AcDbObjectId (AcDbDatabase::*tableId)() const,
                                              std::u16string_view name) {
    // Checked up front because the assignment at the end writes field directly, not through
    // writeField.
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    const AcDbDatabase* db =
        database() != nullptr ? database() : acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr) {
        return Acad::eNoDatabase;
    }
    const auto* table = AcDbSymbolTable::cast(AcDbDatabase::peek((db->*tableId)()));
    const AcDbObjectId id = table != nullptr ? table->find(name, false) : AcDbObjectId();
    if (id.isNull()) {
        return Acad::eKeyNotFound;
    }
    field = id;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLayer(std::u16string_view name) {
    return setRecordByName(layer_, &AcDbDatabase::layerTableId, name);
}

Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId layerId) {
    // The cast also turns away ids of other record classes, such as a linetype's, before any write
    // is attempted.
    if (AcDbLayerTableRecord::cast(AcDbDatabase::peek(layerId)) == nullptr) {
        return Acad::eInvalidInput;
    }
    return writeField(layer_, layerId);
}

std::u16string AcDbEntity::linetype() const {
    return recordName(linetype_, u"ByLayer");
}

Acad::ErrorStatus AcDbEntity::setLinetype(std::u16string_view name) {
    return setRecordByName(linetype_, &AcDbDatabase::linetypeTableId, name);
}

Acad::ErrorStatus AcDbEntity::setLinetype(AcDbObjectId linetypeId) {
    if (AcDbLinetypeTableRecord::cast(AcDbDatabase::peek(linetypeId)) == nullptr) {
        return Acad::eInvalidInput;
    }
    return writeField(linetype_, linetypeId);
}

Acad::ErrorStatus AcDbEntity::setLinetypeScale(double scale) {
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    if (!(scale > 0.0)) {
        return Acad::eInvalidInput;
    }
    return writeField(linetypeScale_, scale);
}

Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::UInt16 index) {
    // Built in a local so that a refused index leaves the entity's colour untouched.
    AcCmColor color;
    if (!color.setColorIndex(index)) {
        return Acad::eInvalidInput;
    }
    return writeField(color_, color);
}

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& color) {
    return writeField(color_, color);
}

Acad::ErrorStatus AcDbEntity::setVisibility(AcDb::Visibility visibility) {
    return writeField(visible_, visibility == AcDb::kVisible);
}

Acad::ErrorStatus AcDbEntity::setLineWeight(AcDb::LineWeight weight) {
    return writeField(lineWeight_, weight);
}

void AcDbEntity::setDatabaseDefaults(AcDbDatabase* database) {
    if (database == nullptr) {
        return;
    }
    // Only null ids are filled, so a layer or linetype chosen before appending survives.
    if (layer_.isNull()) {
        layer_ = database->layerZero();
    }
    if (linetype_.isNull()) {
        linetype_ = database->byLayerLinetype();
    }
}

Acad::ErrorStatus AcDbEntity::getGeomExtents(AcDbExtents& extents) const {
    const ge::Box3d box = db::extents(shape());
    // On this path the caller's extents are left unchanged.
    if (box.isEmpty()) {
        return Acad::eInvalidExtents;
    }
    extents = AcDbExtents(box);
    return Acad::eOk;
}

// The empty default suits entities without a curve; those that still have a box must override
// getGeomExtents.
db::Shape AcDbEntity::shape(bool /*withPieceIndex*/) const {
    return {};
}
