// AcDbViewTableRecord: a named view (centre, size, direction), as the editor makes current.
#pragma once

#include "host/core/db/SymbolTable.h"
#include "host/core/ge/Point2d.h"
#include "host/core/ge/Point3d.h"
#include "host/core/ge/Vector3d.h"

// The view shows the rectangle of width by height around centerPoint, in display coordinates
// (the plane through target perpendicular to viewDirection, twisted by viewTwist). A plain
// value for the editor's view operations; the host keeps named views of a drawing as read.
class AcDbViewTableRecord : public rx::Members<AcDbViewTableRecord, AcDbSymbolTableRecord> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbViewTableRecord";
    static constexpr std::u16string_view kDxfName = u"VIEW";

    AcDbViewTableRecord() = default;

    AcGePoint2d centerPoint() const { return center_; }
    void setCenterPoint(const AcGePoint2d& center) { center_ = center; }
    double height() const { return height_; }
    void setHeight(double height) { height_ = height; }
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    AcGePoint3d target() const { return target_; }
    void setTarget(const AcGePoint3d& target) { target_ = target; }
    AcGeVector3d viewDirection() const { return direction_; }
    void setViewDirection(const AcGeVector3d& direction) { direction_ = direction; }
    double viewTwist() const { return twist_; }
    void setViewTwist(double twist) { twist_ = twist; }
    double lensLength() const { return lensLength_; }
    void setLensLength(double length) { lensLength_ = length; }
    double frontClipDistance() const { return frontClip_; }
    void setFrontClipDistance(double distance) { frontClip_ = distance; }
    double backClipDistance() const { return backClip_; }
    void setBackClipDistance(double distance) { backClip_ = distance; }
    bool perspectiveEnabled() const { return perspective_; }
    void setPerspectiveEnabled(bool enabled) { perspective_ = enabled; }
    bool frontClipEnabled() const { return frontClipOn_; }
    void setFrontClipEnabled(bool enabled) { frontClipOn_ = enabled; }
    bool backClipEnabled() const { return backClipOn_; }
    void setBackClipEnabled(bool enabled) { backClipOn_ = enabled; }
    bool frontClipAtEye() const { return frontClipAtEye_; }
    void setFrontClipAtEye(bool atEye) { frontClipAtEye_ = atEye; }
    bool isPaperspaceView() const { return paperspace_; }
    void setIsPaperspaceView(bool paperspace) { paperspace_ = paperspace; }

private:
    AcGePoint2d center_;
    AcGePoint3d target_;
    AcGeVector3d direction_ = AcGeVector3d::kZAxis;
    double height_ = 1.0;
    double width_ = 1.0;
    double twist_ = 0.0;
    double lensLength_ = 50.0;
    double frontClip_ = 0.0;
    double backClip_ = 0.0;
    bool perspective_ = false;
    bool frontClipOn_ = false;
    bool backClipOn_ = false;
    bool frontClipAtEye_ = true;
    bool paperspace_ = false;
};
