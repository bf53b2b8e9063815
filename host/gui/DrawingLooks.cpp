// Layer and text style records read into the looks a paint uses.
#include "host/gui/DrawingLooks.h"

#include "host/core/db/Database.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/Open.h"
#include "host/core/db/TextStyleTable.h"
#include "host/gui/AciPalette.h"

namespace gui {

QColor screenColor(const AcCmColor& color, const QColor& fallback) {
    if (color.hasRGB()) {
        return QColor::fromRgb(static_cast<QRgb>(color.rgb()));
    }
    const int index = color.colorIndex();
    if (index >= 1 && index <= 255) {
        return QColor::fromRgb(aciRgb(index));
    }
    return fallback;
}

DrawingLooks::DrawingLooks(const AcDbDatabase& database, std::recursive_mutex* opens)
    : layerZero_(database.layerZero()), opens_(opens),
      measurer_(std::make_unique<QtTextMeasurer>()) {}

std::unique_lock<std::recursive_mutex> DrawingLooks::lockOpens() const {
    return opens_ != nullptr ? std::unique_lock(*opens_) : std::unique_lock<std::recursive_mutex>();
}

const DrawingLooks::Layer& DrawingLooks::layer(AcDbObjectId id) {
    if (const auto known = layers_.find(id); known != layers_.end()) {
        return known->second;
    }
    Layer look;
    const auto opening = lockOpens();
    AcDbLayerTableRecord* record = nullptr;
    if (acdbOpenObject(record, id, AcDb::kForRead) == Acad::eOk) {
        look.shown = !record->isOff() && !record->isFrozen();
        look.color = screenColor(record->color(), Qt::white);
        record->close();
    }
    return layers_.emplace(id, look).first->second;
}

const TextStyleLook& DrawingLooks::textStyle(AcDbObjectId id) {
    if (const auto known = styles_.find(id); known != styles_.end()) {
        return known->second;
    }
    TextStyleLook look;
    {
        const auto opening = lockOpens();
        AcDbTextStyleTableRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) == Acad::eOk) {
            look.style = db::textStyleData(*record);
            record->close();
        }
    }
    look.font = measurer_->font(look.style.face);
    return styles_.emplace(id, look).first->second;
}

} // namespace gui
