// Linetypes.
#include "host/core/db/LinetypeTable.h"

#include "host/core/db/Open.h"

// Changes linetype records through writeField's write check and opens them by name, looking up the
// id before opening the record.
Acad::ErrorStatus AcDbLinetypeTableRecord::setComments(std::u16string_view comments) {
    return writeField(comments_, comments);
}

Acad::ErrorStatus AcDbLinetypeTableRecord::setPatternLength(double length) {
    return writeField(patternLength_, length);
}

// The pattern length is not derived from the dashes: setting {0.5, -0.25} leaves patternLength_ as
// it was, so a caller changing the pattern sets both.
Acad::ErrorStatus AcDbLinetypeTableRecord::setDashes(std::vector<double> dashes) {
    return writeField(dashes_, std::move(dashes));
}

Acad::ErrorStatus AcDbLinetypeTable::getAt(std::u16string_view name,
                                           AcDbLinetypeTableRecord*& record, AcDb::OpenMode mode,
                                           bool openErasedRecord) const {
    record = nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus status = getAt(name, id, openErasedRecord);
    return status != Acad::eOk ? status : acdbOpenObject(record, id, mode, openErasedRecord);
}
