// The drafting commands in the window: points clicked in the drawing view, what a selection or a
// pick takes drawn dashed in the rendered image while the command runs (and solid again when it
// ends), Shift taking a pick away, Enter and U at the command line.
#include "ViewFixture.h"
#include "host/core/draft/DraftingCommands.h"

#include <optional>

namespace gui::test {
namespace {

// How the pixels along a horizontal line's row look between two columns: lit in the line's
// colour, or the background's (a highlight's gaps).
struct RowLook {
    // The two counts need not add up to the row's width: a pixel of some third colour is in
    // neither.
    int lit = 0;
    int background = 0;
};
// Both end columns are included, so a full row counts toColumn - fromColumn + 1 pixels.
RowLook rowLook(const QImage& image, int row, int fromColumn, int toColumn, QRgb lineColour) {
    RowLook look;
    for (int x = fromColumn; x <= toColumn; ++x) {
        const QRgb pixel = image.pixel(x, row);
        look.lit += pixel == lineColour ? 1 : 0;
        // The corner pixel stands for the background, so nothing may be drawn at the image's top
        // left.
        look.background += pixel == image.pixel(0, 0) ? 1 : 0;
    }
    return look;
}

// Picks an entity, then asks for a point: the pick stays highlighted meanwhile.
void pickThenAskCommand() {
    ads_name name;
    AcGePoint3d at;
    // The point is asked for only to keep the command running while a test looks at the highlight;
    // its answer is dropped. A failed pick ends the command at once.
    if (acedEntSel(u"\nSelect a line: ", name, at) == RTNORM) {
        AcGePoint3d point;
        acedGetPoint(nullptr, u"\nSpecify a point: ", point);
    }
}

class DraftingTest : public ViewTest {
protected:
    DraftingTest() : drafting_(app_.commands()) {
        // Added under a group of its own, which the destructor removes; the body captures nothing
        // and needs none of ShellTest's slots.
        app_.commands().addCommand(u"VIEWTEST", u"_PICKTHENASK", u"PICKTHENASK", ACRX_CMD_MODAL,
                                   &pickThenAskCommand);
    }
    ~DraftingTest() override { app_.commands().removeGroup(u"VIEWTEST"); }

    // Types a line at the command line and presses Enter (also an answer to what waits).
    void enter(std::u16string_view text) { gui_.commands().enter(text); }

    // The row of a horizontal line at y and the columns a few pixels inside its ends.
    int rowOf(double y) { return rounded(pixelOf({0, y, 0})).y(); }
    // Trims 4 pixels at each end, so that rounding at the line's ends cannot spoil the count. At
    // one unit a pixel in a view 320 wide, -100 and 100 fall on columns 60 and 260, which leaves
    // 64 to 256, or 193 columns.
    std::pair<int, int> columns(double x0, double x1) {
        return {rounded(pixelOf({x0, 0, 0})).x() + 4, rounded(pixelOf({x1, 0, 0})).x() - 4};
    }
    // Fits only lines that run from x = -100 to x = 100; a shorter one would show background past
    // its ends and could pass for dashed.
    RowLook look(const QImage& image, double y, QRgb colour) {
        const auto [from, to] = columns(-100, 100);
        return rowLook(image, rowOf(y), from, to, colour);
    }
    // Each pixel must have exactly the line's colour, so a single gap already fails.
    static bool isSolid(const RowLook& row, int width) { return row.lit == width; }
    // Asks for a third of each and leaves the rest open, so the test does not depend on dash
    // lengths or where they start. For 193 columns that is at least 64 lit and 64 background.
    static bool isDashed(const RowLook& row, int width) {
        return row.background >= width / 3 && row.lit >= width / 3;
    }

