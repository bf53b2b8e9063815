// The installer's test fixture.
#include "VandelFixture.h"

#include "installer/DialogBuilder.h"
#include "installer/VandelResources.h"
#include "platform/codepage/Unicode.h"
#include "platform/registry/Registry.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Scratch.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <cstdlib>

namespace installer::test {

namespace reg = platform::registry;

std::string utf8(std::u16string_view text) {
    return platform::utf16ToUtf8(text).text;
}

std::u16string utf16(std::string_view text) {
    return platform::utf8ToUtf16(text).text;
}

QString qs(std::u16string_view text) {
    // The length is passed along because a string view need not end in a zero.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Looks for the year anywhere in the display text, so "2011" finds " AutoCAD2011简体中文版", and the
// first match wins. An unknown year fails the test but still returns the first entry, since a
// reference must refer to something.
const AcadVersion& version(std::u16string_view year) {
    for (const AcadVersion& candidate : acadVersions()) {
        if (candidate.displayText.find(year) != std::u16string_view::npos) {
            return candidate;
        }
    }
    ADD_FAILURE() << "no version " << utf8(year);
    return acadVersions().front();
}

// Must run on the thread of the user interface, whose events it processes. The condition is tested
// before the clock, so one that already holds returns at once, and it gets a last look after the
// limit has passed.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count()) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep leaves processor time to worker threads and to the test's server.
        QThread::msleep(2);
    }
    return true;
}

void VandelTest::SetUp() {
    folder_ = testsupport::scratchFolder();
    registry_ = folder_ / "registry";
    // The folder must exist and the variable must be set before the first registry access, so that
    // the test works on its own hive and not on one shared with others.
    std::filesystem::create_directories(registry_);
    ::setenv("KZP_REGISTRY_DIR", registry_.c_str(), 1);
    // From here until TearDown, message boxes go to dialogs_ and are recorded, so no test stops at
    // an open box.
    installed_ = std::make_unique<platform::dialogs::InstalledUserDialogs>(dialogs_);
}

void VandelTest::TearDown() {
    // Ended before dialogs_ is destroyed, since the installation refers to it.
    installed_.reset();
    ::unsetenv("KZP_REGISTRY_DIR");
}

void VandelTest::installAcad(const AcadVersion& version) {
    // Uses the 32-bit view, the one the dialog searches. A failure here ends this function but not
    // the calling test.
    const reg::CreateResult key = reg::RegKey::create(
        reg::Hive::LocalMachine, detectionKey(version), reg::Access::Full, reg::View::Bits32);
    ASSERT_EQ(key.status, reg::Status::Success) << utf8(key.message);
}

std::unique_ptr<CVandelDlg> VandelTest::makeDialog(std::u16string programFile,
                                                   std::optional<std::string> pageAddress,
                                                   std::chrono::milliseconds timeout) {
    VandelSettings settings;
    settings.programFile = std::move(programFile);
    // value_or evaluates its argument in any case, so a refused port is asked for even when an
    // address is given.
    settings.productPage = utf16(pageAddress.value_or(
        "http://127.0.0.1:" + std::to_string(testsupport::LoopbackHttpServer::refusedPort()) +
        "/kzp.html"));
    settings.pageTimeout = timeout;
    return std::make_unique<CVandelDlg>(std::move(settings));
}

QComboBox& VandelTest::versions(CVandelDlg& dialog) {
    auto* combo = qobject_cast<QComboBox*>(findControl(dialog, IDC_VERSIONS));
    EXPECT_NE(combo, nullptr);
    return *combo;
}

QPushButton& VandelTest::button(CVandelDlg& dialog, int id) {
    auto* found = qobject_cast<QPushButton*>(findControl(dialog, id));
    EXPECT_NE(found, nullptr) << id;
    return *found;
}

std::vector<std::u16string> VandelTest::items(CVandelDlg& dialog) {
    std::vector<std::u16string> texts;
    QComboBox& combo = versions(dialog);
    for (int i = 0; i < combo.count(); ++i) {
        texts.push_back(combo.itemText(i).toStdU16String());
    }
    return texts;
}

std::vector<std::string> VandelTest::takeMessages() {
    std::vector<std::string> texts;
    const auto& messages = dialogs_.messages();
    // messagesSeen_ keeps its value between calls: after two messages have been taken, the next
    // call starts at index 2. The recorder itself is never emptied.
    for (; messagesSeen_ < messages.size(); ++messagesSeen_) {
        const auto& message = messages[messagesSeen_];
        // The caption is checked here for every message taken, so the tests compare just icon and
        // text.
        EXPECT_EQ(message.caption, u"CAD安装设置");
        texts.push_back(utf8(platform::dialogs::iconName(message.icon)) + ": " +
                        utf8(message.text));
    }
    return texts;
}

} // namespace installer::test
