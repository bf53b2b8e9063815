// The layer check on copies of the tree, each broken in one place (it must fail naming the file
// and line, and pass on the copy as it is), and its readers of include lines, CMake commands and
// the table on small texts.
#include "tests/support/Process.h"
#include "tests/support/Scratch.h"
#include "tools/layercheck/LayerTable.h"
#include "tools/layercheck/SourceScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::runProgram;

// The folders the table's rows name, and the files the check reads in them.
const char* const kTopFolders[] = {"platform", "host",  "plugin", "installer", "samples",
                                   "tools",    "tests", "bench",  "fuzz"};

// CMakeLists.txt is matched by its whole name because its extension is just .txt, and other text
// files stay out of the copy.
bool isChecked(const fs::path& file) {
    const std::string extension = file.extension().string();
    return file.filename() == "CMakeLists.txt" || extension == ".cmake" || extension == ".h" ||
           extension == ".hpp" || extension == ".cpp" || extension == ".cc" || extension == ".c";
}

// A copy of what the check reads of the source tree.
fs::path copyTree(const fs::path& to) {
    const fs::path from = KZP_SOURCE_DIR;
    fs::create_directories(to / "docs");
    // Copied by name: the layer table is in this file, but docs is not among kTopFolders and
    // isChecked refuses .md.
    fs::copy_file(from / "docs/architecture.md", to / "docs/architecture.md");
    for (const char* top : kTopFolders) {
        if (!fs::is_directory(from / top)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(from / top)) {
            if (entry.is_regular_file() && isChecked(entry.path())) {
                const fs::path target = to / fs::relative(entry.path(), from);
                fs::create_directories(target.parent_path());
                // copy_file throws when the target exists, so the copy needs an empty folder,
                // which scratchFolder provides.
                fs::copy_file(entry.path(), target);
            }
        }
    }
    return to;
}

// Puts the line into the file (made when missing): after the first line that holds after, or
// at the end when after is null; the line's number.
std::size_t addLine(const fs::path& file, const std::string& line, const char* after = nullptr) {
    std::string text = testsupport::readAll(file);
    // Without this, a line added at the end would be joined to an unfinished last line.
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
    }
    std::size_t at = text.size();
    if (after != nullptr) {
        const std::size_t found = text.find(after);
        // The place is just past the newline that ends the found line. In "a\nb\nc\n" with after
        // "b", the match is at 2 and its newline at 3, so the new line goes in at 4. Text that is
        // not found sends the line to the end.
        at = found == std::string::npos ? text.size() : text.find('\n', found) + 1;
    }
    text.insert(at, line + "\n");
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    // The newlines before the insertion point, plus one: in the example two come before 4, so the
    // new line is number 3.
    return static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n')) + 1;
}

// Runs the built checker on the tree. The output file lies beside the tree, not in it, so the tree
// holds only what was copied or added.
testsupport::Outcome check(const fs::path& tree) {
    return runProgram({LAYERCHECK, tree.string()}, tree.parent_path() / "layercheck.out");
}

// The baseline for the other cases: an unchanged copy gives exit code 0 and no output, so whatever
// they see reported comes from their own edit.
TEST(LayerCheck, ACopyOfTheTreeKeepsItsTable) {
    const fs::path tree = copyTree(testsupport::scratchFolder("tree"));
    const testsupport::Outcome outcome = check(tree);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(outcome.output, "");
}

// One edit to a fresh copy and the report it must cause. The text in what labels a failure and
// also names the scratch folder, so each case keeps its own tree for a look afterwards.
struct Break {
    const char* what;
    const char* file; // the file of the copy that gets the line
    const char* line;
    const char* expected;        // in the report after "file:line: "
    const char* after = nullptr; // the line goes after the first line holding this
};

