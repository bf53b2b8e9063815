// End to end: NWKZP, through its palette, draws the profile of the sample drawing's section at
// scales meant for 1:500 paper, and cadhost's PLOTOUT writes a window around it on an A3 sheet
// at 1:500 as PDF and SVG. The PDF's picture (pdftoppm at a known resolution) and the SVG's
// coordinates (read by Python's XML parser) put the distance row's ticks where 1:500 puts them;
// the Chinese texts are text (pdftotext, the SVG's text elements) in an embedded font
// (pdffonts). A sheet too small is refused, or clipped on request. Pictures of both files
// (pdftoppm, rsvg-convert) stay in the test's scratch folder.
#include "tests/support/Process.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kCadhost = CADHOST;
const fs::path kModule = NWKZP_MODULE;
const fs::path kVolcano = fs::path(KZP_SOURCE_DIR) / "samples" / "volcano.dxf";
const fs::path kSvgStrokes = fs::path(KZP_SOURCE_DIR) / "tests" / "e2e_profile" / "svg_strokes.py";

using testsupport::Outcome;
using testsupport::runProgram;

// The section line's pick and the profile's insertion point, as in the profile's end-to-end
// test, and the profile's scales as the drawing tab takes them: plan scale 500 (the paper's),
// horizontal 1:5000 (kx 0.1), vertical 1:1000 (ky 0.5), distance ticks every 50 m (s = 5
// units), elevation interval 10 m, all base rows.
constexpr double kPickX = 1757229;
constexpr double kPickY = 5917438;
constexpr double kInsertX = 1756800;
constexpr double kInsertY = 5916700;
constexpr double kSectionLength = 896.257;
constexpr double kX = 0.1;
constexpr double kInterval = 50 * kX;
constexpr double kW = kSectionLength * kX;
// The window around the profile: 155 x 125 units, 310 x 250 mm at 1:500.
constexpr double kLowX = kInsertX - 30;
constexpr double kLowY = kInsertY - 40;
constexpr double kHighX = kInsertX + 125;
constexpr double kHighY = kInsertY + 85;
constexpr double kMillimetresPerUnit = 2; // 1:500
// How far from its place a stroke may be found in the PDF's picture, millimetres.
constexpr double kPlacement = 0.1;

// A point of the drawing on a sheet of width x height mm that centres the window, in mm from
// the sheet's top left corner.
struct SheetMap {
    double width;
    double height;
    double x(double drawingX) const {
        return width / 2 + (drawingX - (kLowX + kHighX) / 2) * kMillimetresPerUnit;
    }
    double y(double drawingY) const {
        return height / 2 - (drawingY - (kLowY + kHighY) / 2) * kMillimetresPerUnit;
    }
};

// The distance row's ticks: the zero tick, then one every s (major ones, 2 units long and
// labelled, at every second interval, minor ones, 1 long, between) up to the last major one
// that W holds.
std::vector<double> distanceTicks() {
    const double lastMajor = std::floor(kW / (2 * kInterval)) * 2 * kInterval;
    std::vector<double> xs;
    for (int k = 0; k * kInterval <= lastMajor + 1e-9; ++k) {
        xs.push_back(kInsertX + 5 + k * kInterval);
    }
    return xs;
}

// The dark runs of a binary PGM (P5) picture one row high: centre and width in pixels, weighted
// by darkness.
struct DarkRun {
    double centre;
    double width;
};
std::optional<std::vector<DarkRun>> darkRuns(const fs::path& pgm) {
    std::ifstream in(pgm, std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    if (magic != "P5" || width <= 0 || height != 1 || maximum != 255) {
        return std::nullopt;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width));
    in.read(reinterpret_cast<char*>(pixels.data()), width);
    std::vector<DarkRun> runs;
    double ink = 0;
    double moment = 0;
    for (int x = 0; x <= width; ++x) {
        const double dark = x < width ? (255.0 - pixels[static_cast<std::size_t>(x)]) / 255.0 : 0;
        if (dark > 0.02) {
            ink += dark;
            moment += dark * (x + 0.5);
        } else if (ink > 0) {
            runs.push_back({moment / ink, ink});
            ink = 0;
            moment = 0;
        }
    }
    return runs;
}

