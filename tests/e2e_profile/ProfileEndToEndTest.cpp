// End to end, the user's road through the palette: cadhost --script opens the sample terrain
// drawing and loads NWKZP from its start-up registration, "vexa" shows the palette, "获取交点数据"
// picks the section line, the drawing tab takes the options, "生成剖面" places the profile; the map
// and the profile alone are written as pictures and the drawing is saved. The saved drawing is
// read back by our reader and audited by ezdxf, and LibreCAD prints it to a PDF whose picture
// (PNG) stays in the test's scratch folder.
#include "host/core/db/BlockTable.h"
#include "host/core/db/Entity.h"
#include "host/core/db/Open.h"
#include "host/core/db/Polyline.h"
#include "host/core/db/Text.h"
#include "host/core/dxf/DxfReader.h"
#include "platform/codepage/Unicode.h"
#include "platform/registry/Registry.h"
#include "tests/support/Process.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kCadhost = CADHOST;
const fs::path kModule = NWKZP_MODULE;
const fs::path kVolcano = fs::path(KZP_SOURCE_DIR) / "samples" / "volcano.dxf";
const fs::path kAudit = fs::path(KZP_SOURCE_DIR) / "tests" / "e2e" / "audit_dxf.py";

// A point on the second segment of the sample's section line (layer 剖面线), and where the
// profile goes: below the map, whose frame starts at y = 5917043.
constexpr double kPickX = 1757229;
constexpr double kPickY = 5917438;
constexpr double kInsertX = 1756800;
constexpr double kInsertY = 5916700;
// The profile alone, as the second picture shows it: the frame, the titles above it, the base
// rows below and their captions on the left.
constexpr char kProfileWindow[] = "1756770,5916655 1757270,5916980";
// The sample's section line: 896.257 m long, four vertices, 233 contour crossings (counted
// independently with Shapely), three of them exactly at a vertex: at the start (112 m), at the
// first turning vertex (173 m) and at the end (107 m). Each of these shares its plan position
// with the vertex's record, which sorts first and stays; the crossing goes.
constexpr double kSectionLength = 896.257;
constexpr std::size_t kProfileVertices = 232;

using testsupport::Outcome;
using testsupport::readAll;
using testsupport::runProgram;

std::string utf8(std::u16string_view text) {
    return platform::utf16ToUtf8(text).text;
}

// What the saved drawing holds on the profile's layer, in model-space order.
struct ProfileEntities {
    std::vector<std::vector<AcGePoint3d>> polylines;
    std::vector<std::pair<std::string, AcGePoint3d>> texts;
    int others = 0;
    int onOtherLayers = 0;
};

ProfileEntities profileEntities(AcDbDatabase& database) {
    ProfileEntities found;
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, database.modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
        return found;
    }
    for (const AcDbObjectId id : model->entityIds()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        if (entity->layer() != u"DURA") {
            ++found.onOtherLayers;
        } else if (const AcDbPolyline* polyline = AcDbPolyline::cast(entity)) {
            std::vector<AcGePoint3d> points(polyline->numVerts());
            for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
                polyline->getPointAt(i, points[i]);
            }
            found.polylines.push_back(std::move(points));
        } else if (const AcDbText* text = AcDbText::cast(entity)) {
            found.texts.emplace_back(utf8(text->textString()), text->alignmentPoint());
        } else {
            ++found.others;
        }
        entity->close();
    }
    model->close();
    return found;
}

// The drawing with its header's unit ($INSUNITS) set to none, everything else as it was.
// LibreCAD 2.2's dxf2pdf takes its default paper (A3) in the drawing's unit, so a drawing in
// metres gets a page of 420 by 297 m onto which no option (-a, -c, -s) places it: the page
// stays blank. Declared without a unit, the same drawing is fitted to an A3 page in millimetres.
std::string withoutUnit(std::string dxf) {
    const std::size_t name = dxf.find("$INSUNITS");
    if (name == std::string::npos) {
        return dxf;
    }
    const std::size_t code = dxf.find('\n', name);
    const std::size_t value = code == std::string::npos ? code : dxf.find('\n', code + 1);
    const std::size_t end =
        value == std::string::npos ? value : dxf.find_first_of("\r\n", value + 1);
    if (end == std::string::npos) {
        return dxf;
    }
    std::string result(dxf.begin(), dxf.begin() + static_cast<std::ptrdiff_t>(value + 1));
    result.push_back('0');
    result.append(dxf.begin() + static_cast<std::ptrdiff_t>(end), dxf.end());
    return result;
}