// Covers includes, linked targets and the table itself, one broken rule at a time. A new case
// needs only a row here, but its edit must break exactly one rule, because the number of report
// lines is checked too.
TEST(LayerCheck, EachBrokenRuleIsReportedWithItsFileAndLine) {
    const Break breaks[] = {
        {"a plug-in file includes the host's core", "plugin/section/PointList.cpp",
         "#include \"host/core/db/Database.h\"", "includes \"host/core/db/Database.h\""},
        {"a plug-in core file includes the GUI view", "plugin/profile/NumberText.cpp",
         "#include \"host/api/adui.h\"", "includes \"host/api/adui.h\""},
        {"with angle brackets", "plugin/frame/Settings.cpp", "#include <host/core/ap/Document.h>",
         "includes \"host/core/ap/Document.h\""},
        {"by a path from beside the file", "plugin/datafile/SectionDataFile.cpp",
         "#  include \"../../host/core/dxf/DxfReader.h\"",
         "includes \"../../host/core/dxf/DxfReader.h\""},
        {"the platform includes the host", "platform/registry/RegKey.cpp",
         "#include \"host/core/rx/ErrorStatus.h\"", "includes \"host/core/rx/ErrorStatus.h\""},
        {"the platform includes the plug-in", "platform/codepage/Unicode.cpp",
         "#include \"plugin/frame/DocData.h\"", "includes \"plugin/frame/DocData.h\""},
        {"the Qt-free platform includes platform/xml", "platform/dialogs/UserDialogs.cpp",
         "#include \"platform/xml/XmlDom.h\"", "includes \"platform/xml/XmlDom.h\""},
        {"the host's core includes its window", "host/core/ed/Editor.cpp",
         "#include \"host/gui/GuiHost.h\"", "includes \"host/gui/GuiHost.h\""},
        {"geometry includes the database", "host/core/ge/Matrix3d.cpp",
         "#include \"host/core/db/Database.h\"", "includes \"host/core/db/Database.h\""},
        {"the API's core view passes a GUI header on", "host/api/ed.h",
         "#include \"host/gui/palette/MainFrame.h\"", "includes \"host/gui/palette/MainFrame.h\""},
        {"the installer includes the plug-in's view of the host", "installer/Vandel.cpp",
         "#include \"host/api/ap.h\"", "includes \"host/api/ap.h\""},
        {"a plug-in library links the GUI library", "plugin/frame/CMakeLists.txt",
         "target_link_libraries(plugin_frame PUBLIC cadhost_gui)",
         "plugin_frame links cadhost_gui (host/gui/)"},
        {"a plug-in library links a host layer", "plugin/section/CMakeLists.txt",
         "target_link_libraries(plugin_section PRIVATE host_db)",
         "plugin_section links host_db (host/core/db/)"},
        {"a plug-in core library links Qt", "plugin/profile/CMakeLists.txt",
         "target_link_libraries(plugin_profile PRIVATE Qt6::Widgets)",
         "plugin_profile links Qt6::Widgets"},
        {"the host's core links Qt", "host/core/db/CMakeLists.txt",
         "target_link_libraries(host_db PUBLIC Qt6::Core)", "host_db links Qt6::Core"},
        {"a plug-in core test links the GUI library", "tests/plugin/datafile/CMakeLists.txt",
         "kzp_add_test(test_x SOURCES X.cpp LIBS plugin_datafile cadhost_gui)",
         "test_x links cadhost_gui (host/gui/)"},
        {"a row that names nothing", "docs/architecture.md", "| `plugin/gone/` | — | — |",
         "the row's \"plugin/gone/\" names nothing in the tree", "| `tools/` |"},
    };
    for (const Break& b : breaks) {
        SCOPED_TRACE(b.what);
        // A new copy for each case, so that no violation carries over into the next one.
        const fs::path tree = copyTree(testsupport::scratchFolder(b.what) / "tree");
        // The row for plugin/gone/ is the one case that sets after: it has to land among the
        // table's other rows, not at the end of the document.
        const std::size_t line = addLine(tree / b.file, b.line, b.after);
        const testsupport::Outcome outcome = check(tree);
        // Exit code 1 means violations were found; a table that cannot be read gives 2, as a later
        // test shows.
        EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
        // For a line added as number 41 of plugin/section/PointList.cpp this is
        // "plugin/section/PointList.cpp:41: ". It ties the report to the added line, not just to
        // the file.
        const std::string where = std::string(b.file) + ":" + std::to_string(line) + ": ";
        EXPECT_NE(outcome.output.find(where + b.expected), std::string::npos)
            << "expected \"" << where << b.expected << "\" in:\n"
            << outcome.output;
        // Two newlines mean two lines of output, so the edit was reported once and nothing else
        // was.
        EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 2)
            << "one violation and the summary:\n"
            << outcome.output;
    }
}

// The counterpart of the broken cases: edits that resemble them but keep the rules. They all go
// into one copy and one run, and the output printed on failure tells which was refused.
TEST(LayerCheck, WhatTheTableAllowsPasses) {
    const fs::path tree = copyTree(testsupport::scratchFolder("tree"));
    addLine(tree / "plugin/section/PointList.cpp", "#include \"host/api/db.h\"");
    // This header and the next lie in none of the tree's folders, and such includes must pass.
    addLine(tree / "plugin/section/PointList.cpp", "#include <vector>");
    addLine(tree / "plugin/section/PointList.cpp", "#include \"gtest/gtest.h\"");
    // The same include is a violation in plugin/profile, so this shows that the answer depends on
    // the row that holds the file.
    addLine(tree / "plugin/palette/CDataDlg.cpp", "#include \"host/api/adui.h\"");
    // Mixes targets with a variable and a generator expression, neither of which may be reported
    // as a forbidden link.
    addLine(tree / "plugin/palette/CMakeLists.txt",
            "target_link_libraries(plugin_palette PUBLIC plugin_frame host_api_gui "
            "Qt6::Widgets ${CMAKE_DL_LIBS} $<TARGET_OBJECTS:host_gui>)");
    // The command would link the GUI library into a plug-in library, but it is commented out and
    // must be ignored.
    addLine(tree / "plugin/section/CMakeLists.txt",
            "# target_link_libraries(plugin_section PRIVATE cadhost_gui)");
    addLine(tree / "installer/Vandel.cpp", "#include \"platform/registry/Registry.h\"");
    const testsupport::Outcome outcome = check(tree);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
}

