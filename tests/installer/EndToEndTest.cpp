// The installer as a program and on the road to the host: without the right to change the
// machine-wide hive, or when that hive does not read, it refuses before writing anything; with
// it, a registration for AutoCAD 2012 makes cadhost (release R18.2) load the plug-in at
// start-up, so that its command runs, until it is uninstalled.
#include "VandelFixture.h"
#include "tests/support/Process.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace installer::test {
namespace {

namespace fs = std::filesystem;
using testsupport::Outcome;
using testsupport::runProgram;

const fs::path kVandel = VANDEL;
const fs::path kCadhost = CADHOST;
const fs::path kPlugin = PLUGIN;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class EndToEndTest : public VandelTest {
protected:
    void SetUp() override {
        VandelTest::SetUp();
        ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        VandelTest::TearDown();
    }
    Outcome cadhost(const std::string& script) {
        std::ofstream(folder_ / "script.scr") << script;
        return runProgram({kCadhost.string(), "--script", (folder_ / "script.scr").string(),
                           "--release", "R18.2", "--product", "ACAD-A001:804"},
                          folder_ / "cadhost.txt");
    }
};

TEST_F(EndToEndTest, WithoutTheRightToChangeTheMachineHiveTheProgramRefusesAtStart) {
    // The registry folder belongs to root; as root the program runs as "nobody", otherwise the
    // folder is made read-only for its owner.
    std::vector<std::string> command = {kVandel.string()};
    if (::geteuid() == 0) {
        command.insert(command.begin(),
                       {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    } else {
        fs::permissions(registry_, fs::perms(0555));
    }
    const Outcome run = runProgram(command, folder_ / "vandel.txt");
    fs::permissions(registry_, fs::perms(0755));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(contains(run.output, "CAD安装设置 [Error] Vandel 需要管理员权限")) << run.output;
    EXPECT_TRUE(contains(run.output, registry_.string())) << run.output;
    EXPECT_TRUE(fs::is_empty(registry_)) << "nothing written";
}

TEST_F(EndToEndTest, AMachineHiveThatDoesNotReadRefusesAtStart) {
    const fs::path hive = registry_ / "HKEY_LOCAL_MACHINE.reg";
    std::ofstream(hive) << "not a registry file\n";
    const Outcome run = runProgram({kVandel.string()}, folder_ / "vandel.txt");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(contains(run.output, "CAD安装设置 [Error] 无法读取注册表 HKEY_LOCAL_MACHINE"))
        << run.output;
    EXPECT_TRUE(contains(run.output, hive.string() + "\", line 1")) << run.output;
    EXPECT_EQ(testsupport::readAll(hive), "not a registry file\n");
}

TEST_F(EndToEndTest, TheHostLoadsThePluginAtStartUpUntilItIsUninstalled) {
    // The host made its applications key when it ran: AutoCAD 2012 counts as installed.
    const Outcome first = cadhost("NEW\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;

    const fs::path shipped = folder_ / "kzp";
    fs::create_directories(shipped);
    fs::copy_file(kPlugin, shipped / "vexa1030.arx");
    fs::permissions(shipped / "vexa1030.arx", fs::perms(0755));
    const auto dialog = makeDialog(utf16((shipped / "vandel").string()));
    ASSERT_EQ(items(*dialog), std::vector<std::u16string>{u" AutoCAD2012简体中文版"});
    dialog->OnInstall();
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"Exclamation: 安装成功"});

    const Outcome loaded = cadhost("vexa\n");
    EXPECT_EQ(loaded.exitCode, 0) << loaded.output;
    EXPECT_TRUE(
        contains(loaded.output, "Module \"" + (shipped / "vexa1030.arx").string() + "\" loaded."))
        << loaded.output;
    EXPECT_FALSE(contains(loaded.output, "Unknown command")) << loaded.output;

    dialog->OnUninstall();
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"Exclamation: 卸载成功"});
    const Outcome gone = cadhost("vexa\n");
    EXPECT_NE(gone.exitCode, 0) << gone.output;
    EXPECT_FALSE(contains(gone.output, "vexa1030.arx")) << gone.output;
    EXPECT_TRUE(contains(gone.output, "Unknown command \"vexa\".")) << gone.output;
}

} // namespace
} // namespace installer::test
