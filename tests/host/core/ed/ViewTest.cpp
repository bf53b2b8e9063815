// Views: capturing the current view through the system variables and restoring it, the
// aspect ratio's binding, display coordinates, temporary vectors, the system variables.
#include "EdFixture.h"

#include <cmath>
#include <numbers>

namespace {

using edtest::EdTest;

// Wraps a coordinate system number in the short-typed buffer that acedTrans takes: in these tests
// 0 is the world, 1 the user and 2 the display system, and 3 is refused for want of paper space.
resbuf code(short system) {
    resbuf rb;
    rb.restype = RTSHORT;
    rb.resval.rint = system;
    return rb;
}

// The plug-in's capture of the current view, step by step as it reads the variables.
void captureCurrentView(AcDbViewTableRecord& view) {
    // One buffer serves every query and each acedGetVar overwrites it, so a value needed later has
    // to be copied out before the next call, as height and tilemode are.
    resbuf rb;
    const resbuf ucs = code(1);
    const resbuf wcs = code(0);
    const resbuf dcs = code(2);
    EXPECT_EQ(acedGetVar(u"VIEWMODE", rb), RTNORM);
    view.setPerspectiveEnabled((rb.resval.rint & 1) != 0);
    view.setFrontClipEnabled((rb.resval.rint & 2) != 0);
    view.setBackClipEnabled((rb.resval.rint & 4) != 0);
    // Bit 16 is inverted: set, it means the front clip is not at the eye. Mode 22 (2 + 4 + 16)
    // therefore turns on both clips with the front one at its own distance, and mode 0 yields true
    // here.
    view.setFrontClipAtEye((rb.resval.rint & 16) == 0);
    EXPECT_EQ(acedGetVar(u"VIEWCTR", rb), RTNORM);
    AcGePoint3d center;
    // The variables are given in user coordinates. The centre goes to display coordinates because
    // the view record keeps it as a 2D point of the picture, while the target and direction below
    // go to the world.
    acedTrans(rb.resval.rpoint, ucs, dcs, 0, center);
    view.setCenterPoint(center.convert2d());
    EXPECT_EQ(acedGetVar(u"LENSLENGTH", rb), RTNORM);
    view.setLensLength(rb.resval.rreal);
    EXPECT_EQ(acedGetVar(u"TARGET", rb), RTNORM);
    AcGePoint3d target;
    acedTrans(rb.resval.rpoint, ucs, wcs, 0, target);
    view.setTarget(target);
    EXPECT_EQ(acedGetVar(u"VIEWDIR", rb), RTNORM);
    AcGePoint3d direction;
    // The 1 marks a displacement, so the direction is turned but not shifted by an origin, unlike
    // the two points above.
    acedTrans(rb.resval.rpoint, ucs, wcs, 1, direction);
    view.setViewDirection(direction.asVector());
    EXPECT_EQ(acedGetVar(u"VIEWSIZE", rb), RTNORM);
    const double height = rb.resval.rreal;
    view.setHeight(height);
    EXPECT_EQ(acedGetVar(u"SCREENSIZE", rb), RTNORM);
    EXPECT_EQ(rb.restype, RTPOINT);
    // The width comes from the screen's aspect ratio: on 1600 by 900 pixels a height of 321 gives
    // about 570.67. Restoring such a view fits the screen exactly, so the height comes back
    // unchanged.
    view.setWidth(rb.resval.rpoint.x / rb.resval.rpoint.y * height);
    EXPECT_EQ(acedGetVar(u"VIEWTWIST", rb), RTNORM);
    view.setViewTwist(rb.resval.rreal);
    EXPECT_EQ(acedGetVar(u"TILEMODE", rb), RTNORM);
    const short tilemode = rb.resval.rint;
    EXPECT_EQ(acedGetVar(u"CVPORT", rb), RTNORM);
    // CVPORT 1 means paper space only while TILEMODE is 0. The clip distances are read just for
    // the other views.
    const bool paper = tilemode == 0 && rb.resval.rint == 1;
    view.setIsPaperspaceView(paper);
    if (!paper) {
        EXPECT_EQ(acedGetVar(u"FRONTZ", rb), RTNORM);
        view.setFrontClipDistance(rb.resval.rreal);
        EXPECT_EQ(acedGetVar(u"BACKZ", rb), RTNORM);
        view.setBackClipDistance(rb.resval.rreal);
    }
}

class ViewTest : public EdTest {};

// One viewport state to capture and restore; the fields not listed here are set to fixed values in
// the test body.
struct RoundTripCase {
    const char* name;
    AcGePoint3d target;
    double twist;
    int viewMode;
};

// Lets GoogleTest print a case by its name in failure messages instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const RoundTripCase& c) {
    return out << c.name;
}

