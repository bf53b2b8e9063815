// The user dialogs: filter texts, default extensions, the scripted answers and installation.
#include "platform/codepage/Unicode.h"
#include "platform/dialogs/FileFilter.h"
#include "platform/dialogs/RecordingDialogs.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/dialogs/UserDialogs.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

namespace platform::dialogs {
namespace {

// Converts text for the narrow streams of the test messages; the count of replacements is dropped,
// so this is for display and comparison, not for checking a conversion.
std::string utf8(std::u16string_view text) {
    return utf16ToUtf8(text).text;
}

struct FilterCase {
    const char* name;
    std::u16string filter;
    std::vector<FilterEntry> expected;
};

// The pairs end at the first empty description, so "A|*.a||B|*.b||" gives just the entry A. A
// description whose patterns are empty gives no entry at all.
TEST(FileFilterTest, ParsesDescriptionPatternPairs) {
    const FilterCase cases[] = {
        {"data file", u"Data File(*.txt)|*.txt||", {{u"Data File(*.txt)", u"*.txt"}}},
        {"two entries",
         u"Text(*.txt)|*.txt|All(*.*)|*.*||",
         {{u"Text(*.txt)", u"*.txt"}, {u"All(*.*)", u"*.*"}}},
        {"without the closing bars", u"Text|*.txt", {{u"Text", u"*.txt"}}},
        {"several patterns", u"Drawings|*.dxf;*.dwg||", {{u"Drawings", u"*.dxf;*.dwg"}}},
        {"description without patterns", u"Text||", {}},
        {"empty", u"", {}},
        {"stops at the empty description", u"A|*.a||B|*.b||", {{u"A", u"*.a"}}},
    };
    for (const auto& c : cases) {
        const auto entries = parseFileFilter(c.filter);
        // The sizes must agree before the loop below indexes expected by the positions of entries;
        // a mismatch ends the test, and later cases do not run.
        ASSERT_EQ(entries.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].description, c.expected[i].description) << c.name;
            EXPECT_EQ(entries[i].patterns, c.expected[i].patterns) << c.name;
        }
    }
}

