// AcDbLayerTable and AcDbLayerTableRecord: the layers of a drawing.
#pragma once

#include "host/core/db/Color.h"
#include "host/core/db/SymbolTable.h"

// A layer. DXF writes "off" as a negative colour number; here it is a flag of its own and the
// colour keeps its index.
class AcDbLayerTableRecord : public rx::Members<AcDbLayerTableRecord, AcDbSymbolTableRecord> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbLayerTableRecord";
    static constexpr std::u16string_view kDxfName = u"LAYER";

    AcDbLayerTableRecord() = default;

    bool isOff() const { return off_; }
    Acad::ErrorStatus setIsOff(bool off);
    bool isFrozen() const { return frozen_; }
    Acad::ErrorStatus setIsFrozen(bool frozen);
    bool isLocked() const { return locked_; }
    Acad::ErrorStatus setIsLocked(bool locked);
    // Frozen in new viewports.
    bool VPDFLT() const { return frozenInNewViewports_; }
    Acad::ErrorStatus setVPDFLT(bool frozen);
    // The layer's colour (an index 1..255; the CAD program gives new layers 7).
    const AcCmColor& color() const { return color_; }
    Acad::ErrorStatus setColor(const AcCmColor& color);
    AcDbObjectId linetypeObjectId() const { return linetype_; }
    Acad::ErrorStatus setLinetypeObjectId(AcDbObjectId linetype);
    AcDb::LineWeight lineWeight() const { return lineWeight_; }
    Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight);
    bool isPlottable() const { return plottable_; }
    Acad::ErrorStatus setIsPlottable(bool plottable);

private:
    AcCmColor color_ = colorSeven();
    AcDbObjectId linetype_;
    AcDb::LineWeight lineWeight_ = AcDb::kLnWtByLwDefault;
    bool off_ = false;
    bool frozen_ = false;
    bool locked_ = false;
    bool frozenInNewViewports_ = false;
    bool plottable_ = true;

    static constexpr AcCmColor colorSeven() {
        AcCmColor c;
        c.setColorIndex(7);
        return c;
    }
};

class AcDbLayerTable : public rx::Members<AcDbLayerTable, AcDbSymbolTable> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbLayerTable";

    using AcDbSymbolTable::add;
    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(std::u16string_view name, AcDbLayerTableRecord*& record,
                            AcDb::OpenMode mode, bool openErasedRecord = false) const;

    bool accepts(const AcDbSymbolTableRecord& record) const override {
        return record.isKindOf(AcDbLayerTableRecord::desc());
    }
};
