// Prompts answered in the drawing view: a click picks the nearest entity within the pick box,
// a point prompt with a base point draws the rubber band, a drag shows the set where the
// callback's matrix takes it, and Escape cancels each of them.
#include "ViewFixture.h"

#include <QTest>
#include <optional>
#include <vector>

namespace gui::test {
namespace {

using PromptTest = ViewTest;

AcDbObjectId picked(const ads_name& name) {
    AcDbObjectId id;
    acdbGetObjectId(id, name);
    return id;
}

// The points along a segment, a few pixels from either end, near which (one pixel either way:
// a rasterised line and a rounded point may differ by one) a colour other than the
// background's shows; and how many were looked at.
struct SegmentCoverage {
    int lit = 0;
    int looked = 0;
};
SegmentCoverage coverage(const QImage& image, const QPointF& from, const QPointF& to,
                         QRgb background) {
    SegmentCoverage result;
    for (int k = 3; k <= 17; ++k) {
        const QPoint p = (from + (to - from) * (k / 20.0)).toPoint();
        ++result.looked;
        bool lit = false;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                lit = lit || image.pixel(p + QPoint(dx, dy)) != background;
            }
        }
        result.lit += lit ? 1 : 0;
    }
    return result;
}

TEST_F(PromptTest, AClickPicksTheNearestEntityWithinThePickBox) {
    // One unit per pixel: the lines lie 6 pixels apart, the pick box reaches 3 either side.
    showWindow(0, 0, 320, 240);
    const AcDbObjectId lower = line({-100, 0, 0}, {100, 0, 0});
    const AcDbObjectId upper = line({-100, 6, 0}, {100, 6, 0});
    const AcDbObjectId slanted = line({50, -60, 0}, {110, -100, 0});
    // Nearer than any other where it runs, but not drawn.
    line({-100, 1, 0}, {100, 1, 0}, addLayer(u"off", 1, true, false));
    line({-100, 5, 0}, {100, 5, 0}, addLayer(u"frozen", 1, false, true));
    const struct {
        AcGePoint3d at;
        AcDbObjectId expected; // null: nothing is hit
    } cases[] = {
        {{0, 1, 0}, lower}, {{0, 2.5, 0}, lower}, {{0, 4, 0}, upper},
        {{0, 5, 0}, upper}, {{-40, 8, 0}, upper}, {{80, -80, 0}, slanted},
        {{0, 20, 0}, {}},   {{-150, 0, 0}, {}},   {{0, -3.5, 0}, {}},
    };
    for (const auto& c : cases) {
        const QPointF pixel = pixelOf(c.at);
        whilePrompting({[&] {
            moveTo(pixel);
            click(pixel);
        }});
        ads_name name;
        AcGePoint3d point;
        const int status = acedEntSel(u"\nSelect object: ", name, point);
        if (c.expected.isNull()) {
            EXPECT_EQ(status, RTERROR) << c.at.x << "," << c.at.y;
            continue;
        }
        ASSERT_EQ(status, RTNORM) << c.at.x << "," << c.at.y;
        EXPECT_EQ(picked(name), c.expected) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(point.x, c.at.x, 0.5);
        EXPECT_NEAR(point.y, c.at.y, 0.5);
    }
}

TEST_F(PromptTest, TheEntityPromptShowsThePickBoxAtTheCursor) {
    showWindow(0, 0, 320, 240);
    const QPoint cursor(200, 100);
    QImage shown;
    whilePrompting({[&] {
        moveTo(cursor);
        shown = grabView();
        pressEscape();
    }});
    ads_name name;
    AcGePoint3d point;
    EXPECT_EQ(acedEntSel(u"\nSelect object: ", name, point), RTCAN);
    ASSERT_FALSE(shown.isNull());
    const QRgb background = shown.pixel(0, 0);
    // PICKBOX 3: the square's sides 3 pixels from the cursor, nothing inside.
    for (const QPoint side : {QPoint(-3, 0), QPoint(3, 0), QPoint(0, -3), QPoint(0, 3)}) {
        EXPECT_NE(shown.pixel(cursor + side), background) << side.x() << "," << side.y();
    }
    EXPECT_EQ(shown.pixel(cursor + QPoint(1, 1)), background);
    EXPECT_EQ(shown.pixel(cursor + QPoint(6, 0)), background);
}