// What svg_strokes.py prints of a file.
struct SvgLine {
    double pen;
    std::vector<double> coordinates; // x1 y1 x2 y2 ...
};
struct SvgReading {
    double width = 0;
    double height = 0;
    std::vector<std::vector<double>> clips;
    std::vector<SvgLine> lines;
    std::vector<std::string> texts;
};
SvgReading readSvg(const std::string& printed) {
    SvgReading reading;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "sheet") {
            words >> reading.width >> reading.height;
        } else if (kind == "clip") {
            std::vector<double> rect(4);
            words >> rect[0] >> rect[1] >> rect[2] >> rect[3];
            reading.clips.push_back(rect);
        } else if (kind == "line") {
            SvgLine stroke;
            words >> stroke.pen;
            for (double value = 0; words >> value;) {
                stroke.coordinates.push_back(value);
            }
            reading.lines.push_back(stroke);
        } else if (kind == "text") {
            reading.texts.push_back(line.substr(5));
        }
    }
    return reading;
}

class PlotEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testsupport::scratchFolder();
        fs::create_directories(folder_ / "registry");
        ::setenv("KZP_REGISTRY_DIR", (folder_ / "registry").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str(), 1);
        fs::create_directories(folder_ / "runtime");
        fs::permissions(folder_ / "runtime", fs::perms::owner_all);
    }
    void TearDown() override {
        ::unsetenv("KZP_REGISTRY_DIR");
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    Outcome run(const std::vector<std::string>& arguments, const std::string& name) {
        return runProgram(arguments, folder_ / (name + ".txt"));
    }
    // PLOTOUT's lines for the window around the profile.
    static std::string plotWindow(const fs::path& file, const std::string& sheet,
                                  const std::string& scale, const std::string& area) {
        std::ostringstream lines;
        lines << std::fixed << "PLOTOUT\n\"" << file.string() << "\"\n"
              << sheet << "\n"
              << scale << "\n"
              << area << "\n"
              << kLowX << "," << kLowY << "\n"
              << kHighX << "," << kHighY << "\n";
        return lines.str();
    }

    fs::path folder_;
};

