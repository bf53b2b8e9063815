// gui::DrawingLooks: what a paint needs of a drawing's tables: layers' colours and visibility,
// text styles' fonts, looked up once per paint.
#pragma once

#include "host/core/db/Color.h"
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
    struct Layer {
        bool shown = true; // on and thawed
        QColor color = Qt::white;
    };

    explicit DrawingLooks(const AcDbDatabase& database, std::recursive_mutex* opens = nullptr);

    const Layer& layer(AcDbObjectId id);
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
    std::recursive_mutex* opens_;
    std::unique_ptr<QtTextMeasurer> measurer_;
};

} // namespace gui