// Two kinds of damage to the table itself: a missing row is a violation found in the files it
// held, while an undefined group stops the check from using the table at all.
TEST(LayerCheck, AFileThatNoRowHoldsAndATableThatCannotBeRead) {
    const fs::path tree = copyTree(testsupport::scratchFolder("tree"));
    const fs::path table = tree / "docs/architecture.md";
    const std::string text = testsupport::readAll(table);
    const std::string testsRow = "| `tests/` | `tests/support/` | `tests/support/` `GTest::*` |\n";
    const std::string toolsRow = "| `tools/` | — | — |\n";
    // The rows are searched for word for word. If the document's wording changes, the test ends
    // here instead of passing npos to erase or replace, which would throw. Change the strings
    // above along with the document.
    ASSERT_NE(text.find(testsRow), std::string::npos);
    ASSERT_NE(text.find(toolsRow), std::string::npos);

    std::string withoutTests = text;
    withoutTests.erase(withoutTests.find(testsRow), testsRow.size());
    // The temporary stream is closed at the end of the statement, so the whole text is in the file
    // before the checker starts.
    std::ofstream(table, std::ios::binary | std::ios::trunc) << withoutTests;
    const testsupport::Outcome unheld = check(tree);
    EXPECT_EQ(unheld.exitCode, 1) << unheld.output;
    // The message carries no line number, since it concerns the file as a whole.
    EXPECT_NE(unheld.output.find("tests/CMakeLists.txt: no row of the layer table holds"),
              std::string::npos)
        << unheld.output;

    // Starts from the original text again, so the tests/ row is back and the unknown group is the
    // only fault.
    std::string unknownGroup = text;
    unknownGroup.replace(unknownGroup.find(toolsRow), toolsRow.size(),
                         "| `tools/` | `@nowhere` | — |\n");
    std::ofstream(table, std::ios::binary | std::ios::trunc) << unknownGroup;
    const testsupport::Outcome unreadable = check(tree);
    EXPECT_EQ(unreadable.exitCode, 2) << unreadable.output;
    EXPECT_NE(unreadable.output.find("the group @nowhere is not defined"), std::string::npos)
        << unreadable.output;
}

// Each line of the text is a different form, and only the second and third are includes with a
// readable path. The others are a comment, a macro, a longer directive name, a string and a
// missing closing quote.
TEST(LayerCheckReaders, IncludeLines) {
    const std::string text = "// #include \"a/commented.h\"\n"
                             "#include \"host/api/db.h\"\n"
                             "  #  include <vector>\n"
                             "#include MACRO_HEADER\n"
                             "#includes \"not/one.h\"\n"
                             "const char* s = \"#include \\\"in/a/string.h\\\"\";\n"
                             "#include \"unclosed.h\n";
    const std::vector<layercheck::Include> includes = layercheck::findIncludes(text);
    ASSERT_EQ(includes.size(), 2u);
    EXPECT_EQ(includes[0].line, 2u);
    EXPECT_EQ(includes[0].path, "host/api/db.h");
    // Skipped lines still count towards the number. Spaces around the # are accepted, and the path
    // comes without its brackets.
    EXPECT_EQ(includes[1].line, 3u);
    EXPECT_EQ(includes[1].path, "vector");
}