// The share of dark pixels in a binary PGM picture (P5, 8 bits).
std::optional<double> darkShare(const fs::path& pgm) {
    std::ifstream in(pgm, std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    if (magic != "P5" || width <= 0 || height <= 0 || maximum != 255) {
        return std::nullopt;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    std::size_t dark = 0;
    for (unsigned char pixel : pixels) {
        dark += pixel < 128 ? 1 : 0;
    }
    return static_cast<double>(dark) / static_cast<double>(pixels.size());
}

class ProfileEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testsupport::scratchFolder();
        fs::create_directories(folder_ / "registry");
        ::setenv("KZP_REGISTRY_DIR", (folder_ / "registry").c_str(), 1);
        registerForStartup();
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

    // NWKZP registered as the installer registers it: a key below the host release's
    // Applications key with LOADCTRLS 2 (load at start-up) and LOADER, the module's path.
    static void registerForStartup() {
        namespace reg = platform::registry;
        const std::u16string key =
            u"SOFTWARE\\Autodesk\\AutoCAD\\R18.2\\ACAD-A001:804\\Applications\\KZP";
        auto created =
            reg::RegKey::create(reg::Hive::LocalMachine, key, reg::Access::Full, reg::View::Bits32);
        ASSERT_EQ(created.status, reg::Status::Success);
        const std::uint32_t onStartup = 2;
        ASSERT_EQ(created.key.setValue(u"LOADCTRLS", reg::REG_DWORD, &onStartup, 4),
                  reg::Status::Success);
        std::u16string path = platform::utf8ToUtf16(kModule.string()).text;
        path += u'\0';
        ASSERT_EQ(created.key.setValue(u"LOADER", reg::REG_SZ, path.data(),
                                       static_cast<std::uint32_t>(path.size() * 2)),
                  reg::Status::Success);
    }

    fs::path folder_;
};

TEST_F(ProfileEndToEnd, FromThePickToTheSavedAndPrintedDrawing) {
    const fs::path saved = folder_ / "profile.dxf";
    const fs::path map = folder_ / "map.png";
    const fs::path alone = folder_ / "profile-alone.png";
    std::ofstream(folder_ / "script.scr") << std::fixed << "ZOOM E\n"
                                          << "vexa\n"
                                          << "-UI CLICK 110\n"
                                          << kPickX << "," << kPickY << "\n"
                                          << "-UI TAB 102 1\n"
                                          << "-UI CHECK 114 OFF\n"
                                          << "-UI TYPE 116 2000\n"
                                          << "-UI TYPE 117 500\n"
                                          << "-UI CHECK 118 ON\n"
                                          << "-UI TYPE 119 50\n"
                                          << "-UI TYPE 120 10\n"
                                          << "-UI CHECK 129 ON\n"
                                          << "-UI CLICK 131\n"
                                          << kInsertX << "," << kInsertY << "\n"
                                          << "ZOOM E\n"
                                          << "PNGOUT\n\"" << map.string() << "\" 1600 1200 E\n"
                                          << "ZOOM W " << kProfileWindow << "\n"
                                          << "PNGOUT\n\"" << alone.string() << "\" 3200 2080\n"
                                          << "SAVEAS \"" << saved.string() << "\"\n";
    const Outcome run = runProgram(
        {kCadhost.string(), "--script", (folder_ / "script.scr").string(), kVolcano.string()},
        folder_ / "cadhost.txt");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string expected :
         {"vexa1030.arx\" loaded", "Command: vexa", "-UI CLICK 110", "命令:请选择直线或多段线",
          "选择插入点:", "1600 x 1200 pixels", "3200 x 2080 pixels", "Command: SAVEAS"}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << " in\n"
                                                                << run.output;
    }
    EXPECT_EQ(run.output.find("This plugin does not support"), std::string::npos)
        << "Qt's notes about the offscreen platform are kept off standard error";
    EXPECT_TRUE(fs::exists(map) && fs::exists(alone));

    // Our reader: the map as it was, and the profile on its layer.
    dxf::ReadResult original = dxf::readDxfFile(kVolcano);
    dxf::ReadResult reread = dxf::readDxfFile(saved);
    ASSERT_TRUE(original.ok());
    ASSERT_TRUE(reread.ok()) << (reread.error ? reread.error->line : 0);
    const ProfileEntities before = profileEntities(*original.database);
    const ProfileEntities profile = profileEntities(*reread.database);
    EXPECT_TRUE(before.polylines.empty() && before.texts.empty());
    EXPECT_EQ(profile.onOtherLayers, before.onOtherLayers);
    EXPECT_EQ(profile.others, 0);
    ASSERT_FALSE(profile.polylines.empty());

    // The profile line comes first: the 234 records less the two turning points, from
    // x = 5 to 5 + W, W = length / 2 (XScale 2000). Its lowest point is the end, which took the
    // elevation of its neighbour (108 m), 18 m above the frame's bottom plus one interval: the
    // tab computed the frame 90 to 200 m (variant B, as the elevation interval 10 was left).
    const std::vector<AcGePoint3d>& line = profile.polylines.front();
    ASSERT_EQ(line.size(), kProfileVertices);
    EXPECT_NEAR(line.front().x, kInsertX + 5, 1e-6);
    EXPECT_NEAR(line.back().x, kInsertX + 5 + kSectionLength / 2, 1e-3);
    double lowest = line.front().y;
    for (const AcGePoint3d& vertex : line) {
        lowest = std::min(lowest, vertex.y);
    }
    EXPECT_NEAR(lowest, kInsertY + (108 - 90 + 10) * 2, 1e-6);

    // The title and the scale text above the frame, H = (200 - 90 + 10) * 2.
    const auto text = [&profile](const std::string& wanted) -> std::optional<AcGePoint3d> {
        for (const auto& [content, at] : profile.texts) {
            if (content == wanted) {
                return at;
            }
        }
        return std::nullopt;
    };
    const std::optional<AcGePoint3d> title = text("剖面图");
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->x, kInsertX + kSectionLength / 4, 1e-3);
    EXPECT_NEAR(title->y, kInsertY + 240 + 18, 1e-6);
    EXPECT_TRUE(text("比例尺 水平 1:2000 垂直 1:500"));
    EXPECT_TRUE(text("距离(m)") && text("间距(m)") && text("标高(m)") && text("方位(°)"));
    EXPECT_TRUE(text("896.257")); // the spacing between the two marked points, start and end

    // ezdxf reads it without recovering anything and its audit finds nothing.
    const Outcome audit =
        runProgram({"/usr/bin/python3", kAudit.string(), saved.string()}, folder_ / "audit.txt");
    EXPECT_EQ(audit.exitCode, 0) << audit.output;

    // LibreCAD prints it fitted to the page (-a); the picture is kept beside the drawing. The
    // PDF is named after the drawing, in the target folder.
    const fs::path printable = folder_ / "print" / "profile.dxf";
    fs::create_directories(printable.parent_path());
    std::ofstream(printable, std::ios::binary) << withoutUnit(readAll(saved));
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const Outcome printed = runProgram(
        {"librecad", "dxf2pdf", "-a", "-t", printable.parent_path().string(), printable.string()},
        folder_ / "librecad.txt");
    ::unsetenv("QT_QPA_PLATFORM");
    const fs::path pdf = folder_ / "print" / "profile.pdf";
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    ASSERT_TRUE(fs::exists(pdf)) << printed.output;
    const Outcome png = runProgram({"pdftoppm", "-png", "-r", "150", "-singlefile", pdf.string(),
                                    (folder_ / "profile").string()},
                                   folder_ / "pdftoppm.txt");
    EXPECT_EQ(png.exitCode, 0) << png.output;
    EXPECT_TRUE(fs::exists(folder_ / "profile.png"));
    const Outcome gray = runProgram({"pdftoppm", "-gray", "-r", "50", "-singlefile", pdf.string(),
                                     (folder_ / "profile-gray").string()},
                                    folder_ / "pdftoppm-gray.txt");
    ASSERT_EQ(gray.exitCode, 0) << gray.output;
    const std::optional<double> dark = darkShare(folder_ / "profile-gray.pgm");
    ASSERT_TRUE(dark);
    EXPECT_GT(*dark, 0.005) << "the printed page is blank";
}

} // namespace
