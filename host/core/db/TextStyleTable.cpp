// Text styles.
#include "host/core/db/TextStyleTable.h"

#include "host/core/db/Open.h"

#include <cmath>

// A text style's fields are set here, each setter giving a status, and a style is looked up by
// name and opened. The setters for single fields go through writeField, the height and width
// factor after a range check, while setFont asks for write access itself and then assigns its
// values together.
Acad::ErrorStatus AcDbTextStyleTableRecord::setFont(std::u16string_view typeface, bool bold,
                                                    bool italic, int charset, int pitchAndFamily) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    // Write access is settled before the first assignment, so a refusal leaves the whole face as
    // it was.
    typeface_ = typeface;
    bold_ = bold;
    italic_ = italic;
    charset_ = charset;
    pitchAndFamily_ = pitchAndFamily;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::font(std::u16string& typeface, bool& bold, bool& italic,
                                                 int& charset, int& pitchAndFamily) const {
    typeface = typeface_;
    bold = bold_;
    italic = italic_;
    charset = charset_;
    pitchAndFamily = pitchAndFamily_;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setFileName(std::u16string_view fileName) {
    return writeField(fileName_, fileName);
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setBigFontFileName(std::u16string_view fileName) {
    return writeField(bigFontFileName_, fileName);
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setTextSize(double size) {
    // The negated comparison also turns NaN away, for which a plain size < 0.0 would be false;
    // infinity gets past it and needs the second test.
    if (!(size >= 0.0) || !std::isfinite(size)) {
        return Acad::eInvalidInput;
    }
    return writeField(textSize_, size);
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setXScale(double scale) {
    // Zero is refused here, unlike for the height: 0.5 passes, but 0, -1 and NaN do not.
    if (!(scale > 0.0) || !std::isfinite(scale)) {
        return Acad::eInvalidInput;
    }
    return writeField(xScale_, scale);
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setObliquingAngle(double angle) {
    return writeField(oblique_, angle);
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setPriorSize(double size) {
    return writeField(priorSize_, size);
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setTextGenerationFlags(int flags) {
    return writeField(generation_, flags);
}

Acad::ErrorStatus AcDbTextStyleTable::getAt(std::u16string_view name,
                                            AcDbTextStyleTableRecord*& record, AcDb::OpenMode mode,
                                            bool openErasedRecord) const {
    // Cleared first, so that a failed name lookup leaves the caller with null and not an old
    // pointer.
    record = nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus status = getAt(name, id, openErasedRecord);
    return status != Acad::eOk ? status : acdbOpenObject(record, id, mode, openErasedRecord);
}