// The three spellings of an extension, "*.txt", ".txt" and "txt", give the same result. Only a dot
// in the last path component counts as an extension, so "my.dir/points" still gets one, while a
// path that ends in a slash has no name to extend.
TEST(FileFilterTest, AppendsTheDefaultExtensionToANameWithoutOne) {
    struct Case {
        const char* name;
        std::u16string path, extension, expected;
    } const cases[] = {
        {"star form", u"points", u"*.txt", u"points.txt"},
        {"dot form", u"points", u".txt", u"points.txt"},
        {"bare form", u"points", u"txt", u"points.txt"},
        {"has an extension", u"points.dat", u"*.txt", u"points.dat"},
        {"dot in a folder only", u"my.dir/points", u"*.txt", u"my.dir/points.txt"},
        {"no extension given", u"points", u"", u"points"},
        {"a folder", u"out/", u"*.txt", u"out/"},
        {"chinese name", u"剖面数据", u"*.txt", u"剖面数据.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8(withDefaultExtension(c.path, c.extension)), utf8(c.expected)) << c.name;
    }
}

// A script channel over a list of lines, capturing what is printed.
class ScriptedDialogsTest : public ::testing::Test {
protected:
    // The two callbacks reach lines and printed through this, and both members are declared after
    // dialogs: they are built later and destroyed earlier. The callbacks may therefore run only
    // while the whole fixture is alive, not from the constructor or destructor of dialogs.
    ScriptedDialogs dialogs{ScriptChannel{[this]() -> std::optional<std::u16string> {
                                              if (lines.empty()) {
                                                  // No value means the script has ended. An empty line
                                                  // is a different thing: it is taken from the list
                                                  // and answers the question.
                                                  return std::nullopt;
                                              }
                                              auto line = lines.front();
                                              lines.pop_front();
                                              return line;
                                          },
                                          [this](std::u16string_view text) {
                                              // Output piles up over several dialogs, so a test
                                              // that looks for the absence of a text must clear
                                              // printed first.
                                              printed += text;
                                          }},
                            u"*CANCEL*"};
    std::deque<std::u16string> lines;
    std::u16string printed;

    // The request is filled by position, so a change in the order of its fields must be followed
    // here. The sixth value depends on the kind: true for Save, false for Open.
    static FileDialogRequest dataFile(FileDialogKind kind) {
        return {kind, u"Data File(*.txt)|*.txt||",  u"*.txt", u"*.txt",
                true, kind == FileDialogKind::Save, {}};
    }
};

TEST_F(ScriptedDialogsTest, AnswersFileDialogsFromTheScript) {
    struct Case {
        const char* name;
        std::u16string line;
        std::optional<std::u16string> expected;
    } const cases[] = {
        {"a file name", u"section.txt", u"section.txt"},
        {"default extension", u"section", u"section.txt"},
        {"cancel word", u"*CANCEL*", std::nullopt},
        {"cancel word in lower case", u"*cancel*", std::nullopt},
        {"empty line", u"", std::nullopt},
    };
    for (const auto& c : cases) {
        // The second line is a marker: if one line is left afterwards, the dialog took exactly
        // one, also when it was cancelled.
        lines = {c.line, u"next"};
        printed.clear();
        EXPECT_EQ(dialogs.askFileName(dataFile(FileDialogKind::Open)), c.expected) << c.name;
        EXPECT_EQ(lines.size(), 1u) << c.name << ": exactly one line is taken";
        EXPECT_NE(printed.find(u"Open file (Data File(*.txt)) <*.txt>: "), std::u16string::npos)
            << c.name << ": " << utf8(printed);
    }
    // Cancel words and empty lines are answers too; only a question put after the end of the
    // script counts as unanswered.
    EXPECT_EQ(dialogs.unanswered(), 0u);
}

// The fixture starts with no lines, so the first read already meets the end of the script.
TEST_F(ScriptedDialogsTest, TheEndOfTheScriptCancelsAndIsCounted) {
    EXPECT_EQ(dialogs.askFileName(dataFile(FileDialogKind::Save)), std::nullopt);
    EXPECT_EQ(dialogs.unanswered(), 1u);
    EXPECT_NE(printed.find(u"Save file"), std::u16string::npos) << utf8(printed);
}

TEST_F(ScriptedDialogsTest, SavingOverAnExistingFileAsksAndAnswersYes) {
    const std::filesystem::path folder = testsupport::scratchFolder();
    const auto existing = folder / "existing.txt";
    // The stream is a temporary, closed at the end of this statement, so the file is on disk
    // before the dialog looks for it.
    std::ofstream(existing) << "KZP3.0\n";
    const std::u16string path = utf8ToUtf16(existing.string()).text;

    // The script holds the path and nothing else, so the Yes to the replace question comes from
    // the dialogs themselves and takes no line.
    lines = {path};
    EXPECT_EQ(dialogs.askFileName(dataFile(FileDialogKind::Save)), path);
    EXPECT_NE(printed.find(u"already exists. Replace it? <Yes>"), std::u16string::npos);

    printed.clear();
    lines = {path};
    EXPECT_EQ(dialogs.askFileName(dataFile(FileDialogKind::Open)), path);
    EXPECT_EQ(printed.find(u"already exists"), std::u16string::npos) << "opening never asks";

    printed.clear();
    lines = {utf8ToUtf16((folder / "new.txt").string()).text};
    dialogs.askFileName(dataFile(FileDialogKind::Save));
    EXPECT_EQ(printed.find(u"already exists"), std::u16string::npos) << "a new file";
}

TEST_F(ScriptedDialogsTest, MessageBoxesArePrintedAndTakeNoLine) {
    // This line must still be there after the message box.
    lines = {u"untouched"};
    dialogs.showMessage({u"保存文件失败", u"CAD安装设置", MessageIcon::Error});
    EXPECT_EQ(utf8(printed), "\n[Error] CAD安装设置: 保存文件失败 <OK>\n");
    EXPECT_EQ(lines.size(), 1u);
}

// Installations nest: the innermost one answers, and when its scope ends the one before it takes
// over again.
TEST(UserDialogsTest, TheInstalledImplementationAnswersUntilItsScopeEnds) {
    RecordingDialogs outer;
    RecordingDialogs inner;
    {
        InstalledUserDialogs installOuter(outer);
        // The answer is prepared on outer before inner is installed, and must wait there untouched
        // while inner cancels its own file dialog.
        outer.answerFileDialog(u"a.txt");
        {
            InstalledUserDialogs installInner(inner);
            messageBox(u"安装成功", u"CAD安装设置", MessageIcon::Exclamation);
            EXPECT_EQ(fileDialog({}), std::nullopt) << "no prepared answer: cancel";
        }
        EXPECT_EQ(
            fileDialog({FileDialogKind::Save, u"F|*.txt||", u"*.txt", u"*.txt", true, true, {}}),
            u"a.txt");
    }
    // The recorders outlive their installations, so what each received can be checked here: inner
    // the message and one file request, outer one file request and no message.
    ASSERT_EQ(inner.messages().size(), 1u);
    EXPECT_EQ(inner.messages()[0].text, u"安装成功");
    EXPECT_EQ(inner.messages()[0].caption, u"CAD安装设置");
    EXPECT_EQ(inner.messages()[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(inner.fileRequests().size(), 1u);
    EXPECT_TRUE(outer.messages().empty());
    ASSERT_EQ(outer.fileRequests().size(), 1u);
    EXPECT_EQ(outer.fileRequests()[0].kind, FileDialogKind::Save);
    EXPECT_TRUE(outer.fileRequests()[0].overwritePrompt);

    EXPECT_EQ(fileDialog({}), std::nullopt) << "the unattended implementation cancels";
}

} // namespace
} // namespace platform::dialogs
