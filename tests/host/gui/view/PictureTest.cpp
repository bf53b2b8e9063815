// Pictures of a drawing as PNGOUT writes them: the answer it takes, the view of the picture
// (what the screen shows, or the extents within a border), and the PNG file.
#include "ViewFixture.h"
#include "host/gui/HostCommands.h"
#include "host/gui/PngExport.h"
#include "tests/support/Scratch.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <numbers>

namespace gui::test {
namespace {

using PictureTest = ViewTest;

// These checks use plain TEST, as parsing an answer needs neither a view nor a drawing. The parts
// come in a fixed order: a path, quoted if it holds spaces, then both sides of the picture or
// neither, then a word for the extents. One side alone, a fraction, a side outside 1 to 16384 or a
// further word refuses the whole answer.
TEST(PictureRequestTest, TheAnswerNamesAFileThenASizeThenTheExtents) {
    const struct {
        std::u16string_view answer;
        std::u16string path; // empty: refused
        // Both sides stay empty when the answer gives no size, so a caller can tell that case from
        // a size that was typed.
        std::optional<int> width;
        std::optional<int> height;
        bool extents;
    } cases[] = {
        {u"map.png", u"map.png", {}, {}, false},
        {u"  \"my map.png\" 640 480 e", u"my map.png", 640, 480, true},
        {u"map.png EXTENTS", u"map.png", {}, {}, true},
        {u"map.png 1 16384", u"map.png", 1, 16384, false},
        {u"", u"", {}, {}, false},
        {u"\"\" 10 10", u"", {}, {}, false},
        {u"\"map.png 10 10", u"", {}, {}, false},
        {u"map.png 640", u"", {}, {}, false},
        {u"map.png 0 480", u"", {}, {}, false},
        {u"map.png 640 16385", u"", {}, {}, false},
        {u"map.png 64.5 48", u"", {}, {}, false},
        {u"map.png 640 480 E more", u"", {}, {}, false},
    };
    for (const auto& c : cases) {
        std::u16string reason;
        const std::optional<PictureRequest> request = parsePictureRequest(c.answer, reason);
        // Copying each UTF-16 unit into a char is enough for the failure messages, because the
        // answers in this table are plain ASCII.
        const std::string shown(c.answer.begin(), c.answer.end());
        if (c.path.empty()) {
            EXPECT_FALSE(request) << shown;
            EXPECT_FALSE(reason.empty()) << shown;
            // A refused answer has no request to compare, so the other columns of such a row are
            // fillers that are not read.
            continue;
        }
        ASSERT_TRUE(request) << shown;
        EXPECT_EQ(request->path, c.path) << shown;
        EXPECT_EQ(request->width, c.width) << shown;
        EXPECT_EQ(request->height, c.height) << shown;
        EXPECT_EQ(request->extents, c.extents) << shown;
    }
}

TEST_F(PictureTest, APictureOfTheViewShowsWhatTheScreenShows) {
    showWindow(50, 25, 40, 30);
    // The last argument selects the region: false takes it from the viewport passed in, true from
    // the extents of the database.
    const std::optional<ed::Viewport> view = pictureView(database(), viewport(), 640, 480, false);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->screenWidth, 640);
    EXPECT_EQ(view->screenHeight, 480);
    EXPECT_NEAR(view->worldCenter().x, 50, 1e-9);
    EXPECT_NEAR(view->worldCenter().y, 25, 1e-9);
    EXPECT_NEAR(view->height, 30, 1e-9); // 40 x 30 fills 640 x 480 exactly
}

TEST_F(PictureTest, APictureOfTheExtentsHoldsTheWholeDrawingWithinABorder) {
    // Wider and taller than the picture's shape, so that each side binds once.
    const struct {
        AcGePoint3d low;
        AcGePoint3d high;
    } cases[] = {{{0, 0, 0}, {400, 50, 0}}, {{-10, 1000, 0}, {-5, 1200, 0}}};
    for (const auto& c : cases) {
        // A fresh document for each case keeps the previous rectangle out of the extents.
        ASSERT_NE(app_.documents().newDocument(), nullptr);
        // The four edges are drawn one by one, so that ink lies on each side of the extents and
        // the drawn bounds can be compared with them.
        line(c.low, AcGePoint3d(c.high.x, c.low.y, 0));
        line(AcGePoint3d(c.high.x, c.low.y, 0), c.high);
        line(c.high, AcGePoint3d(c.low.x, c.high.y, 0));
        line(AcGePoint3d(c.low.x, c.high.y, 0), c.low);
        const std::optional<ed::Viewport> view =
            pictureView(database(), viewport(), 300, 200, true);
        ASSERT_TRUE(view);
        const QRect drawn = drawnBounds(renderPicture(database(), *view));
        ASSERT_FALSE(drawn.isEmpty());
        // Columns run from 0 to 299 and rows from 0 to 199, so these strict limits ask for at
        // least one empty pixel along each edge.
        EXPECT_GT(drawn.left(), 0);
        EXPECT_GT(drawn.top(), 0);
        EXPECT_LT(drawn.right(), 299);
        EXPECT_LT(drawn.bottom(), 199);
        // 1.5 is the picture's own shape, 300 / 200. The first case has 400 / 50 = 8, so its width
        // binds; the second has 5 / 200 = 0.025, so its height does.
        const bool widthBinds = (c.high.x - c.low.x) / (c.high.y - c.low.y) > 1.5;
        const int side = widthBinds ? 300 : 200;
        const int span = widthBinds ? drawn.width() : drawn.height();
        // The picture's side holds the extents plus a border at both ends. With a border of 0.02
        // the drawing spans 300 / 1.04, about 288.5 pixels, or 200 / 1.04, about 192.3.
        EXPECT_NEAR(span, side / (1 + 2 * kPictureBorder), 2.0);
    }
}

// Texts' extents are their ink in the fonts they are drawn in: a picture of a text alone is
// filled to its border on the side that binds, and nothing of the ink is cut.
TEST_F(PictureTest, APictureOfTextsAloneIsFramedByTheirInk) {
    const auto text = [](std::u16string_view contents, double rotation) {
        return new AcDbText(AcGePoint3d(100, 200, 0), contents, AcDbObjectId::kNull, 10, rotation);
    };
    const struct Case {
        const char* name;
        // A function rather than a ready entity, so that each text is made only once the document
        // it goes into exists.
        std::function<AcDbEntity*()> make;
    } cases[] = {
        {"left on the baseline, with descenders",
         [&] {
             return text(u"Gauge 12.5 jqy", 0);
         }},
        {"centred in the middle",
         [&] {
             AcDbText* t = text(u"MIDDLE", 0);
             t->setHorizontalMode(AcDb::kTextMid);
             // A text justified other than left on the baseline is placed by its alignment point,
             // so setting the mode alone would not put it here.
             t->setAlignmentPoint(AcGePoint3d(100, 200, 0));
             return t;
         }},
        {"right at the top, turned 30 degrees",
         [&] {
             AcDbText* t = text(u"Turned", std::numbers::pi / 6);
             t->setHorizontalMode(AcDb::kTextRight);
             t->setVerticalMode(AcDb::kTextTop);
             t->setAlignmentPoint(AcGePoint3d(100, 200, 0));
             return t;
         }},
        {"Chinese",
         [&] {
             return text(u"剖面图 A-A", 0);
         }},
        {"two lines of MTEXT",
         [] {
             auto* m = new AcDbMText();
             m->setLocation(AcGePoint3d(0, 0, 0));
             m->setTextHeight(5);
             // The \P in the contents is MTEXT's paragraph break and gives the second line.
             m->setContents(u"First line\\Pand the second");
             return m;
         }},
    };
    for (const Case& c : cases) {
        ASSERT_NE(app_.documents().newDocument(), nullptr);
        append(c.make());
        // Each text is framed in a lying and in a standing picture, as the side that binds may
        // differ between them.
        for (const auto& [width, height] : {std::pair(400, 300), std::pair(300, 400)}) {
            const std::optional<ed::Viewport> view =
                pictureView(database(), viewport(), width, height, true);
            ASSERT_TRUE(view) << c.name;
            const QRect drawn = drawnBounds(renderPicture(database(), *view));
            ASSERT_FALSE(drawn.isEmpty()) << c.name;
            // The border is 2 % of the extents' binding side on each of its ends.
            const double wide = static_cast<double>(drawn.width()) / width;
            // The size of the ink depends on the font and is not known here, so the binding side
            // is read from the picture: it is the one filled to the larger share.
            const double tall = static_cast<double>(drawn.height()) / height;
            const bool widthBinds = wide > tall;
            const int first = widthBinds ? drawn.left() : drawn.top();
            const int last = widthBinds ? drawn.right() : drawn.bottom();
            const int side = widthBinds ? width : height;
            // The border in pixels of the picture: for a side of 400 it is 400 * 0.02 / 1.04,
            // about 7.7.
            const double sideBorder = side * kPictureBorder / (1 + 2 * kPictureBorder);
            EXPECT_NEAR(first, sideBorder, 2.0) << c.name << " in " << width << " x " << height;
            // The last pixel of a side has the index side - 1, and the border is counted back from
            // there.
            EXPECT_NEAR(last, side - 1 - sideBorder, 2.0)
                << c.name << " in " << width << " x " << height;
            EXPECT_GT(std::min(drawn.left(), drawn.top()), 0) << c.name << ": cut";
            EXPECT_LT(drawn.right(), width - 1) << c.name << ": cut";
            EXPECT_LT(drawn.bottom(), height - 1) << c.name << ": cut";
        }
    }
}

TEST_F(PictureTest, APictureOfNothingOrOfNoSizeIsRefused) {
    EXPECT_FALSE(pictureView(database(), viewport(), 100, 100, true)) << "an empty drawing";
    // With a line in the drawing there are extents to show, so the refusals below can only come
    // from the size.
    line({0, 0, 0}, {10, 10, 0});
    const struct {
        int width;
        int height;
    } sizes[] = {{0, 100}, {100, 0}, {-5, 100}, {kLargestPictureSide + 1, 10}};
    for (const auto& size : sizes) {
        EXPECT_FALSE(pictureView(database(), viewport(), size.width, size.height, true))
            << size.width << " x " << size.height;
    }
    // The limit itself and a side of one pixel are still accepted.
    EXPECT_TRUE(pictureView(database(), viewport(), kLargestPictureSide, 1, true));
}

TEST_F(PictureTest, ThePngFileReadsBackAndAFailedWriteSaysWhy) {
    line({0, 0, 0}, {10, 10, 0});
    const std::optional<ed::Viewport> view = pictureView(database(), viewport(), 120, 90, true);
    ASSERT_TRUE(view);
    const QImage picture = renderPicture(database(), *view);
    const QDir folder(QString::fromStdString(testsupport::scratchFolder().string()));
    const QString path = folder.filePath("view.png");
    // savePng returns nothing on success and a message on failure, hence the bare truth test for
    // the failing write below.
    EXPECT_EQ(savePng(picture, path), std::nullopt);
    const QImage reread(path, "PNG");
    ASSERT_FALSE(reread.isNull());
    // A reader may choose another pixel format than the picture's, and images of different formats
    // do not compare equal, so the reread one is converted first.
    EXPECT_EQ(reread.convertToFormat(QImage::Format_RGB32), picture);

    EXPECT_TRUE(savePng(picture, folder.filePath("no such folder/view.png")));
    // The list must match exactly, so leftovers of the successful write would fail here as well as
    // those of the failed one.
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{"view.png"})
        << "no temporary file is left";
}

} // namespace
} // namespace gui::test
