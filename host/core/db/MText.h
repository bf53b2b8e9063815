// AcDbMText: a multi-line text in a column of given width.
#pragma once

#include "host/core/db/Entity.h"
#include "host/core/ge/Point3d.h"
#include "host/core/ge/Vector3d.h"

#include <string>
#include <string_view>

// Location, direction and normal in world coordinates (DXF 10, 11, 210). The contents keep
// the inline formatting codes as written. Extents are the box of the ink of its lines as
// db::layoutMText places them with the installed text measurer (see db::textMeasurer).
class AcDbMText : public rx::Members<AcDbMText, AcDbEntity> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbMText";
    static constexpr std::u16string_view kDxfName = u"MTEXT";

    enum AttachmentPoint {
        kTopLeft = 1,
        kTopCenter = 2,
        kTopRight = 3,
        kMiddleLeft = 4,
        kMiddleCenter = 5,
        kMiddleRight = 6,
        kBottomLeft = 7,
        kBottomCenter = 8,
        kBottomRight = 9
    };

    AcDbMText() = default;

    const AcGePoint3d& location() const { return location_; }
    Acad::ErrorStatus setLocation(const AcGePoint3d& location);
    const std::u16string& contents() const { return contents_; }
    Acad::ErrorStatus setContents(std::u16string_view contents);
    double textHeight() const { return height_; }
    Acad::ErrorStatus setTextHeight(double height);
    double width() const { return width_; }
    Acad::ErrorStatus setWidth(double width);
    AttachmentPoint attachment() const { return attachment_; }
    Acad::ErrorStatus setAttachment(AttachmentPoint attachment);
    // DXF 72: 1 left to right, 3 top to bottom, 5 by style.
    int flowDirection() const { return flowDirection_; }
    Acad::ErrorStatus setFlowDirection(int direction);
    AcDbObjectId textStyle() const { return style_; }
    Acad::ErrorStatus setTextStyle(AcDbObjectId style);
    // The x axis of the text in world coordinates.
    const AcGeVector3d& direction() const { return direction_; }
    Acad::ErrorStatus setDirection(const AcGeVector3d& direction);
    // The angle of direction() about the normal from the normal's OCS x axis.
    double rotation() const;
    Acad::ErrorStatus setRotation(double rotation);
    const AcGeVector3d& normal() const { return normal_; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double lineSpacingFactor() const { return lineSpacing_; }
    Acad::ErrorStatus setLineSpacingFactor(double factor);

    void setDatabaseDefaults(AcDbDatabase* database) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    void accept(db::EntityVisitor& visitor) const override;

private:
    AcGePoint3d location_;
    AcGeVector3d direction_ = AcGeVector3d::kXAxis;
    AcGeVector3d normal_ = AcGeVector3d::kZAxis;
    std::u16string contents_;
    AcDbObjectId style_;
    double height_ = 1.0;
    double width_ = 0.0;
    double lineSpacing_ = 1.0;
    AttachmentPoint attachment_ = kTopLeft;
    int flowDirection_ = 1;
};
