// The script source: one answer per line, Enter, the cancel word, palette commands handed to
// their handler (which may prompt and be answered by the lines after it), and the end.
#include "host/core/ed/ScriptSource.h"

#include "EdFixture.h"

namespace {

using edtest::EdTest;

TEST(ScriptSourceTest, EachLineIsOneAnswer) {
    ed::ScriptSource script(u"100,200\r\n\n*cancel*\n选择\n  spaced  \n");
    const ed::InputRequest request;
    EXPECT_EQ(std::get<ed::TextTyped>(script.next(request)).text, u"100,200");
    EXPECT_TRUE(std::holds_alternative<ed::EnterPressed>(script.next(request)));
    EXPECT_TRUE(std::holds_alternative<ed::Cancelled>(script.next(request)));
    EXPECT_EQ(std::get<ed::TextTyped>(script.next(request)).text, u"选择");
    EXPECT_EQ(std::get<ed::TextTyped>(script.next(request)).text, u"  spaced  ");
    EXPECT_EQ(script.lineNumber(), 5u);
    EXPECT_TRUE(script.atEnd());
    EXPECT_TRUE(std::holds_alternative<ed::Cancelled>(script.next(request))) << "the end cancels";
}

TEST(ScriptSourceTest, UiLinesGoToTheirHandlerOrAreSkipped) {
    ed::ScriptSource script(u"-UI click 110\n-uI\n-UIX\n1,2\n");
    std::vector<std::u16string> commands;
    script.setUiHandler([&](std::u16string_view line) { commands.emplace_back(line); });
    EXPECT_EQ(script.nextLine(), std::optional<std::u16string>(u"-UIX")) << "not a -UI command";
    EXPECT_EQ(commands, (std::vector<std::u16string>{u"-UI click 110", u"-uI"}));

    ed::ScriptSource unhandled(u"-UI click 110\n1,2\n");
    EXPECT_EQ(unhandled.nextLine(), std::optional<std::u16string>(u"1,2"));
    EXPECT_EQ(unhandled.skippedUiLines(), 1u);
}

class ScriptedEditorTest : public EdTest {};

// A palette button that prompts: its handler runs while the script is being read, and the
// prompt takes the line after the command.
TEST_F(ScriptedEditorTest, APaletteCommandsPromptIsAnsweredByTheFollowingLines) {
    ed::ScriptSource script(u"-UI click 113\n3,4,5\n-UI click 113\n*CANCEL*\n");
    editor.setInputSource(&script);
    std::vector<int> results;
    std::vector<AcGePoint3d> points;
    script.setUiHandler([&](std::u16string_view) {
        AcGePoint3d point;
        results.push_back(acedGetPoint(nullptr, u"选择起点:\n", point));
        points.push_back(point);
    });
    EXPECT_EQ(script.nextLine(), std::nullopt);
    EXPECT_EQ(results, (std::vector<int>{RTNORM, RTCAN}));
    EXPECT_EQ(points[0], AcGePoint3d(3, 4, 5));
    EXPECT_EQ(commandLine.text(), u"选择起点:\n选择起点:\n");
    editor.setInputSource(&source);
}

} // namespace