    // Built on the base class's app_, and as a derived member it is destroyed before it.
    draft::DraftingCommands drafting_;
};

TEST_F(DraftingTest, APolylineDrawnByClicksAndEnter) {
    showWindow(0, 0, 320, 240);
    const AcGePoint3d corners[] = {{-100, -50, 0}, {0, 60, 0}, {100, -50, 0}};
    // One entry for each prompt PLINE shows: three for the corners and a last one for the empty
    // answer that ends it.
    std::vector<std::function<void()>> clicks;
    for (const AcGePoint3d& corner : corners) {
        clicks.push_back([this, corner] {
            moveTo(pixelOf(corner));
            click(pixelOf(corner));
        });
    }
    clicks.push_back([this] { enter(u""); });
    // Queued before PLINE is entered, because enter comes back only when the command has ended.
    whilePrompting(std::move(clicks));
    enter(u"PLINE");
    const auto* model = AcDbBlockTableRecord::cast(AcDbDatabase::peek(database().modelSpaceId()));
    ASSERT_EQ(model->entityIds().size(), 1u);
    const auto* polyline = AcDbPolyline::cast(AcDbDatabase::peek(model->entityIds()[0]));
    ASSERT_NE(polyline, nullptr);
    ASSERT_EQ(polyline->numVerts(), 3u);
    for (unsigned int i = 0; i < 3; ++i) {
        AcGePoint3d vertex;
        polyline->getPointAt(i, vertex);
        // A click lands on a whole pixel, which is one unit here, so a vertex may be off by a
        // fraction of a unit.
        EXPECT_NEAR(vertex.x, corners[i].x, 1.0) << i;
        EXPECT_NEAR(vertex.y, corners[i].y, 1.0) << i;
    }
    const QString printed = QString::fromStdU16String(printed_.text());
    EXPECT_TRUE(printed.contains(QStringLiteral("Specify next point or [Close/Undo]: ")));

    enter(u"U");
    // Read through the same record pointer as before, so this sees what the undo left in model
    // space.
    EXPECT_TRUE(model->entityIds().empty()) << "U takes the polyline back";
    EXPECT_EQ(drawnBounds(renderedDrawing()), QRect()) << "and the view shows it gone";
}

TEST_F(DraftingTest, WhatAClickSelectsIsDashedUntilTheCommandEnds) {
    showWindow(0, 0, 320, 240);
    const AcDbObjectId lower = line({-100, -20, 0}, {100, -20, 0}, {}, 1);
    line({-100, 20, 0}, {100, 20, 0}, {}, 1);
    const QRgb red = qRgb(255, 0, 0);
    const auto [from, to] = columns(-100, 100);
    const int width = to - from + 1;
    // The line must be solid to begin with, or finding it dashed later would prove nothing about
    // the pick.
    ASSERT_TRUE(isSolid(look(renderedDrawing(), -20, red), width));
    // Left empty if the second step never plays; the ASSERT after the command then stops the test
    // before they are dereferenced.
    std::optional<RowLook> lowerWhileSelecting;
    std::optional<RowLook> upperWhileSelecting;
    // The first step picks, and the second plays at the selection's next prompt, while ERASE is
    // still running. It has to render before the empty answer, which ends the selection and erases
    // the line.
    whilePrompting({
        [this] {
            click(pixelOf({0, -20, 0}));
        },
        [&] {
            lowerWhileSelecting = look(renderedDrawing(), -20, red);
            upperWhileSelecting = look(renderedDrawing(), 20, red);
            enter(u"");
        },
    });
    enter(u"ERASE");
    ASSERT_TRUE(lowerWhileSelecting && upperWhileSelecting);
    EXPECT_TRUE(isDashed(*lowerWhileSelecting, width))
        << "the picked line is dashed: " << lowerWhileSelecting->lit << " lit, "
        << lowerWhileSelecting->background << " gaps of " << width;
    EXPECT_TRUE(isSolid(*upperWhileSelecting, width)) << "the other one is not";
    EXPECT_TRUE(lower.isErased());
    EXPECT_EQ(look(renderedDrawing(), -20, red).lit, 0) << "erased, it is gone from the view";
    EXPECT_TRUE(isSolid(look(renderedDrawing(), 20, red), width));

    enter(u"U");
    EXPECT_FALSE(lower.isErased());
    // Solid also shows that the undo brings back the line without the highlight it had when it was
    // erased.
    EXPECT_TRUE(isSolid(look(renderedDrawing(), -20, red), width))
        << "back, and no longer highlighted";
}

TEST_F(DraftingTest, ABoxFromAnEmptyPointShowsWhetherItIsAWindowOrACrossing) {
    showWindow(0, 0, 320, 240);
    // The first box, from (-50, 20) right to (50, -20), holds this line whole and stays below the
    // one at y = 40. The second, from (50, 60) left to (30, 30), cuts the long line without
    // holding it and does not reach this one. Each line can thus be taken by one box only.
    const AcDbObjectId inside = line({-20, 0, 0}, {20, 0, 0});
    const AcDbObjectId crossing = line({-100, 40, 0}, {100, 40, 0});
    const QRgb window = qRgb(90, 140, 255);
    const QRgb crossingColour = qRgb(90, 210, 120);
    // The row comes from a, so a must be the box's upper corner, as it is in both calls. Two
    // neighbouring pixels are returned because one of them could fall in a gap of a broken edge.
    const auto edgeColours = [this](const AcGePoint3d& a, const AcGePoint3d& b) {
        const QImage shown = grabView();
        const QPoint middle = rounded((pixelOf(a) + pixelOf(b)) / 2);
        // The box's top edge, through the middle of its width.
        return std::pair{shown.pixel(middle.x(), rounded(pixelOf(a)).y()),
                         shown.pixel(middle.x() + 1, rounded(pixelOf(a)).y())};
    };
    std::pair<QRgb, QRgb> toTheRight;
    std::pair<QRgb, QRgb> toTheLeft;
    whilePrompting({
        [this] {
            click(pixelOf({-50, 20, 0}));
        },
        [&] {
            // The cursor moves first so that the box is stretched to this corner when the view is
            // grabbed; the click then closes the box and must come after the grab.
            moveTo(pixelOf({50, -20, 0}));
            toTheRight = edgeColours({-50, 20, 0}, {50, -20, 0});
            click(pixelOf({50, -20, 0}));
        },
        [this] {
            click(pixelOf({50, 60, 0}));
        },
        [&] {
            moveTo(pixelOf({30, 30, 0}));
            toTheLeft = edgeColours({50, 60, 0}, {30, 30, 0});
            click(pixelOf({30, 30, 0}));
        },
        [this] { enter(u""); },
    });
    enter(u"ERASE");
    EXPECT_TRUE(toTheRight.first == window || toTheRight.second == window)
        << "a window's box is drawn solid in its colour";
    EXPECT_TRUE(toTheLeft.first == crossingColour || toTheLeft.second == crossingColour)
        << "a crossing's box is drawn in its colour";
    EXPECT_TRUE(inside.isErased()) << "the window took the short line inside it";
    EXPECT_TRUE(crossing.isErased()) << "the crossing took the long line it crosses";
}

TEST_F(DraftingTest, AClickWithShiftTakesAPickAwayAgain) {
    showWindow(0, 0, 320, 240);
    const AcDbObjectId lower = line({-100, -20, 0}, {100, -20, 0});
    const AcDbObjectId upper = line({-100, 20, 0}, {100, 20, 0});
    whilePrompting({
        [this] {
            click(pixelOf({0, -20, 0}));
        },
        [this] {
            click(pixelOf({0, 20, 0}));
        },
        [this] {
            // Hits the line at x = 50, away from where it was picked at x = 0, so the removal has
            // to go by the entity and not by the point.
            click(pixelOf({50, -20, 0}), Qt::LeftButton, Qt::ShiftModifier);
        },
        [this] { enter(u""); },
    });
    enter(u"ERASE");
    EXPECT_FALSE(lower.isErased()) << "Shift took it away from the selection";
    EXPECT_TRUE(upper.isErased());
}

TEST_F(DraftingTest, APickShowsTheNearestEntityHighlightedUntilTheCommandEnds) {
    // One unit per pixel: a click 2 pixels from one line and 4 from the other, both within a
    // pick box of 5.
    showWindow(0, 0, 320, 240);
    // Set before the command runs; with a box of 5 both lines are within reach, so only the
    // distance decides between them.
    resbuf pickBox;
    pickBox.restype = RTSHORT;
    pickBox.resval.rint = 5;
    ASSERT_EQ(acedSetVar(u"PICKBOX", pickBox), RTNORM);
    line({-100, 0, 0}, {100, 0, 0}, {}, 3);
    line({-100, 6, 0}, {100, 6, 0}, {}, 3);
    const QRgb green = qRgb(0, 255, 0);
    const auto [from, to] = columns(-100, 100);
    const int width = to - from + 1;
    std::optional<RowLook> nearer;
    std::optional<RowLook> farther;
    whilePrompting({
        [this] {
            click(pixelOf({0, 4, 0}));
        },
        [&] {
            // Sampled while the command waits for its point. Escape then cancels that prompt and
            // ends the command, after which the line must be solid.
            nearer = look(renderedDrawing(), 6, green);
            farther = look(renderedDrawing(), 0, green);
            pressEscape();
        },
    });
    enter(u"PICKTHENASK");
    // Both are empty if the pick failed, since the point prompt that the second step answers would
    // not have come.
    ASSERT_TRUE(nearer && farther);
    EXPECT_TRUE(isDashed(*nearer, width)) << "the nearer line, 2 pixels away, is shown taken";
    EXPECT_TRUE(isSolid(*farther, width));
    EXPECT_TRUE(isSolid(look(renderedDrawing(), 6, green), width)) << "until the command ends";
}

} // namespace
} // namespace gui::test