class ViewRoundTrip : public ViewTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(ViewRoundTrip, ACapturedViewRestoresTheViewport) {
    ed::Viewport& v = viewport();
    v.center = {1234.5, -678.25};
    v.height = 321.0;
    v.target = GetParam().target;
    v.twist = GetParam().twist;
    v.viewMode = GetParam().viewMode;
    v.frontClip = 2.5;
    v.backClip = -4;
    // A copy, because v refers to the live viewport, which zoom and the restore change.
    const ed::Viewport before = v;
    AcDbViewTableRecord saved;
    captureCurrentView(saved);

    // Moves the view away first; otherwise a restore that did nothing would pass.
    zoom(0, 0, 10, 10);
    ASSERT_NE(viewport(), before);
    ASSERT_EQ(acedSetCurrentView(&saved, nullptr), Acad::eOk);
    const ed::Viewport& after = viewport();
    // The centre has been through coordinate transformations and the height through the aspect
    // ratio, so these allow rounding. The values below must come back exactly.
    EXPECT_NEAR(after.center.x, before.center.x, 1e-9);
    EXPECT_NEAR(after.center.y, before.center.y, 1e-9);
    EXPECT_NEAR(after.height, before.height, 1e-9);
    EXPECT_EQ(after.target, before.target);
    EXPECT_EQ(after.direction, before.direction);
    EXPECT_EQ(after.twist, before.twist);
    EXPECT_EQ(after.viewMode, before.viewMode);
    EXPECT_EQ(after.frontClip, before.frontClip);
    EXPECT_EQ(after.backClip, before.backClip);
}

const RoundTripCase kRoundTrips[] = {
    {"PlanView", {0, 0, 0}, 0, 0},
    {"TargetAway", {500, 250, 10}, 0, 0},
    {"Twisted", {0, 0, 0}, 0.5, 0},
    {"TwistedWithTargetAndClipping", {-40, 70, 0}, 2.0, 2 | 4 | 16},
};

// The case name becomes part of the test name, so it must be unique in the table and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ViewRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

struct BindingCase {
    const char* name;
    double width;
    double height;
    double viewSize; // VIEWSIZE after the view is set
};

std::ostream& operator<<(std::ostream& out, const BindingCase& c) {
    return out << c.name;
}

class AspectBinding : public ViewTest, public ::testing::WithParamInterface<BindingCase> {};

// The screen is 1600 by 900: a window wider than 16:9 binds its width, a taller one its height.
TEST_P(AspectBinding, TheViewShowsAtLeastTheRequestedWindow) {
    const BindingCase& c = GetParam();
    AcDbViewTableRecord view;
    view.setCenterPoint({10, 20});
    view.setWidth(c.width);
    view.setHeight(c.height);
    ASSERT_EQ(acedSetCurrentView(&view, nullptr), Acad::eOk);
    resbuf rb;
    ASSERT_EQ(acedGetVar(u"VIEWSIZE", rb), RTNORM);
    EXPECT_DOUBLE_EQ(rb.resval.rreal, c.viewSize);
    // The width shown is derived from the height and may fall short by a rounding error, hence the
    // relative slack.
    EXPECT_GE(viewport().width(), c.width * (1 - 1e-12));
    ASSERT_EQ(acedGetVar(u"VIEWCTR", rb), RTNORM);
    EXPECT_EQ(rb.restype, RT3DPOINT);
    EXPECT_EQ(rb.resval.rpoint, AcGePoint3d(10, 20, 0));
}

