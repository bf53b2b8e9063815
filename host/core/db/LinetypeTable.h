// AcDbLinetypeTable and AcDbLinetypeTableRecord: the linetypes of a drawing.
#pragma once

#include "host/core/db/SymbolTable.h"

#include <string>
#include <string_view>
#include <vector>

// A linetype: its description and its pattern (dash lengths: positive a dash, negative a gap,
// 0 a dot). Complex elements (shapes, texts in the pattern) stay in the kept tags.
class AcDbLinetypeTableRecord : public rx::Members<AcDbLinetypeTableRecord, AcDbSymbolTableRecord> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbLinetypeTableRecord";
    static constexpr std::u16string_view kDxfName = u"LTYPE";

    AcDbLinetypeTableRecord() = default;

    const std::u16string& comments() const { return comments_; }
    Acad::ErrorStatus setComments(std::u16string_view comments);
    double patternLength() const { return patternLength_; }
    Acad::ErrorStatus setPatternLength(double length);
    int numDashes() const { return static_cast<int>(dashes_.size()); }
    const std::vector<double>& dashes() const { return dashes_; }
    Acad::ErrorStatus setDashes(std::vector<double> dashes);

private:
    std::u16string comments_;
    std::vector<double> dashes_;
    double patternLength_ = 0.0;
};

class AcDbLinetypeTable : public rx::Members<AcDbLinetypeTable, AcDbSymbolTable> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbLinetypeTable";

    using AcDbSymbolTable::add;
    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(std::u16string_view name, AcDbLinetypeTableRecord*& record,
                            AcDb::OpenMode mode, bool openErasedRecord = false) const;

    bool accepts(const AcDbSymbolTableRecord& record) const override {
        return record.isKindOf(AcDbLinetypeTableRecord::desc());
    }
};
