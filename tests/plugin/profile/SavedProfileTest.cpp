// The profile drawing as another program reads it: a whole run saved as DXF and read back by
// ezdxf (describe_saved.py), every entity with the properties the drawing gives it (points,
// widths, closed flag, elevation, layer, colour, text style, alignment, height, width factor),
// and the layer and text style the run made.
#include "ProfileRun.h"
#include "host/core/dxf/DxfWriter.h"
#include "tests/support/Process.h"
#include "tests/support/Scratch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace proftest;

const std::filesystem::path kDescribe =
    std::filesystem::path(KZP_SOURCE_DIR) / "tests" / "plugin" / "profile" / "describe_saved.py";

// What every entity of the drawing is beside its points: on layer DURA in colour ByLayer; a
// polyline open at elevation 0 with one width for all its vertices (shown in its short form); a
// text of style PMKDZT with the entity's own width factor 1, no rotation, at z = 0, inserted at
// its alignment point; a spline of degree 3 (order 4), fit tolerance 0, fit points at z = 0.
constexpr const char* kPolylineProperties = "layer DURA, colour 256, closed 0, elevation 0";
constexpr const char* kTextProperties = "layer DURA, colour 256, style PMKDZT, width factor 1, "
                                        "rotation 0, z 0, insertion at the alignment point";
constexpr const char* kSplineProperties = "layer DURA, colour 256, degree 3, fit tolerance 0, z 0";

std::string withProperties(const std::string& shown) {
    const char* properties = shown.starts_with("text ")     ? kTextProperties
                             : shown.starts_with("spline ") ? kSplineProperties
                                                            : kPolylineProperties;
    return shown + " | " + properties;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

class SavedProfileTest : public ProfileRunTest {
protected:
    // Saves the drawing and gives what ezdxf reads of it, one line per entity, then the style's
    // and the layer's line.
    std::vector<std::string> savedAndReadByEzdxf() {
        const std::filesystem::path folder = testsupport::scratchFolder();
        const std::filesystem::path saved = folder / "profile.dxf";
        const dxf::WriteResult written = dxf::writeDxfFile(db(), saved);
        EXPECT_TRUE(written.ok());
        const testsupport::Outcome read = testsupport::runProgram(
            {"/usr/bin/python3", kDescribe.string(), saved.string()}, folder / "ezdxf.txt");
        EXPECT_EQ(read.exitCode, 0) << read.output;
        return lines(read.output);
    }
};

// A straight section 20 m long with one annotated, marked contour point; kx = ky = 1 and the
// frame from 10 to 20 m, every base row on: every kind of entity the drawing makes.
void straightSection(CDocData& data) {
    CDataStruct middle = contour(10, 12, u"A");
    middle.bMark = 1;
    middle.pt = {10, 0, 12};
    data.vecData = {endpoint(0, 10, {0, 0, 0}), middle, endpoint(20, 12, {20, 0, 0})};
    data.dFrameBottom = 10;
    data.dFrameTop = 20;
    data.bXScale = 1;
    data.bDistAndHigh = 1;
    data.bDirection = 1;
}

TEST_F(SavedProfileTest, EzdxfReadsEveryEntityWithItsProperties) {
    straightSection(data());
    const std::vector<Drawn> drawn = run(AcGePoint3d::kOrigin);
    ASSERT_FALSE(drawn.empty());
    std::vector<std::string> expected;
    for (const std::string& shown : describe(drawn)) {
        expected.push_back(withProperties(shown));
    }
    expected.push_back("style PMKDZT | font 宋体, bold 0, italic 0, charset 134, pitch and "
                       "family 2, width factor 0.8, height 0");
    // The layer's colour object says ByLayer (256), which a layer cannot be in a DXF file: the
    // writer stores colour 7, as it does for every layer colour outside 1 to 255.
    expected.push_back("layer DURA | colour 7, frozen 0, off 0, locked 0");
    const std::vector<std::string> read = savedAndReadByEzdxf();
    EXPECT_THAT(read, testing::ElementsAreArray(expected));

    // The elevation bands are the drawing's only wide polylines: 1.5 from their first vertex.
    EXPECT_THAT(read, testing::Contains("pline/1.5 (-0.75,5) (-0.75,10) | " +
                                        std::string(kPolylineProperties)));
}

TEST_F(SavedProfileTest, TheCurveVariantIsOneSplineThroughTheProfilePoints) {
    straightSection(data());
    data().bLineType = 1;
    data().bXScale = 0;
    data().bDistAndHigh = 0;
    data().bDirection = 0;
    ASSERT_FALSE(run(AcGePoint3d(100, 200, 0)).empty());
    const std::vector<std::string> read = savedAndReadByEzdxf();
    ASSERT_FALSE(read.empty());
    // Placed by the drag: moved by (100, 200).
    EXPECT_EQ(read.front(), withProperties("spline (105,205) (115,207) (125,207)"));
}

} // namespace
