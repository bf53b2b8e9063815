// The data file tests' fixture: a host with documents, the plug-in's store attached to them,
// recorded user dialogs, a scratch folder, and a comma-decimal locale for the cases that must
// not depend on the locale.
#pragma once

#include "host/api/ap.h"
#include "platform/dialogs/RecordingDialogs.h"
#include "plugin/frame/DocData.h"
#include "tests/support/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace datatest {

// Everything an import may change, and the rest of the record that it must not, as text (so
// that a difference shows which field).
std::string snapshot(const CDocData& data);

std::string utf8(std::u16string_view text);
std::u16string utf16(std::string_view text);

using testsupport::CommaDecimalLocale;

class DataFileTest : public ::testing::Test {
protected:
    DataFileTest();

    // A fresh folder of this test below the scratch folder.
    const std::filesystem::path& folder() const { return folder_; }
    std::string readBytes(const std::filesystem::path& path);
    void writeBytes(const std::filesystem::path& path, std::string_view bytes);
    // The messages shown so far, as UTF-8.
    std::vector<std::string> messages() const;

    AcApDocManager documents;
    platform::dialogs::RecordingDialogs dialogs;

private:
    platform::dialogs::InstalledUserDialogs installed_{dialogs};
    std::filesystem::path folder_;
};

} // namespace datatest