TEST(LayerCheckReaders, CMakeCommandsWithTheirArgumentsAndLines) {
    const std::string text =
        "# target_link_libraries(hidden cadhost_gui)\n"
        "add_library(x STATIC a.cpp) # trailing comment\n"
        "target_link_libraries(x\n"
        "  PUBLIC host_api\n"
        "  \"quoted name\" $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique> ${LIBS})\n"
        "#[[ a bracket comment\n"
        "target_link_libraries(y z) ]]\n"
        "if((A) AND B)\n"
        "endif()\n";
    const std::vector<layercheck::CMakeCommand> commands = layercheck::readCMakeCommands(text);
    // The four are add_library, target_link_libraries, if and endif. The commands inside the line
    // comment and the bracket comment must not appear.
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].name, "add_library");
    ASSERT_EQ(commands[1].name, "target_link_libraries");
    const std::vector<layercheck::CMakeArgument>& args = commands[1].arguments;
    // x, PUBLIC, host_api, the quoted name, the generator expression and the variable. Keywords
    // such as PUBLIC are kept as plain arguments.
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0].text, "x");
    EXPECT_EQ(args[0].line, 3u);
    EXPECT_EQ(args[2].text, "host_api");
    EXPECT_EQ(args[2].line, 4u);
    // The quotes are removed and the space inside does not split the argument. The generator
    // expression below also stays whole, and the variable is not expanded.
    EXPECT_EQ(args[3].text, "quoted name");
    EXPECT_EQ(args[4].text, "$<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>");
    EXPECT_EQ(args[5].text, "${LIBS}");
    EXPECT_EQ(args[5].line, 5u);
    // The inner parentheses of if((A) AND B) must not end the command early, or endif would not be
    // read as the next one.
    EXPECT_EQ(commands[2].name, "if");
    EXPECT_EQ(commands[3].name, "endif");
}

TEST(LayerCheckReaders, TheTableAndItsRows) {
    const std::string markdown = "# Title\n\n"
                                 "## Layer groups\n\n"
                                 "| group | stands for |\n|---|---|\n"
                                 "| `@core` | `host/core/` `platform/codepage/` |\n\n"
                                 "## Layer table\n\n"
                                 "| folder | includes | links |\n|---|---|---|\n"
                                 "| `host/` | `@core` | — |\n"
                                 "| `host/api/` `host/api/db.h` | `host/core/` | `cadhost_core` |\n"
                                 "| `installer/` (planned) | `platform/` | `Qt6::*` |\n"
                                 "\nText after the table.\n";
    std::string error;
    const std::optional<layercheck::LayerTable> table = layercheck::readLayerTable(markdown, error);
    ASSERT_TRUE(table) << error;
    // The heading and separator lines are not rows, and the table of groups is read separately.
    ASSERT_EQ(table->rows.size(), 3u);
    // The group @core has been replaced by the folders it stands for.
    EXPECT_EQ(table->rows[0].includes,
              (std::vector<std::string>{"host/core/", "platform/codepage/"}));
    // A dash in a cell means an empty list, not an item named by a dash.
    EXPECT_TRUE(table->rows[0].links.empty());
    EXPECT_EQ(table->rows[0].line, 13u);
    EXPECT_FALSE(table->rows[1].planned);
    EXPECT_TRUE(table->rows[2].planned);

    struct Lookup {
        const char* path;
        std::size_t row; // 3: none
    };
    // The most specific row wins: host/api/ed.h fits both host/ and host/api/ and belongs to row
    // 1, while host/gui/GuiHost.h fits only row 0. hostile/x.h shares the letters of host but not
    // the folder, so no row holds it.
    for (const Lookup& lookup :
         {Lookup{"host/gui/GuiHost.h", 0}, Lookup{"host/api/ed.h", 1}, Lookup{"host/api/db.h", 1},
          Lookup{"installer/a/b.cpp", 2}, Lookup{"hostile/x.h", 3}, Lookup{"plugin/x.h", 3}}) {
        const layercheck::Row* row = table->rowFor(lookup.path);
        // The distance from the first row is the row's index. 3 can stand for none because the
        // table has just the rows 0 to 2.
        EXPECT_EQ(row == nullptr ? 3u : static_cast<std::size_t>(row - table->rows.data()),
                  lookup.row)
            << lookup.path;
    }
    // host appears once although several entries begin with it.
    EXPECT_EQ(table->topFolders(), (std::vector<std::string>{"host", "installer"}));

    EXPECT_TRUE(layercheck::itemMatches("Qt6::*", "Qt6::Widgets"));
    EXPECT_FALSE(layercheck::itemMatches("Qt6::*", "Qt5::Widgets"));
    // A folder item ends in a slash and matches only below that folder. An item with neither slash
    // nor star, as in the next line, must match the whole name.
    EXPECT_FALSE(layercheck::itemMatches("host/core/", "host/corelike/x.h"));
    EXPECT_FALSE(layercheck::itemMatches("host_api", "host_api_gui"));

    // A heading with no table after it is refused, and so is the malformed table in the next line;
    // the result is then empty.
    EXPECT_FALSE(layercheck::readLayerTable("## Layer table\n\nno table\n", error));
    EXPECT_FALSE(layercheck::readLayerTable("## Layer table\n|a|b|\n|-|-|\n| `x/` | y |\n", error));
}

} // namespace