// The expected height is the larger of the requested height and width * 900 / 1600: 160 by 10
// gives 90, 10 by 100 stays 100, and 50 by 0 gives 28.125. With both sizes zero that rule would
// give 0, but 10 is expected.
const BindingCase kBindings[] = {
    {"WidthBinds", 160, 10, 90},  {"HeightBinds", 10, 100, 100},
    {"ExactAspect", 16, 9, 9},    {"SegmentAlongX", 50, 0, 28.125},
    {"SegmentAlongY", 0, 50, 50}, {"ZeroSizeKeepsTheHeight", 0, 0, 10},
};

INSTANTIATE_TEST_SUITE_P(Cases, AspectBinding, ::testing::ValuesIn(kBindings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTest, InvalidViewsAreRefusedAndChangeNothing) {
    const ed::Viewport before = viewport();
    AcDbViewTableRecord view;
    view.setHeight(-1);
    EXPECT_EQ(acedSetCurrentView(&view, nullptr), Acad::eInvalidInput);
    // NaN needs its own case because it compares false with everything, so a plain test for a
    // negative height would let it through.
    view.setHeight(std::nan(""));
    EXPECT_EQ(acedSetCurrentView(&view, nullptr), Acad::eInvalidInput);
    // Puts back a valid height so that the zero direction is the only reason left for refusal.
    view.setHeight(1);
    view.setViewDirection({0, 0, 0});
    EXPECT_EQ(acedSetCurrentView(&view, nullptr), Acad::eInvalidInput);
    EXPECT_EQ(acedSetCurrentView(nullptr, nullptr), Acad::eNullObjectPointer);
    EXPECT_EQ(viewport(), before);
}

TEST_F(ViewTest, DisplayCoordinatesFollowTargetAndTwist) {
    ed::Viewport& v = viewport();
    v.target = {100, 200, 0};
    v.twist = std::numbers::pi / 2;
    const resbuf wcs = code(0);
    const resbuf ucs = code(1);
    const resbuf dcs = code(2);
    AcGePoint3d out;
    // A point east of the target shows north of the screen's centre when the picture turns by a
    // quarter counter-clockwise.
    ASSERT_EQ(acedTrans({110, 200, 0}, wcs, dcs, 0, out), RTNORM);
    EXPECT_NEAR(out.x, 0, 1e-12);
    EXPECT_NEAR(out.y, 10, 1e-12);
    // Only the quarter turn applies: (10, 0) becomes (0, 10). Treated as a point, it would first
    // lose the target (100, 200) and land far away.
    ASSERT_EQ(acedTrans({10, 0, 0}, wcs, dcs, 1, out), RTNORM);
    EXPECT_NEAR(out.x, 0, 1e-12) << "a displacement is not moved by the target";
    EXPECT_NEAR(out.y, 10, 1e-12);
    ASSERT_EQ(acedTrans({3, 4, 5}, dcs, ucs, 0, out), RTNORM);
    AcGePoint3d back;
    // The result is in user coordinates but is read here as world ones, which works because the
    // two systems coincide in this test. The point (3, 4, 5) goes to (104, 197, 5) and back.
    ASSERT_EQ(acedTrans(out, wcs, dcs, 0, back), RTNORM);
    EXPECT_NEAR(back.x, 3, 1e-9);
    EXPECT_NEAR(back.y, 4, 1e-9);
    EXPECT_NEAR(back.z, 5, 1e-9);
    EXPECT_EQ(acedTrans({1, 2, 3}, wcs, code(3), 0, out), RTERROR) << "no paper space";
}

TEST_F(ViewTest, PixelsMapToTheScreenAndBack) {
    zoom(50, 50, 0, 90); // 90 high on 900 pixels: 0.1 per pixel
    const ed::Viewport& v = viewport();
    const AcGePoint2d center = v.toPixel({50, 50, 0});
    EXPECT_NEAR(center.x, 800, 1e-9);
    EXPECT_NEAR(center.y, 450, 1e-9);
    // Pixels start at the top left with y running down. The view is 160 by 90 units around (50,
    // 50), so its top left corner is (-30, 95), and pixel (1600, 900) is (130, 5).
    const AcGePoint2d topLeft = v.toPixel({50 - 80, 50 + 45, 0});
    EXPECT_NEAR(topLeft.x, 0, 1e-9);
    EXPECT_NEAR(topLeft.y, 0, 1e-9);
    const AcGePoint3d p = v.fromPixel({1600, 900});
    EXPECT_NEAR(p.x, 130, 1e-9);
    EXPECT_NEAR(p.y, 5, 1e-9);
}

TEST_F(ViewTest, TemporaryVectorsLastUntilTheViewIsRegenerated) {
    ASSERT_EQ(acedGrDraw({0, 0, 0}, {1, 1, 0}, 100, 0), RTNORM);
    ASSERT_EQ(acedGrDraw({0, 1, 0}, {1, 0, 0}, 100, 1), RTNORM);
    actrTransactionManager->flushGraphics();
    acedUpdateDisplay();
    ASSERT_EQ(context.view().temporaryVectors.size(), 2u);
    EXPECT_EQ(context.view().temporaryVectors[1],
              (ed::TemporaryVector{{0, 1, 0}, {1, 0, 0}, 100, true}));
    EXPECT_EQ(context.displayUpdates(), 2u);

    // Counted from here, since only the increase caused by zoom matters.
    const std::size_t regenerations = context.regenerations();
    zoom(5, 5, 10, 10);
    EXPECT_TRUE(context.view().temporaryVectors.empty()) << "a view change regenerates";
    EXPECT_EQ(context.regenerations(), regenerations + 1);
    ASSERT_EQ(acedGrDraw({0, 0, 0}, {1, 1, 0}, 1, 0), RTNORM);
    EXPECT_EQ(acedRedraw(nullptr, 0), RTNORM);
    EXPECT_TRUE(context.view().temporaryVectors.empty());
}

TEST_F(ViewTest, SystemVariablesHaveTheirTypesDefaultsAndRanges) {
    resbuf rb;
    // The lower-case name shows that variables are found whatever their case.
    ASSERT_EQ(acedGetVar(u"pickbox", rb), RTNORM);
    EXPECT_EQ(rb.restype, RTSHORT);
    EXPECT_EQ(rb.resval.rint, 3);
    ASSERT_EQ(acedGetVar(u"ELEVATION", rb), RTNORM);
    EXPECT_EQ(rb.restype, RTREAL);
    ASSERT_EQ(acedGetVar(u"TILEMODE", rb), RTNORM);
    EXPECT_EQ(rb.resval.rint, 1);
    ASSERT_EQ(acedGetVar(u"CVPORT", rb), RTNORM);
    EXPECT_EQ(rb.resval.rint, 2);
    EXPECT_EQ(acedGetVar(u"NOSUCHVAR", rb), RTERROR);

    resbuf value;
    value.restype = RTSHORT;
    value.resval.rint = 51;
    EXPECT_EQ(acedSetVar(u"PICKBOX", value), RTERROR) << "out of range";
    value.resval.rint = 2;
    EXPECT_EQ(acedSetVar(u"ELEVATION", value), RTNORM) << "an integer for a real";
    ASSERT_EQ(acedGetVar(u"ELEVATION", rb), RTNORM);
    EXPECT_EQ(rb.resval.rreal, 2.0);
    value.restype = RTSTR;
    EXPECT_EQ(acedSetVar(u"ELEVATION", value), RTERROR);
    // The type now fits a real variable, so only the read-only rule can refuse it, and it does so
    // with RTREJ where a bad value gives RTERROR.
    value.restype = RTREAL;
    value.resval.rreal = 5;
    EXPECT_EQ(acedSetVar(u"VIEWSIZE", value), RTREJ) << "read-only";
}

// Heights are ignored: (1, 0, 5) is still at angle 0. Angles do not go negative, so straight down
// is 1.5 pi rather than -pi / 2, and points that coincide in plan give 0.
TEST(AngleTest, PlanAnglesCountCounterClockwiseFromX) {
    EXPECT_DOUBLE_EQ(acutAngle({0, 0, 0}, {1, 0, 5}), 0.0);
    EXPECT_DOUBLE_EQ(acutAngle({0, 0, 0}, {0, 1, 0}), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(acutAngle({1, 1, 0}, {0, 1, 0}), std::numbers::pi);
    EXPECT_DOUBLE_EQ(acutAngle({0, 0, 0}, {0, -1, 0}), 1.5 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(acutAngle({2, 2, 0}, {2, 2, 9}), 0.0);
}

} // namespace
