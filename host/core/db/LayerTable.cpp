// Layers.
#include "host/core/db/LayerTable.h"

#include "host/core/db/Open.h"

// Changes layer records and opens them by name. Each setter goes through writeField, which first
// asks assertWriteEnabled: a resident layer not open for write keeps its value and the caller gets
// the error status, while a new layer changes freely. Off, frozen and locked are separate flags,
// so setting one leaves the others alone.
Acad::ErrorStatus AcDbLayerTableRecord::setIsOff(bool off) {
    return writeField(off_, off);
}

Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool frozen) {
    return writeField(frozen_, frozen);
}

Acad::ErrorStatus AcDbLayerTableRecord::setIsLocked(bool locked) {
    return writeField(locked_, locked);
}

Acad::ErrorStatus AcDbLayerTableRecord::setVPDFLT(bool frozen) {
    return writeField(frozenInNewViewports_, frozen);
}

Acad::ErrorStatus AcDbLayerTableRecord::setColor(const AcCmColor& color) {
    return writeField(color_, color);
}

Acad::ErrorStatus AcDbLayerTableRecord::setLinetypeObjectId(AcDbObjectId linetype) {
    return writeField(linetype_, linetype);
}

Acad::ErrorStatus AcDbLayerTableRecord::setLineWeight(AcDb::LineWeight weight) {
    return writeField(lineWeight_, weight);
}

Acad::ErrorStatus AcDbLayerTableRecord::setIsPlottable(bool plottable) {
    return writeField(plottable_, plottable);
}

Acad::ErrorStatus AcDbLayerTable::getAt(std::u16string_view name, AcDbLayerTableRecord*& record,
                                        AcDb::OpenMode mode, bool openErasedRecord) const {
    // Cleared first, so a failed lookup can't leave the caller with a stale pointer.
    record = nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus status = getAt(name, id, openErasedRecord);
    // openErasedRecord goes to both steps, since an erased layer must be accepted by the lookup
    // and again by the open.
    return status != Acad::eOk ? status : acdbOpenObject(record, id, mode, openErasedRecord);
}