TEST_F(PlotEndToEnd, TheProfileAt1To500OnA3MeasuresItsScaleInThePdfAndTheSvg) {
    const fs::path pdf = folder_ / "profile.pdf";
    const fs::path svg = folder_ / "profile.svg";
    const fs::path refused = folder_ / "refused.pdf";
    const fs::path clipped = folder_ / "clipped.pdf";
    const fs::path map = folder_ / "map.pdf";
    const fs::path view = folder_ / "view.pdf";
    std::ostringstream script;
    script << std::fixed << "ZOOM E\n"
           << "APPLOAD \"" << kModule.string() << "\"\n"
           << "vexa\n-UI CLICK 110\n"
           << kPickX << "," << kPickY << "\n"
           << "-UI TAB 102 1\n-UI CHECK 114 OFF\n-UI TYPE 115 500\n-UI TYPE 116 5000\n"
           << "-UI TYPE 117 1000\n-UI CHECK 118 ON\n-UI TYPE 119 50\n-UI TYPE 120 10\n"
           << "-UI CHECK 128 ON\n-UI CHECK 129 ON\n-UI CLICK 131\n"
           << kInsertX << "," << kInsertY << "\n"
           << plotWindow(pdf, "A3 Landscape", "1:500", "Window") << plotWindow(svg, "A3", "", "W")
           << plotWindow(refused, "A4 landscape", "500", "W")
           << plotWindow(clipped, "a4 l", "1:500", "w clip") << "PLOTOUT\n\"" << map.string()
           << "\"\n\n\nExtents\n"
           << "ZOOM W " << kLowX << "," << kLowY << " " << kHighX << "," << kHighY << "\n"
           << "PLOTOUT\n\"" << view.string() << "\"\nA3\n1:1000\n\n";
    std::ofstream(folder_ / "script.scr") << script.str();
    const Outcome cadhost =
        run({kCadhost.string(), "--script", (folder_ / "script.scr").string(), kVolcano.string()},
            "cadhost");
    ASSERT_EQ(cadhost.exitCode, 0) << cadhost.output;
    for (const std::string& expected : std::vector<std::string>{
             "命令:请选择直线或多段线",
             "选择插入点:",
             "Enter sheet [A4/A3/A2/A1/A0] [Portrait/Landscape] <A3 Landscape>: ",
             "Enter plot scale 1:N, drawing units as metres <1:500>: ",
             "Enter what to plot [Display/Extents/Window] [Clip] <Display>: ",
             "PLOTOUT: wrote \"" + pdf.string() + "\", A3 landscape at 1:500.",
             "PLOTOUT: wrote \"" + svg.string() + "\", A3 landscape at 1:500.",
             "PLOTOUT: the window at 1:500 is 310 x 250 mm, larger than the A4 landscape sheet "
             "(297 x 210 mm); plot at 1:596 or smaller, on a larger sheet, or with Clip.",
             "PLOTOUT: wrote \"" + clipped.string() +
                 "\", A4 landscape at 1:500, clipped to the sheet.",
             "PLOTOUT: the drawing at 1:500 is ",
             "PLOTOUT: wrote \"" + view.string() + "\", A3 landscape at 1:1000.",
         }) {
        EXPECT_NE(cadhost.output.find(expected), std::string::npos) << expected << " in\n"
                                                                    << cadhost.output;
    }
    EXPECT_FALSE(fs::exists(refused));
    EXPECT_FALSE(fs::exists(map));

    // The PDF: an A3 page, the texts as text in an embedded font.
    const Outcome info = run({"pdfinfo", pdf.string()}, "pdfinfo");
    ASSERT_EQ(info.exitCode, 0) << info.output;
    std::istringstream infoLines(info.output);
    SheetMap page{0, 0};
    for (std::string line; std::getline(infoLines, line);) {
        if (line.starts_with("Page size:")) {
            std::string by;
            std::istringstream(line.substr(10)) >> page.width >> by >> page.height;
        }
    }
    EXPECT_NE(info.output.find("(A3)"), std::string::npos) << info.output;
    page.width *= 25.4 / 72; // points
    page.height *= 25.4 / 72;
    EXPECT_NEAR(page.width, 420, 0.5);
    EXPECT_NEAR(page.height, 297, 0.5);
    const Outcome text = run({"pdftotext", pdf.string(), "-"}, "pdftotext");
    for (const std::string expected : {"剖面图", "比例尺 水平 1:5000 垂直 1:1000", "距离(m)"}) {
        EXPECT_NE(text.output.find(expected), std::string::npos) << expected << " in\n"
                                                                 << text.output;
    }
    const Outcome fonts = run({"pdffonts", pdf.string()}, "pdffonts");
    EXPECT_NE(fonts.output.find("CID TrueType"), std::string::npos) << fonts.output;
    EXPECT_NE(fonts.output.find(" yes "), std::string::npos) << fonts.output;

    // One row of the page at 1200 dpi, half a unit below the distance row's top: the box's and
    // the header's edges, then the ticks, one every s = 5 units (50 m at 1:5000), so 10 mm
    // apart on paper, each where the window's centring puts it, each a line of the default
    // weight (0.25 mm).
    constexpr int dpi = 1200;
    constexpr double perMillimetre = dpi / 25.4;
    const int left = static_cast<int>(page.x(kInsertX - 30) * perMillimetre);
    const int right = static_cast<int>(page.x(kInsertX + kW + 15) * perMillimetre);
    const int row = static_cast<int>(page.y(kInsertY - 0.5) * perMillimetre);
    const Outcome raster =
        run({"pdftoppm", "-gray", "-r", std::to_string(dpi), "-x", std::to_string(left), "-y",
             std::to_string(row), "-W", std::to_string(right - left), "-H", "1", "-singlefile",
             pdf.string(), (folder_ / "tick-row").string()},
            "pdftoppm-row");
    ASSERT_EQ(raster.exitCode, 0) << raster.output;
    const std::optional<std::vector<DarkRun>> runs = darkRuns(folder_ / "tick-row.pgm");
    ASSERT_TRUE(runs);
    const std::vector<double> ticks = distanceTicks();
    ASSERT_EQ(ticks.size(), 17u);
    std::vector<double> strokes = {kInsertX - 25, kInsertX};
    strokes.insert(strokes.end(), ticks.begin(), ticks.end());
    strokes.push_back(kInsertX + kW + 11.5);
    ASSERT_EQ(runs->size(), strokes.size());
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        const double at = (left + (*runs)[i].centre) / perMillimetre;
        EXPECT_NEAR(at, page.x(strokes[i]), kPlacement) << "stroke " << i;
        EXPECT_NEAR((*runs)[i].width / perMillimetre, 0.25, 0.03) << "stroke " << i;
    }
    for (std::size_t i = 2; i + 2 < strokes.size(); ++i) {
        EXPECT_NEAR(((*runs)[i + 1].centre - (*runs)[i].centre) / perMillimetre,
                    kInterval * kMillimetresPerUnit, 0.03)
            << "ticks " << i - 2 << " and " << i - 1;
    }

    // The SVG: the sheet's millimetres, the window's clip, every tick of the distance row at its
    // place, the texts as text elements.
    const Outcome strokesRead =
        run({"/usr/bin/python3", kSvgStrokes.string(), svg.string()}, "svg");
    ASSERT_EQ(strokesRead.exitCode, 0) << strokesRead.output;
    const SvgReading reading = readSvg(strokesRead.output);
    EXPECT_NEAR(reading.width, 420, 0.02);
    EXPECT_NEAR(reading.height, 297, 0.02);
    const SheetMap sheet{reading.width, reading.height};
    ASSERT_EQ(reading.clips.size(), 1u);
    EXPECT_NEAR(reading.clips[0][0], sheet.x(kLowX), 0.01);
    EXPECT_NEAR(reading.clips[0][1], sheet.y(kHighY), 0.01);
    EXPECT_NEAR(reading.clips[0][2], 310, 0.01);
    EXPECT_NEAR(reading.clips[0][3], 250, 0.01);
    const auto tickAt = [&](double x, double length) {
        for (const SvgLine& line : reading.lines) {
            const std::vector<double>& c = line.coordinates;
            if (c.size() == 4 && std::abs(c[0] - sheet.x(x)) < 0.01 &&
                std::abs(c[2] - sheet.x(x)) < 0.01 && std::abs(c[1] - sheet.y(kInsertY)) < 0.01 &&
                std::abs(c[3] - sheet.y(kInsertY - length)) < 0.01) {
                return std::optional<double>(line.pen);
            }
        }
        return std::optional<double>();
    };
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        const std::optional<double> pen = tickAt(ticks[k], k % 2 == 0 ? 2 : 1);
        ASSERT_TRUE(pen) << "tick " << k;
        EXPECT_NEAR(*pen, 0.25, 1e-3) << "tick " << k;
    }
    for (const std::string expected : {"剖面图", "比例尺 水平 1:5000 垂直 1:1000"}) {
        EXPECT_NE(std::find(reading.texts.begin(), reading.texts.end(), expected),
                  reading.texts.end())
            << expected;
    }

    // The A4 plot cut to its sheet still shows the distance row's header; the view's plot the
    // title.
    const Outcome clippedInfo = run({"pdfinfo", clipped.string()}, "pdfinfo-clipped");
    EXPECT_NE(clippedInfo.output.find("(A4)"), std::string::npos) << clippedInfo.output;
    const Outcome clippedText = run({"pdftotext", clipped.string(), "-"}, "pdftotext-clipped");
    EXPECT_NE(clippedText.output.find("距离(m)"), std::string::npos) << clippedText.output;
    const Outcome viewText = run({"pdftotext", view.string(), "-"}, "pdftotext-view");
    EXPECT_NE(viewText.output.find("剖面图"), std::string::npos) << viewText.output;

    // Pictures of both files, kept beside them.
    const Outcome pdfPicture = run({"pdftoppm", "-png", "-r", "100", "-singlefile", pdf.string(),
                                    (folder_ / "plot-pdf").string()},
                                   "pdftoppm-picture");
    EXPECT_EQ(pdfPicture.exitCode, 0) << pdfPicture.output;
    EXPECT_TRUE(fs::exists(folder_ / "plot-pdf.png"));
    const Outcome svgPicture =
        run({"rsvg-convert", "--dpi-x", "100", "--dpi-y", "100", "-b", "white", "-o",
             (folder_ / "plot-svg.png").string(), svg.string()},
            "rsvg-convert");
    EXPECT_EQ(svgPicture.exitCode, 0) << svgPicture.output;
    EXPECT_TRUE(fs::exists(folder_ / "plot-svg.png"));
}

} // namespace
