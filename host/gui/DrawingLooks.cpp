// Layer and text style records read into the looks a paint uses.
#include "host/gui/DrawingLooks.h"

#include "host/core/ap/Text.h"
#include "host/core/db/Database.h"
#include "host/core/db/HeaderVariables.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/Open.h"
#include "host/core/db/TextStyleTable.h"
#include "host/gui/AciPalette.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace gui {

// Resolves colours, layers and text styles into plain values, so that painting need not open a
// table record again for every entity. The constructor first settles the drawing's default line
// weight, which layers and lineWeight then fall back on. The layer and textStyle lookups fill
// their maps on first use, and hold the optional mutex while a record is open. A failed open is
// kept as well and not tried again, and the references they return stay valid as the maps grow.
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

namespace {

// $LWDEFAULT, when the drawing has a weight there.
std::optional<int> drawingDefaultLineWeight(const AcDbDatabase& database) {
    const std::vector<db::DxfTag>* tags = database.headerVariables().find(u"$LWDEFAULT");
    // Anything but a single tag with this code counts as not set, and the constructor then takes
    // kDefaultLineWeight.
    if (tags == nullptr || tags->size() != 1 || tags->front().code != 370) {
        return std::nullopt;
    }
    const std::string digits = ap::utf8(ap::trimmed(tags->front().value));
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Parsing must use up all the text and land within 0 to 211: "50" gives 50, while "50x", "-3"
    // and "300" give no value.
    if (error != std::errc() || end != digits.data() + digits.size() || value < 0 ||
        value > DrawingLooks::kHeaviestLineWeight) {
        return std::nullopt;
    }
    return value;
}

} // namespace

DrawingLooks::DrawingLooks(const AcDbDatabase& database, std::recursive_mutex* opens)
    : layerZero_(database.layerZero()),
      defaultLineWeight_(drawingDefaultLineWeight(database).value_or(kDefaultLineWeight)),
      opens_(opens), measurer_(std::make_unique<QtTextMeasurer>()) {}

int DrawingLooks::lineWeight(AcDb::LineWeight weight, int byLayer, int byBlock) const {
    if (weight == AcDb::kLnWtByLayer) {
        return byLayer;
    }
    if (weight == AcDb::kLnWtByBlock) {
        return byBlock;
    }
    // Any other negative value names no width and takes the drawing's default. From zero up the
    // weight stands for itself up to the cap: 50 stays 50, 300 becomes 211.
    if (weight < 0) {
        return defaultLineWeight_;
    }
    return std::min<int>(weight, kHeaviestLineWeight);
}

std::unique_lock<std::recursive_mutex> DrawingLooks::lockOpens() const {
    // Without a mutex the lock is empty and releases nothing, so callers hold the result the same
    // way in both cases.
    return opens_ != nullptr ? std::unique_lock(*opens_) : std::unique_lock<std::recursive_mutex>();
}

const DrawingLooks::Layer& DrawingLooks::layer(AcDbObjectId id) {
    if (const auto known = layers_.find(id); known != layers_.end()) {
        return known->second;
    }
    Layer look;
    // Set before the open, so a layer that cannot be read still gets the drawing's default weight,
    // not the constant 25.
    look.lineWeight = defaultLineWeight_;
    const auto opening = lockOpens();
    AcDbLayerTableRecord* record = nullptr;
    if (acdbOpenObject(record, id, AcDb::kForRead) == Acad::eOk) {
        look.shown = !record->isOff() && !record->isFrozen();
        look.plotted = record->isPlottable();
        look.color = screenColor(record->color(), Qt::white);
        // A layer's ByLayer or ByBlock is no weight: the default stands for it.
        look.lineWeight = lineWeight(record->lineWeight(), defaultLineWeight_, defaultLineWeight_);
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
        // The inner block ends the lock once the record is copied and closed, so other painters
        // need not wait while the font is made.
        const auto opening = lockOpens();
        AcDbTextStyleTableRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) == Acad::eOk) {
            look.style = db::textStyleData(*record);
            record->close();
        }
    }
    // Runs after a failed open too, with the default style's face.
    look.font = measurer_->font(look.style.face);
    return styles_.emplace(id, look).first->second;
}

} // namespace gui