TEST_F(PromptTest, APointPromptWithABasePointDrawsTheRubberBandAndEndsAtTheClick) {
    showWindow(0, 0, 320, 240);
    const AcGePoint3d base(-100, -50, 0);
    const QPointF cursor(260, 40);
    const QPointF end(250, 60);
    QImage shown;
    whilePrompting({[&] {
        moveTo(cursor);
        shown = grabView();
        click(end);
    }});
    AcGePoint3d result;
    ASSERT_EQ(acedGetPoint(&base, u"\nSecond point: ", result), RTNORM);
    const AcGePoint3d expected = view().worldAt(end);
    EXPECT_NEAR(result.x, expected.x, 1e-9);
    EXPECT_NEAR(result.y, expected.y, 1e-9);
    EXPECT_EQ(result.z, 0.0);
    const SegmentCoverage band = coverage(shown, pixelOf(base), cursor, shown.pixel(0, 0));
    EXPECT_EQ(band.lit, band.looked) << "the rubber band from the base point to the cursor";
    const SegmentCoverage elsewhere =
        coverage(shown, pixelOf(base), QPointF(260, 200), shown.pixel(0, 0));
    EXPECT_EQ(elsewhere.lit, 0);
    // Without a base point there is no band.
    whilePrompting({[&] {
        moveTo(cursor);
        shown = grabView();
        click(end);
    }});
    ASSERT_EQ(acedGetPoint(nullptr, u"\nPoint: ", result), RTNORM);
    EXPECT_EQ(coverage(shown, pixelOf(base), cursor, shown.pixel(0, 0)).lit, 0);
}

TEST_F(PromptTest, ADragShowsTheSetWhereTheCallbacksMatrixTakesItAndEndsAtTheClick) {
    showWindow(0, 0, 320, 240);
    // A red vertical line; the callback moves it by the cursor's offset from its foot.
    const AcGePoint3d foot(-120, -80, 0);
    const AcDbObjectId id = line(foot, {-120, -40, 0}, {}, 1);
    ads_name set;
    ads_name member = ads_name::entity(id);
    ASSERT_EQ(acedSSAdd(&member, nullptr, set), RTNORM);
    std::vector<AcGePoint3d> asked;
    const ed::DragCallback follow = [&](const AcGePoint3d& cursor, AcGeMatrix3d& transform) {
        asked.push_back(cursor);
        transform = AcGeMatrix3d::translation(cursor - foot);
        return RTNORM;
    };
    const QPointF cursor(240, 200);
    const QPointF end(250, 190);
    QImage shown;
    whilePrompting({[&] {
        moveTo(cursor);
        shown = grabView();
        click(end);
    }});
    AcGePoint3d result;
    const int status = acedDragGen(set, u"\nSpecify the new place: ", 0, follow, result);
    acedSSFree(set);
    ASSERT_EQ(status, RTNORM);
    const AcGePoint3d expected = view().worldAt(end);
    EXPECT_NEAR(result.x, expected.x, 1e-9);
    EXPECT_NEAR(result.y, expected.y, 1e-9);
    ASSERT_FALSE(asked.empty());
    EXPECT_NEAR(asked.back().x, view().worldAt(cursor).x, 1e-9);
    const QRgb red = qRgb(255, 0, 0);
    // The moved copy runs 40 pixels up from the cursor; the line itself stays where it is.
    for (int up = 5; up <= 35; up += 10) {
        EXPECT_EQ(shown.pixel(cursor.toPoint() - QPoint(0, up)), red) << up;
    }
    EXPECT_EQ(shown.pixel(rounded(pixelOf({-120, -60, 0}))), red);
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForRead), Acad::eOk);
    const AcGePoint3d start = static_cast<AcDbLine*>(entity)->startPoint();
    entity->close();
    EXPECT_EQ(start, foot) << "the drag moved the entity";
}

TEST_F(PromptTest, EscapeCancelsEachPrompt) {
    showWindow(0, 0, 320, 240);
    const AcDbObjectId id = line({0, 0, 0}, {10, 10, 0});
    const AcGePoint3d base(0, 0, 0);
    const struct {
        const char* prompt;
        std::function<int()> ask;
    } cases[] = {
        {"acedGetPoint",
         [] {
             AcGePoint3d p;
             return acedGetPoint(nullptr, u"\nPoint: ", p);
         }},
        {"acedGetPoint with a base point",
         [&] {
             AcGePoint3d p;
             return acedGetPoint(&base, u"\nPoint: ", p);
         }},
        {"acedEntSel",
         [] {
             ads_name name;
             AcGePoint3d p;
             return acedEntSel(u"\nSelect object: ", name, p);
         }},
        {"acedDragGen",
         [&] {
             ads_name set;
             ads_name member = ads_name::entity(id);
             acedSSAdd(&member, nullptr, set);
             AcGePoint3d p;
             const int status = acedDragGen(
                 set, u"\nWhere: ", 0,
                 [](const AcGePoint3d&, AcGeMatrix3d& m) {
                     m = AcGeMatrix3d::kIdentity;
                     return RTNORM;
                 },
                 p);
             acedSSFree(set);
             return status;
         }},
    };
    for (const auto& c : cases) {
        whilePrompting({[&] {
            moveTo(QPointF(100, 100));
            pressEscape();
        }});
        EXPECT_EQ(c.ask(), RTCAN) << c.prompt;
        EXPECT_FALSE(gui_.input().isWaiting()) << c.prompt;
    }
}

} // namespace
} // namespace gui::test
