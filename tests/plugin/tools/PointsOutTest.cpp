// KZPCSV as the user meets it: no section yet, a cancelled name, a target that cannot be
// replaced (its reason printed, what was there kept), and a written file that holds every record.
#include "ToolsFixture.h"
#include "plugin/table/PointTable.h"
#include "tests/support/Process.h"

#include <filesystem>
#include <fstream>

namespace toolstest {
namespace {

namespace fs = std::filesystem;

// Runs the kzpcsv command on an acquired section and checks both what it prints and what is left
// on disk. A test first acquires points from a fixture drawing, then answers the command with a
// file name through csv(), which returns the printed text. The outcomes covered are no points, a
// cancelled name, refused targets and a replaced file.
class PointsOutTest : public ToolsTest {
protected:
    void acquire() {
        ASSERT_NE(openDrawing(fixtureDrawing("check_clean.dxf")), nullptr);
        acquireAt({5, 0});
        ASSERT_GE(data().vecData.size(), 3u);
        // Drops what the acquisition printed, so that the next text taken comes from the command
        // alone.
        takePrinted();
    }
    std::string csv(const fs::path& file) {
        run(u"kzpcsv", widen(file.string()));
        return narrow(takePrinted());
    }
};

TEST_F(PointsOutTest, WithoutPointsOrANameNothingIsWritten) {
    newDrawing();
    const fs::path file = testsupport::scratchFolder() / "none.csv";
    EXPECT_NE(csv(file).find("命令:没有剖面点数据，请先获取交点数据"), std::string::npos);
    EXPECT_FALSE(fs::exists(file));

    acquire();
    ASSERT_EQ(run(u"kzpcsv", u"*CANCEL*"), ap::CommandResult::Done);
    EXPECT_NE(narrow(takePrinted()).find("命令:用户取消"), std::string::npos);
}

TEST_F(PointsOutTest, ATargetThatCannotBeReplacedKeepsWhatItHeld) {
    acquire();
    const fs::path folder = testsupport::scratchFolder();
    const fs::path aFolder = folder / "a folder.csv";
    fs::create_directories(aFolder);
    const fs::path readOnly = folder / "read-only.csv";
    // The stream is a temporary and closes here, so the text is on disk before write permission is
    // taken away.
    std::ofstream(readOnly) << "kept";
    fs::permissions(readOnly, fs::perms::owner_read);
    // Three different refusals: a folder bears the name, the file may only be read, and the parent
    // folder does not exist.
    for (const fs::path& target : {aFolder, readOnly, folder / "missing" / "points.csv"}) {
        SCOPED_TRACE(target.string());
        const std::string printed = csv(target);
        EXPECT_NE(printed.find("命令:无法写入文件 " + target.string() + "："), std::string::npos)
            << printed;
        EXPECT_EQ(printed.find("已写入"), std::string::npos) << printed;
    }
    EXPECT_TRUE(fs::is_directory(aFolder));
    EXPECT_EQ(testsupport::readAll(readOnly), "kept");
    expectClean("after the refusals");
}

TEST_F(PointsOutTest, TheFileHoldsEveryRecordAsThePointTableWritesIt) {
    acquire();
    const fs::path file = testsupport::scratchFolder() / "剖面 点.csv";
    // An existing longer or shorter text must be gone entirely afterwards, which the comparison of
    // the whole file below shows.
    std::ofstream(file) << "an older table";
    const std::string printed = csv(file);
    EXPECT_NE(printed.find("命令:" + std::to_string(data().vecData.size()) + " 个剖面点已写入 " +
                           file.string()),
              std::string::npos)
        << printed;
    EXPECT_EQ(testsupport::readAll(file), PointTableCsv(data().vecData));
    EXPECT_EQ(testsupport::readAll(file).substr(0, 3), "\xEF\xBB\xBF");
}

} // namespace
} // namespace toolstest
