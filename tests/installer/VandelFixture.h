// The installer's test fixture: a registry folder of the test's own, the message boxes recorded,
// AutoCAD versions "installed" by their detection keys, and the dialog with its controls.
#pragma once

#include "installer/AcadVersions.h"
#include "installer/CVandelDlg.h"
#include "platform/dialogs/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;

namespace installer::test {

std::string utf8(std::u16string_view text);
std::u16string utf16(std::string_view utf8);
QString qs(std::u16string_view text);

// The version of the table with that year ("2011").
const AcadVersion& version(std::u16string_view year);

// Processes events until `done` holds or the time is up; whether it holds.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

class VandelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the version's detection key, as an installed AutoCAD has it.
    static void installAcad(const AcadVersion& version);
    // A dialog whose program file is programFile and whose product page is at pageAddress
    // (a refused connection on the loopback address unless given).
    std::unique_ptr<CVandelDlg>
    makeDialog(std::u16string programFile, std::optional<std::string> pageAddress = {},
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

    static QComboBox& versions(CVandelDlg& dialog);
    static QPushButton& button(CVandelDlg& dialog, int id);
    static std::vector<std::u16string> items(CVandelDlg& dialog);

    // The messages shown since the last call, as "icon: text".
    std::vector<std::string> takeMessages();

    std::filesystem::path folder_;   // the test's own scratch folder
    std::filesystem::path registry_; // its registry folder
    platform::dialogs::RecordingDialogs dialogs_;

private:
    std::unique_ptr<platform::dialogs::InstalledUserDialogs> installed_;
    std::size_t messagesSeen_ = 0;
};

} // namespace installer::test
