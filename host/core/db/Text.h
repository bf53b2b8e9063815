// AcDbText: a single-line text with its alignment.
#pragma once

#include "host/core/db/Entity.h"
#include "host/core/ge/Point3d.h"
#include "host/core/ge/Vector3d.h"

#include <string>
#include <string_view>

// Position (DXF 10) and alignment point (11) are kept in the text's OCS, as DXF holds them;
// position() and alignmentPoint() speak world coordinates. With the default alignment (left,
// base) the text stands at its position; with any other the alignment point is the anchor and
// the position is where the CAD program would put the text's start (the host does not compute
// it from font metrics: it keeps what it is given).
//
// Extents are the box of its ink as db::layoutText places it with the installed text measurer
// (see db::textMeasurer; without fonts, the estimate: a box one height high and one height times
// the width factor wide per character, anchored by the alignment, turned by the rotation).
class AcDbText : public rx::Members<AcDbText, AcDbEntity> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbText";
    static constexpr std::u16string_view kDxfName = u"TEXT";

    // Generation flags (DXF 71).
    static constexpr int kBackward = 2;
    static constexpr int kUpsideDown = 4;

    AcDbText() = default;
    // position in world coordinates; a null style means the database's current style once
    // the text is appended.
    AcDbText(const AcGePoint3d& position, std::u16string_view text,
             AcDbObjectId style = AcDbObjectId::kNull, double height = 0.0, double rotation = 0.0);

    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    AcGePoint3d alignmentPoint() const;
    Acad::ErrorStatus setAlignmentPoint(const AcGePoint3d& point);
    bool isDefaultAlignment() const {
        return horizontal_ == AcDb::kTextLeft && vertical_ == AcDb::kTextBase;
    }
    AcDb::TextHorzMode horizontalMode() const { return horizontal_; }
    Acad::ErrorStatus setHorizontalMode(AcDb::TextHorzMode mode);
    AcDb::TextVertMode verticalMode() const { return vertical_; }
    Acad::ErrorStatus setVerticalMode(AcDb::TextVertMode mode);

    const std::u16string& textString() const { return text_; }
    Acad::ErrorStatus setTextString(std::u16string_view text);
    AcDbObjectId textStyle() const { return style_; }
    Acad::ErrorStatus setTextStyle(AcDbObjectId style);
    double height() const { return height_; }
    // eInvalidInput unless positive and finite.
    Acad::ErrorStatus setHeight(double height);
    // Radians, counter-clockwise about the normal from the OCS x axis.
    double rotation() const { return rotation_; }
    Acad::ErrorStatus setRotation(double rotation);
    double widthFactor() const { return widthFactor_; }
    Acad::ErrorStatus setWidthFactor(double factor);
    // Radians (DXF 51 in degrees).
    double oblique() const { return oblique_; }
    Acad::ErrorStatus setOblique(double angle);
    int generationFlags() const { return generation_; }
    Acad::ErrorStatus setGenerationFlags(int flags);
    const AcGeVector3d& normal() const { return normal_; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double thickness() const { return thickness_; }
    Acad::ErrorStatus setThickness(double thickness);

    // Host side: the OCS points as DXF holds them.
    const AcGePoint3d& ocsPosition() const { return position_; }
    Acad::ErrorStatus setOcsPosition(const AcGePoint3d& position);
    const AcGePoint3d& ocsAlignmentPoint() const { return alignment_; }
    Acad::ErrorStatus setOcsAlignmentPoint(const AcGePoint3d& point);

    void setDatabaseDefaults(AcDbDatabase* database) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    void accept(db::EntityVisitor& visitor) const override;

private:
    AcGePoint3d position_;
    AcGePoint3d alignment_;
    AcGeVector3d normal_ = AcGeVector3d::kZAxis;
    std::u16string text_;
    AcDbObjectId style_;
    double height_ = 0.0;
    double rotation_ = 0.0;
    double widthFactor_ = 1.0;
    double oblique_ = 0.0;
    double thickness_ = 0.0;
    AcDb::TextHorzMode horizontal_ = AcDb::kTextLeft;
    AcDb::TextVertMode vertical_ = AcDb::kTextBase;
    int generation_ = 0;
};
