// End to end: cadhost --script with NWKZP and kzptools loaded on the sample drawing. The section
// acquired by the palette's "获取交点数据" is what kzpcsv writes and kzpstat sums up; either
// module unloads first while the other keeps the records, which outlive the module that made
// them and are freed when their drawing closes.
#include "tests/support/Process.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kCadhost = CADHOST;
const fs::path kNwkzp = NWKZP_MODULE;
const fs::path kTools = TOOLS_MODULE;
const fs::path kVolcano = fs::path(KZP_SOURCE_DIR) / "samples" / "volcano.dxf";
// A point on the second segment of the sample's section line.
constexpr char kPick[] = "1757229,5917438";

using testsupport::Outcome;
using testsupport::readAll;
using testsupport::runProgram;

// The lines of the file after its byte-order mark.
std::vector<std::string> csvLines(const fs::path& file) {
    std::string text = readAll(file);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF") << file;
    std::vector<std::string> lines;
    std::istringstream in(text.substr(std::min<std::size_t>(3, text.size())));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// A path in double quotes, as a script line takes one that may hold blanks.
std::string quoted(const fs::path& path) {
    std::string text = "\"";
    text += path.string();
    text += "\"";
    return text;
}

std::size_t count(const std::vector<std::string>& lines, const std::string& part) {
    std::size_t n = 0;
    for (const std::string& line : lines) {
        n += line.find(part) != std::string::npos ? 1 : 0;
    }
    return n;
}

class ToolsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testsupport::scratchFolder();
        fs::create_directories(folder_ / "registry");
        fs::create_directories(folder_ / "runtime");
        fs::permissions(folder_ / "runtime", fs::perms::owner_all);
        ::setenv("KZP_REGISTRY_DIR", (folder_ / "registry").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("KZP_REGISTRY_DIR");
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_RUNTIME_DIR");
    }

    Outcome runScript(const std::string& script) {
        std::ofstream(folder_ / "script.scr") << script;
        return runProgram(
            {kCadhost.string(), "--script", (folder_ / "script.scr").string(), kVolcano.string()},
            folder_ / "cadhost.txt");
    }

    static std::string acquisition() {
        std::string lines = "ZOOM E\nvexa\n-UI CLICK 110\n";
        lines += kPick;
        lines += "\n";
        return lines;
    }

    fs::path folder_;
};

TEST_F(ToolsEndToEnd, TheCompanionReadsTheSectionThePaletteAcquired) {
    const fs::path csv = folder_ / "剖面 点.csv";
    std::ostringstream script;
    script << "APPLOAD " << quoted(kNwkzp) << "\nAPPLOAD " << quoted(kTools) << "\n"
           << acquisition() << "kzpcsv\n"
           << quoted(csv) << "\nkzpstat\nN\nkzpcheck\n\n";
    const Outcome run = runScript(script.str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string expected :
         {"kzptools.arx\" loaded", "命令:234 个剖面点已写入", "剖面统计（232 个点）",
          "剖面长度：896.257 m", "剖面检查：234 个点，未发现问题。"}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << " in\n"
                                                                << run.output;
    }
    const std::vector<std::string> lines = csvLines(csv);
    ASSERT_EQ(lines.size(), 235u);
    EXPECT_EQ(lines[0], "No,X,Y,距离,高程,坡度(%),图层,注释,删除,标记,类型");
    EXPECT_EQ(lines[1].substr(0, 22), "1,1756834,5917243,0,11");
    EXPECT_NE(lines[1].find(",起点,0,1,端点"), std::string::npos) << lines[1];
    EXPECT_NE(lines[234].find(",终点,0,1,端点"), std::string::npos) << lines[234];
    EXPECT_EQ(count(lines, ",拐点,0,0,拐点"), 2u);
    EXPECT_EQ(count(lines, ",DGX,,0,0,等高线"), 230u);
}

TEST_F(ToolsEndToEnd, EitherModuleUnloadsFirstAndTheRecordsStay) {
    struct Case {
        const char* name;
        std::string script;
    };
    const std::string nwkzp = quoted(kNwkzp);
    const std::string tools = quoted(kTools);
    const std::string unload = "kzpcsv\n" + quoted(folder_ / "after-unload.csv") + "\n";
    const std::string reload = "kzpcsv\n" + quoted(folder_ / "after-reload.csv") + "\n";
    std::ostringstream nwkzpFirst;
    // The palette's records outlive NWKZP, NWKZP comes back to them, and the drawing's close
    // frees them while only the companion holds the store.
    nwkzpFirst << "APPLOAD " << tools << "\nAPPLOAD " << nwkzp << "\n"
               << acquisition() << "ARX UNLOAD " << nwkzp << "\n"
               << unload << "APPLOAD " << nwkzp << "\nvexa\n"
               << reload << "ARX UNLOAD " << nwkzp << "\nCLOSE\nARX UNLOAD " << tools << "\n";
    std::ostringstream toolsFirst;
    toolsFirst << "APPLOAD " << nwkzp << "\nAPPLOAD " << tools << "\n"
               << acquisition() << "ARX UNLOAD " << tools << "\n-UI CLICK 110\n"
               << kPick << "\nAPPLOAD " << tools << "\n"
               << unload << reload << "CLOSE\n";
    const Case cases[] = {{"NWKZP first", nwkzpFirst.str()},
                          {"the companion first", toolsFirst.str()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(folder_ / "after-unload.csv");
        fs::remove(folder_ / "after-reload.csv");
        const Outcome run = runScript(c.script);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(csvLines(folder_ / "after-unload.csv").size(), 235u) << run.output;
        EXPECT_EQ(readAll(folder_ / "after-reload.csv"), readAll(folder_ / "after-unload.csv"));
        EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    }
}

// A whole series (its layer, section lines and profiles) is one step: U gives back the drawing
// saved before it byte for byte, REDO the one saved after it.
TEST_F(ToolsEndToEnd, OneUndoTakesTheWholeSeriesBack) {
    std::ostringstream script;
    const auto saveAs = [&](const char* name) {
        script << "SAVEAS " << quoted(folder_ / name) << "\n";
    };
    script << "APPLOAD " << quoted(kTools) << "\nZOOM E\n";
    saveAs("before.dxf");
    script << "kzpseries\n1757229,5917438\n90\n100\n100\n0\nN\n";
    saveAs("after.dxf");
    script << "U\n";
    saveAs("undone.dxf");
    script << "REDO\n";
    saveAs("redone.dxf");
    const Outcome run = runScript(script.str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("横断面 10 个（图层 横断面线），剖面图 10 幅"), std::string::npos)
        << run.output;
    const std::string before = readAll(folder_ / "before.dxf");
    const std::string after = readAll(folder_ / "after.dxf");
    ASSERT_FALSE(before.empty());
    EXPECT_NE(after.find("横断面线"), std::string::npos) << "the series was drawn";
    EXPECT_EQ(readAll(folder_ / "undone.dxf"), before) << "one U took the series back";
    EXPECT_EQ(readAll(folder_ / "redone.dxf"), after) << "REDO brought it again";
}

} // namespace
