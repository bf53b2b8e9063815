// AcDbTextStyleTable and AcDbTextStyleTableRecord: the text styles of a drawing.
#pragma once

#include "host/core/db/SymbolTable.h"

#include <string>
#include <string_view>

// A text style: a font file (SHX) or a TrueType face, a fixed height (0: every text gives its
// own), a width factor and an oblique angle. The face data (face name, bold, italic, character
// set, pitch and family) describes a TrueType font as the CAD program's font dialogue does.
class AcDbTextStyleTableRecord
    : public rx::Members<AcDbTextStyleTableRecord, AcDbSymbolTableRecord> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbTextStyleTableRecord";
    static constexpr std::u16string_view kDxfName = u"STYLE";

    // Flags of the style (DXF 70) and of its text generation (71).
    static constexpr int kShapeFile = 1;
    static constexpr int kVertical = 4;

    AcDbTextStyleTableRecord() = default;

    Acad::ErrorStatus setFont(std::u16string_view typeface, bool bold, bool italic, int charset,
                              int pitchAndFamily);
    Acad::ErrorStatus font(std::u16string& typeface, bool& bold, bool& italic, int& charset,
                           int& pitchAndFamily) const;
    const std::u16string& typeface() const { return typeface_; }

    const std::u16string& fileName() const { return fileName_; }
    Acad::ErrorStatus setFileName(std::u16string_view fileName);
    const std::u16string& bigFontFileName() const { return bigFontFileName_; }
    Acad::ErrorStatus setBigFontFileName(std::u16string_view fileName);
    // The fixed text height (DXF 40); 0 when texts give their own.
    double textSize() const { return textSize_; }
    Acad::ErrorStatus setTextSize(double size);
    // The width factor (DXF 41); eInvalidInput unless positive and finite.
    double xScale() const { return xScale_; }
    Acad::ErrorStatus setXScale(double scale);
    // Radians (DXF 50 in degrees).
    double obliquingAngle() const { return oblique_; }
    Acad::ErrorStatus setObliquingAngle(double angle);
    // The last height used (DXF 42).
    double priorSize() const { return priorSize_; }
    Acad::ErrorStatus setPriorSize(double size);
    // Backward (2) and upside down (4) (DXF 71).
    int textGenerationFlags() const { return generation_; }
    Acad::ErrorStatus setTextGenerationFlags(int flags);

private:
    std::u16string typeface_;
    std::u16string fileName_;
    std::u16string bigFontFileName_;
    double textSize_ = 0.0;
    double xScale_ = 1.0;
    double oblique_ = 0.0;
    double priorSize_ = 2.5;
    int charset_ = 0;
    int pitchAndFamily_ = 0;
    int generation_ = 0;
    bool bold_ = false;
    bool italic_ = false;
};

class AcDbTextStyleTable : public rx::Members<AcDbTextStyleTable, AcDbSymbolTable> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbTextStyleTable";

    using AcDbSymbolTable::add;
    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(std::u16string_view name, AcDbTextStyleTableRecord*& record,
                            AcDb::OpenMode mode, bool openErasedRecord = false) const;

    bool accepts(const AcDbSymbolTableRecord& record) const override {
        return record.isKindOf(AcDbTextStyleTableRecord::desc());
    }
};
