// gui::DrawingLooks: what a paint needs of a drawing's tables: layers' colours, visibility and
// line weights, text styles' fonts, looked up once per paint.
#pragma once

#include "host/core/db/Color.h"
#include "host/core/db/Enums.h"
#include "host/core/db/ObjectId.h"
#include "host/core/db/TextLayout.h"
#include "host/gui/QtTextMeasurer.h"

#include <QColor>
#include <QFont>
#include <memory>
#include <mutex>
#include <unordered_map>

class AcDbDatabase;

namespace gui {

// The screen colour of a colour that names one: a true colour, or a palette index (1..255).
// ByLayer, ByBlock and none have no colour of their own; they give the fallback.
QColor screenColor(const AcCmColor& color, const QColor& fallback);

// A text style as texts are drawn in it: what its texts take from it, and its font at the text
// measurer's reference size (whose metrics lay the texts out).
struct TextStyleLook {
    db::TextStyleData style;
    QFont font;
};

// Each table record is opened once (for read, and closed at once) and its look kept for the
// life of this object: one paint. A record that cannot be opened looks like layer "0" (shown,
// white) or like the default style. Given a mutex, the records are opened while holding it
// (painters on several threads, each with its own looks).
class DrawingLooks {
public:
    // What CAD plots for the weight "Default" when the drawing does not say ($LWDEFAULT).
    static constexpr int kDefaultLineWeight = 25;
    // The heaviest weight there is, 2.11 mm.
    static constexpr int kHeaviestLineWeight = 211;

    struct Layer {
        bool shown = true; // on and thawed
        bool plotted = true;
        QColor color = Qt::white;
        int lineWeight = kDefaultLineWeight; // hundredths of a millimetre
    };

    explicit DrawingLooks(const AcDbDatabase& database, std::recursive_mutex* opens = nullptr);

    const Layer& layer(AcDbObjectId id);
    // The weight of the weight "Default", hundredths of a millimetre.
    int defaultLineWeight() const { return defaultLineWeight_; }
    // A weight of an entity or layer in hundredths of a millimetre: its own, or for "Default"
    // (and a value that is no weight) the drawing's default, capped at the heaviest. ByLayer and
    // ByBlock give byLayer and byBlock.
    int lineWeight(AcDb::LineWeight weight, int byLayer, int byBlock) const;
    const TextStyleLook& textStyle(AcDbObjectId id);
    // What texts are laid out by: the fonts they are drawn in.
    const QtTextMeasurer& measurer() const { return *measurer_; }
    // Layer "0", whose entities in a block take the reference's layer.
    AcDbObjectId layerZero() const { return layerZero_; }

private:
    std::unique_lock<std::recursive_mutex> lockOpens() const;

    std::unordered_map<AcDbObjectId, Layer> layers_;
    std::unordered_map<AcDbObjectId, TextStyleLook> styles_;
    AcDbObjectId layerZero_;
    int defaultLineWeight_ = kDefaultLineWeight;
    std::recursive_mutex* opens_;
    std::unique_ptr<QtTextMeasurer> measurer_;
};

} // namespace gui
