// The drawing view tests' host, drawing and event helpers.
#include "ViewFixture.h"

#include "host/gui/MainWindow.h"
#include "tests/support/Drawing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace gui::test {
namespace {

// Sets up a GUI host for the view tests, fills its drawing and plays user input into it. SetUp
// makes the document and waits until the window is exposed, and the helpers count on both: drawing
// helpers write to the current document under its lock, input helpers send events straight to the
// view. whilePrompting queues jobs that answer prompts from inside their event loops, with
// watchdog_ bounding each wait. TearDown then checks that no prompt and no lock is left over.
GuiOptions testOptions(ed::CommandLineSink& printed) {
    GuiOptions options;
    options.qtDialogs = false;
    options.rememberGeometry = false;
    options.viewSize = QSize(ViewTestSize::width, ViewTestSize::height);
    options.alsoPrintTo = &printed;
    return options;
}

// A prompt left waiting this long has missed its answer.
constexpr int kPromptTimeoutMilliseconds = 5000;

} // namespace

// gui_ holds a pointer to printed_, which is declared before it and so is built earlier and
// destroyed later.
ViewTest::ViewTest() : gui_(app_, testOptions(printed_)) {
    watchdog_.setSingleShot(true);
    watchdog_.setInterval(kPromptTimeoutMilliseconds);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
        ADD_FAILURE() << "a prompt waited for an answer that never came";
        gui_.input().cancelAll();
    });
}

ViewTest::~ViewTest() = default;

void ViewTest::SetUp() {
    ASSERT_NE(app_.documents().newDocument(), nullptr);
    gui_.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gui_.window()));
    QApplication::processEvents();
    // Pixel positions in the tests are worked out for this size, so a layout that gives another
    // stops the test here.
    ASSERT_EQ(view().size(), QSize(ViewTestSize::width, ViewTestSize::height));
    view().setFocus();
}

void ViewTest::TearDown() {
    watchdog_.stop();
    EXPECT_FALSE(gui_.input().isWaiting());
    EXPECT_FALSE(app_.documents().anyDocumentLocked());
}

AcDbObjectId ViewTest::append(AcDbEntity* entity) {
    AcApDocument* doc = app_.documents().curDocument();
    // EXPECT, as ASSERT cannot be used in a function that returns a value; the unlock below is
    // reached either way.
    EXPECT_EQ(app_.documents().lockDocument(doc, AcAp::kWrite), Acad::eOk);
    const AcDbObjectId id = testsupport::appendToBlock(database().modelSpaceId(), entity);
    app_.documents().unlockDocument(doc);
    view().invalidateDrawing();
    EXPECT_FALSE(id.isNull());
    return id;
}

AcDbObjectId ViewTest::line(const AcGePoint3d& from, const AcGePoint3d& to, AcDbObjectId layer,
                            int colorIndex) {
    auto* entity = new AcDbLine(from, to);
    if (!layer.isNull()) {
        entity->setLayer(layer);
    }
    // The cast keeps 16 bits: 65536 would become 0.
    entity->setColorIndex(static_cast<Adesk::UInt16>(colorIndex));
    return append(entity);
}

AcDbObjectId ViewTest::addLayer(std::u16string_view name, int colorIndex, bool off, bool frozen) {
    AcApDocument* doc = app_.documents().curDocument();
    EXPECT_EQ(app_.documents().lockDocument(doc, AcAp::kWrite), Acad::eOk);
    AcDbObjectId id;
    AcDbLayerTable* table = nullptr;
    if (database().getSymbolTable(table, AcDb::kForWrite) == Acad::eOk) {
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(name);
        AcCmColor color;
        color.setColorIndex(static_cast<Adesk::UInt16>(colorIndex));
        layer->setColor(color);
        layer->setIsOff(off);
        layer->setIsFrozen(frozen);
        // Once added, the record belongs to the database and is only closed; a refused one is
        // still ours to delete. The id then stays null, which the check at the end reports.
        if (table->add(id, layer) == Acad::eOk) {
            layer->close();
        } else {
            delete layer;
        }
        table->close();
    }
    app_.documents().unlockDocument(doc);
    EXPECT_FALSE(id.isNull());
    return id;
}

void ViewTest::showWindow(double cx, double cy, double w, double h) {
    AcDbViewTableRecord record;
    record.setCenterPoint(AcGePoint2d(cx, cy));
    record.setWidth(w);
    record.setHeight(h);
    ASSERT_EQ(acedSetCurrentView(&record, nullptr), Acad::eOk);
}

void ViewTest::whilePrompting(std::vector<std::function<void()>> jobs) {
    // Starting a running timer restarts it, so each job gets the full time. With an empty list it
    // still starts, covering what follows the last job, until TearDown stops it.
    watchdog_.start();
    if (jobs.empty()) {
        return;
    }
    QTimer::singleShot(0, &view(), [this, jobs = std::move(jobs)]() mutable {
        EXPECT_TRUE(gui_.input().isWaiting()) << "no prompt waits when its answer comes";
        // Taken out before the erase, since the remaining list moves on to the next call once this
        // job returns.
        const std::function<void()> first = std::move(jobs.front());
        jobs.erase(jobs.begin());
        first();
        whilePrompting(std::move(jobs));
    });
}

void ViewTest::click(const QPointF& pixel, Qt::MouseButton button,
                     Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(&view(), button, modifiers, rounded(pixel));
}

void ViewTest::moveTo(const QPointF& pixel) {
    QTest::mouseMove(&view(), rounded(pixel));
}

void ViewTest::pressEscape() {
    QTest::keyClick(&view(), Qt::Key_Escape);
}

QImage ViewTest::grabView() {
    return view().grab().toImage().convertToFormat(QImage::Format_RGB32);
}

const QImage& ViewTest::renderedDrawing() {
    // repaint() paints at once, where update() would wait for the event loop.
    view().repaint();
    return view().drawingImage();
}

QRect drawnBounds(const QImage& image) {
    const QRgb background = image.pixel(0, 0);
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                // Uniting with the null rectangle gives the pixel itself, so a blank image returns
                // a null one. Pixels (3, 2) and (7, 5) give a 5 x 4 rectangle at (3, 2).
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

} // namespace gui::test
