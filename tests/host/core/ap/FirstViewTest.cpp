// The view an opened drawing shows first: the view it was saved with, or its extents when it
// has none, or when that view shows none of it.
#include "HostCheck.h"
#include "host/core/ap/Document.h"
#include "host/core/ap/DrawingFiles.h"

#include <cmath>
#include <fstream>
#include <numbers>

namespace aptest {
namespace {

namespace fs = std::filesystem;

const fs::path kReal = fs::path(KZP_SHARED_DIR) / "data" / "real";

// An R12 drawing with a line from (0, 0) to (100, 50) and, when given, an active viewport whose
// groups follow its name.
std::string drawing(const std::string& activeViewport) {
    std::string text = "0\nSECTION\n2\nTABLES\n";
    if (!activeViewport.empty()) {
        text += "0\nTABLE\n2\nVPORT\n70\n1\n0\nVPORT\n2\n*ACTIVE\n70\n0\n" + activeViewport +
                "0\nENDTAB\n";
    }
    return text + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n"
                  "100\n21\n50\n31\n0\n0\nENDSEC\n0\nEOF\n";
}

class FirstViewTest : public HostTest {
protected:
    // The viewport of the drawing opened from path, on the headless screen.
    ed::Viewport opened(const fs::path& path) {
        AcApDocument* doc =
            ap::openDrawing(app().documents(), utf16(path.string()), [](std::u16string_view) {});
        EXPECT_NE(doc, nullptr) << path;
        return doc != nullptr ? doc->drawingState().view.viewport : ed::Viewport{};
    }
    ed::Viewport openedText(const std::string& name, const std::string& text) {
        const fs::path path = scratchFolder("first view") / name;
        std::ofstream(path) << text;
        return opened(path);
    }
};

// What a view must show of the box of its drawing in world (plan) coordinates: all of it,
// touching the screen's edge on the side that binds.
void expectFitted(const ed::Viewport& view, double minX, double minY, double maxX, double maxY,
                  const char* what) {
    EXPECT_NEAR(view.center.x, (minX + maxX) / 2, 1e-9 * (maxX - minX + 1)) << what;
    EXPECT_NEAR(view.center.y, (minY + maxY) / 2, 1e-9 * (maxY - minY + 1)) << what;
    EXPECT_GE(view.width() * (1 + 1e-12), maxX - minX) << what;
    EXPECT_GE(view.height * (1 + 1e-12), maxY - minY) << what;
    EXPECT_TRUE(std::abs(view.width() - (maxX - minX)) < 1e-9 * view.width() ||
                std::abs(view.height - (maxY - minY)) < 1e-9 * view.height)
        << what << ": not fitted, " << view.width() << " x " << view.height;
}

TEST_F(FirstViewTest, ASavedViewIsShownAndWithoutOneTheExtents) {
    // The headless screen is 1600 x 900: a saved rectangle wider than 16:9 binds by its width.
    const double screenAspect = 1600.0 / 900.0;
    const struct Case {
        const char* name;
        std::string viewport; // the active viewport's groups; empty: no VPORT table
        bool saved;           // the saved view is shown (centre, height), else the extents
        AcGePoint2d center;
        double height;
    } cases[] = {
        {"no VPORT table", "", false, {}, 0},
        {"the line's middle, 20 high, as wide",
         "12\n50\n22\n25\n40\n20\n41\n1\n",
         true,
         {50, 25},
         20},
        {"four times as wide as high",
         "12\n50\n22\n25\n40\n20\n41\n4\n",
         true,
         {50, 25},
         80 / screenAspect},
        {"a view that sees one end of the line",
         "12\n-4\n22\n0\n40\n10\n41\n1\n",
         true,
         {-4, 0},
         10},
        {"a view without a height", "12\n50\n22\n25\n41\n1\n", false, {}, 0},
        {"a height of zero", "12\n50\n22\n25\n40\n0\n41\n1\n", false, {}, 0},
        {"a view far from the drawing", "12\n5000\n22\n5000\n40\n10\n41\n1\n", false, {}, 0},
    };
    for (const Case& c : cases) {
        const ed::Viewport view = openedText("view.dxf", drawing(c.viewport));
        if (c.saved) {
            EXPECT_EQ(view.center, c.center) << c.name;
            EXPECT_NEAR(view.height, c.height, 1e-9) << c.name;
        } else {
            expectFitted(view, 0, 0, 100, 50, c.name);
        }
        EXPECT_EQ(view.screenWidth, 1600) << c.name;
        EXPECT_EQ(view.direction, AcGeVector3d::kZAxis) << c.name;
        app().documents().closeDocument(app().documents().curDocument());
    }
}

TEST_F(FirstViewTest, ASavedViewKeepsItsDirectionTargetAndTwist) {
    // A real R12 drawing saved looking down at its polylines from above and aside.
    const ed::Viewport view = opened(kReal / "ezdxf_POLI-ALL210_12.DXF");
    EXPECT_EQ(view.direction,
              AcGeVector3d(15.45755281439294, 19.715211335327151, 37.76419284020799));
    EXPECT_EQ(view.target, AcGePoint3d(10.133445612103159, 7.1388923773743311, 10.161420533440911));
    EXPECT_NEAR(view.twist, 356.76371095213938 * std::numbers::pi / 180, 1e-12);
    EXPECT_EQ(view.center, AcGePoint2d(0, 0));
    EXPECT_GE(view.height, 24.724288343976362);
    EXPECT_EQ(view.frontClip, 68.242436368020819);
}

TEST_F(FirstViewTest, TheSampleMapOpensOnItsSavedView) {
    const ed::Viewport view = opened(fs::path(KZP_SOURCE_DIR) / "samples" / "volcano.dxf");
    EXPECT_EQ(view.center, AcGePoint2d(1757214, 5917353));
    EXPECT_NEAR(view.height, 682, 1e-6);
}

} // namespace
} // namespace aptest
