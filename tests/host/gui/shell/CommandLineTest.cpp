// The command line: typed commands, their prompts and answers, Escape, recall, unknown
// commands, transparent commands inside a waiting prompt, and the history of what was printed.
#include "ShellFixture.h"
#include "host/gui/DrawingWidget.h"

#include <QLineEdit>
#include <QTest>

namespace gui::test {
namespace {

class CommandLineTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        addAskPoint();
        addCommand(u"ASKWORD", ACRX_CMD_MODAL, [this] {
            // The keywords hold only for the next input call, so they are set again each time the
            // command runs, directly before the question.
            acedInitGet(0, u"Left Right");
            // Clears the answer of an earlier run, which a later check could otherwise take for
            // the new one.
            textAnswer_ = {};
            textAnswer_.status = acedGetKword(u"\nSide [Left/Right]: ", textAnswer_.text);
        });
        addCommand(u"ASKLINE", ACRX_CMD_MODAL, [this] {
            textAnswer_ = {};
            // The 1 lets the answer contain blanks, so only Enter ends it. ASKNAME passes 0, and
            // there Space ends the answer as well.
            textAnswer_.status = acedGetString(1, u"\nTitle: ", textAnswer_.text);
        });
        addCommand(u"ASKNAME", ACRX_CMD_MODAL, [this] {
            textAnswer_ = {};
            textAnswer_.status = acedGetString(0, u"\nName: ", textAnswer_.text);
        });
        // Does the same as TELLMODAL except for the flag and the text, so a different outcome
        // inside a prompt is due to the flag.
        addCommand(u"TELL", ACRX_CMD_TRANSPARENT, [this] {
            ++told_;
            acutPrintf(u"\nTold while waiting.\n");
        });
        addCommand(u"TELLMODAL", ACRX_CMD_MODAL, [this] {
            ++told_;
            acutPrintf(u"\nTold modally.\n");
        });
    }

    QStringList historyLines() const { return gui_.commandLine().history().split(u'\n'); }
    // The history's last lines, as many as expected has.
    QStringList lastLines(const QStringList& expected) const {
        const QStringList lines = historyLines();
        return lines.mid(std::max<qsizetype>(0, lines.size() - expected.size()));
    }

    TextAnswer textAnswer_;
    int told_ = 0;
};

TEST_F(CommandLineTest, ATypedNameRunsItsCommandWhosePromptIsShown) {
    // Keys typed while the drawing view has the focus go to the command line.
    const struct {
        const char* where;
        std::function<QWidget*()> target;
    } cases[] = {
        {"the command line",
         [this] {
             return &commandLine().input();
         }},
        {"the drawing view",
         [this] {
             return &gui_.view();
         }},
    };
    for (const auto& c : cases) {
        QString shown;
        // The answer has to be prepared before the command is entered: the Return below comes back
        // only after the command has finished, prompt included.
        whenPrompted({{QStringLiteral("Where: "), [&] {
                           // Read while the command waits, because the prompt is "Command:" again
                           // by the time the checks run.
                           shown = commandLine().prompt();
                           type(QStringLiteral("3,4"));
                       }}});
        QTest::keyClicks(c.target(), QStringLiteral("askpoint"));
        QTest::keyClick(c.target(), Qt::Key_Return);
        EXPECT_EQ(utf8(shown), "Where: ") << c.where;
        EXPECT_EQ(pointAnswer_.status, RTNORM) << c.where;
        // Two coordinates are enough; z becomes 0.
        EXPECT_EQ(pointAnswer_.point, AcGePoint3d(3, 4, 0)) << c.where;
        EXPECT_EQ(utf8(commandLine().prompt()), "Command:") << c.where;
        EXPECT_TRUE(commandLine().input().text().isEmpty()) << c.where;
        const QStringList expected = {"Command: askpoint", "", "Where: 3,4"};
        EXPECT_EQ(lastLines(expected), expected) << c.where;
    }
}

TEST_F(CommandLineTest, EnterAndSpaceEndAnAnswerButSpaceStaysInsideAStringWithBlanks) {
    // An empty answer gives RTNONE for a point but RTNORM with an empty string for ASKLINE. A
    // keyword may be shortened: "r" is answered as "Right", in full and in its declared case.
    const struct {
        const char* command;
        QString typed;
        Qt::Key end;
        int status;
        std::u16string text; // the keyword or string answered
    } cases[] = {
        {"ASKPOINT", "3,4", Qt::Key_Return, RTNORM, {}},
        {"ASKPOINT", "3,4", Qt::Key_Space, RTNORM, {}},
        {"ASKPOINT", "", Qt::Key_Return, RTNONE, {}},
        {"ASKPOINT", "", Qt::Key_Space, RTNONE, {}},
        {"ASKWORD", "r", Qt::Key_Return, RTNORM, u"Right"},
        {"ASKWORD", "l", Qt::Key_Space, RTNORM, u"Left"},
        {"ASKLINE", "two words", Qt::Key_Return, RTNORM, u"two words"},
        {"ASKLINE", "", Qt::Key_Return, RTNORM, u""},
        {"ASKNAME", "one", Qt::Key_Space, RTNORM, u"one"},
        {"ASKNAME", "one", Qt::Key_Return, RTNORM, u"one"},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.command) + " \"" + utf8(c.typed) + "\" + " +
                                  (c.end == Qt::Key_Space ? "Space" : "Enter");
        // The command's name itself ends with Space as with Enter.
        whenPrompted({{QStringLiteral(": "), [&] {
                           type(c.typed, c.end);
                       }}});
        type(QString::fromLatin1(c.command), Qt::Key_Space);
        // Compared as a std::string, because comparing two char pointers would compare addresses
        // and not the text.
        if (c.command == std::string("ASKPOINT")) {
            EXPECT_EQ(pointAnswer_.status, c.status) << label;
            // Without RTNORM no point was entered, so there is none to compare.
            if (c.status == RTNORM) {
                EXPECT_EQ(pointAnswer_.point, AcGePoint3d(3, 4, 0)) << label;
            }
        } else {
            EXPECT_EQ(textAnswer_.status, c.status) << label;
            // Both sides are converted so that a failure prints readable text.
            EXPECT_EQ(utf8(textAnswer_.text), utf8(c.text)) << label;
        }
        EXPECT_FALSE(gui_.input().isWaiting()) << label;
        EXPECT_TRUE(commandLine().input().text().isEmpty()) << label;
    }
}

TEST_F(CommandLineTest, EscapeCancelsTheWaitingPromptAndDropsWhatWasTyped) {
    for (const char* command : {"ASKPOINT", "ASKWORD", "ASKLINE"}) {
        QString typedBeforeEscape;
        whenPrompted({{QStringLiteral(": "), [&] {
                           // This key does not end the answer, so "12" is still in the input line
                           // when Escape comes. The check for "12" below makes sure of that.
                           type(QStringLiteral("12"), Qt::Key_unknown);
                           typedBeforeEscape = commandLine().input().text();
                           pressKey(Qt::Key_Escape);
                       }}});
        type(QString::fromLatin1(command));
        // ASKPOINT keeps its result in pointAnswer_, the other two commands in textAnswer_.
        const int status =
            command == std::string("ASKPOINT") ? pointAnswer_.status : textAnswer_.status;
        EXPECT_EQ(status, RTCAN) << command;
        EXPECT_EQ(utf8(typedBeforeEscape), "12") << command;
        EXPECT_TRUE(commandLine().input().text().isEmpty()) << command;
        EXPECT_TRUE(historyLines().last().endsWith(QStringLiteral("*Cancel*")))
            << command << ": " << utf8(commandLine().history());
        EXPECT_EQ(utf8(commandLine().prompt()), "Command:") << command;
    }
}

TEST_F(CommandLineTest, UpAndDownWalkThroughWhatWasEnteredAndARecalledLineRuns) {
    // Leaves three entries to recall, oldest first: ASKPOINT, 3,4 and NOSUCH. Answers to prompts
    // and unknown commands are remembered like commands.
    whenPrompted({{QStringLiteral("Where: "), [&] {
                       type(QStringLiteral("3,4"));
                   }}});
    type(QStringLiteral("ASKPOINT"));
    type(QStringLiteral("NOSUCH"));
    QLineEdit& input = commandLine().input();
    // Up stops at the oldest entry, so the fourth press still shows ASKPOINT. Down past the newest
    // gives an empty line and stays there, and the next Up starts again from NOSUCH. The walk ends
    // on ASKPOINT, which the Return below runs.
    const struct {
        Qt::Key key;
        const char* shown;
    } walk[] = {
        {Qt::Key_Up, "NOSUCH"},   {Qt::Key_Up, "3,4"},      {Qt::Key_Up, "ASKPOINT"},
        {Qt::Key_Up, "ASKPOINT"}, {Qt::Key_Down, "3,4"},    {Qt::Key_Down, "NOSUCH"},
        {Qt::Key_Down, ""},       {Qt::Key_Down, ""},       {Qt::Key_Up, "NOSUCH"},
        {Qt::Key_Up, "3,4"},      {Qt::Key_Up, "ASKPOINT"},
    };
    for (std::size_t i = 0; i < std::size(walk); ++i) {
        pressKey(walk[i].key);
        EXPECT_EQ(utf8(input.text()), walk[i].shown) << "key " << i;
    }
    // Prepared before Return, as the recalled command asks for its point at once.
    whenPrompted({{QStringLiteral("Where: "), [&] {
                       type(QStringLiteral("7,8"));
                   }}});
    pressKey(Qt::Key_Return);
    EXPECT_EQ(pointAnswer_.status, RTNORM);
    EXPECT_EQ(pointAnswer_.point, AcGePoint3d(7, 8, 0));
}

TEST_F(CommandLineTest, AnUnknownCommandIsReported) {
    type(QStringLiteral("NOSUCH"));
    const QStringList expected = {"Command: NOSUCH", "Unknown command \"NOSUCH\"."};
    // The name is reported as it was typed, and the command line is ready for the next command.
    EXPECT_EQ(lastLines(expected), expected);
    EXPECT_EQ(utf8(commandLine().prompt()), "Command:");
    // An empty line at the command prompt does nothing.
    const qsizetype lines = historyLines().size();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(historyLines().size(), lines);
}

TEST_F(CommandLineTest, ATransparentCommandRunsInsideAWaitingPromptWhichThenContinues) {
    addLine({0, 0, 0}, {100, 50, 0});
    showWindow(500, 500, 10, 10);
    QString resumed;
    // The steps are used in this order. "Where: " stands there three times because the prompt
    // comes back after 'ZOOM and again after 'TELL, before the point is finally given.
    whenPrompted({
        {QStringLiteral("Where: "),
         [&] {
             // The apostrophe makes the text a command to run inside the prompt instead of an
             // answer to it.
             type(QStringLiteral("'ZOOM"), Qt::Key_Space);
         }},
        {QStringLiteral("Enter an option [Extents/Window]: "),
         [&] {
             type(QStringLiteral("E"), Qt::Key_Space);
         }},
        {QStringLiteral("Where: "),
         [&] {
             // Kept to show that the interrupted prompt is displayed again in full after ZOOM has
             // asked its own question.
             resumed = commandLine().prompt();
             type(QStringLiteral("'TELL"));
         }},
        {QStringLiteral("Where: "),
         [&] {
             type(QStringLiteral("5,6"));
         }},
    });
    type(QStringLiteral("ASKPOINT"));
    EXPECT_EQ(pointAnswer_.status, RTNORM);
    EXPECT_EQ(pointAnswer_.point, AcGePoint3d(5, 6, 0));
    EXPECT_EQ(told_, 1);
    EXPECT_EQ(utf8(resumed), "Where: ");
    // Zooming to the extents centres the view on the only line: (0 + 100) / 2 = 50 and (0 + 50) /
    // 2 = 25. ZOOM therefore really ran while ASKPOINT was waiting.
    const AcGePoint3d centre = viewCentre();
    EXPECT_NEAR(centre.x, 50, 1e-6);
    EXPECT_NEAR(centre.y, 25, 1e-6);
    const QString history = commandLine().history();
    EXPECT_TRUE(history.contains(QStringLiteral("Where: 'ZOOM\n"))) << utf8(history);
    EXPECT_TRUE(history.contains(QStringLiteral("Where: 'TELL\n"))) << utf8(history);
    EXPECT_TRUE(history.contains(QStringLiteral("Told while waiting.\n"))) << utf8(history);
    EXPECT_TRUE(history.endsWith(QStringLiteral("Where: 5,6"))) << utf8(history);
    EXPECT_FALSE(history.contains(QStringLiteral("Unknown command")));
}

TEST_F(CommandLineTest, ACommandThatIsNotTransparentIsRefusedInsideAWaitingPrompt) {
    // Two steps for one prompt: the refused command does not end ASKPOINT, which asks again and
    // then takes the point.
    whenPrompted({
        {QStringLiteral("Where: "),
         [&] {
             type(QStringLiteral("'TELLMODAL"));
         }},
        {QStringLiteral("Where: "),
         [&] {
             type(QStringLiteral("1,2"));
         }},
    });
    type(QStringLiteral("ASKPOINT"));
    // The refusal comes before the command's code runs, so nothing was counted or printed by it.
    EXPECT_EQ(told_, 0);
    EXPECT_EQ(pointAnswer_.status, RTNORM);
    EXPECT_EQ(pointAnswer_.point, AcGePoint3d(1, 2, 0));
    const QString history = commandLine().history();
    EXPECT_TRUE(history.contains(QStringLiteral("The command \"TELLMODAL\" cannot run now.\n")))
        << utf8(history);
    // Typed without the apostrophe the name is only an answer, which a point prompt rejects.
    whenPrompted({
        {QStringLiteral("Where: "),
         [&] {
             type(QStringLiteral("TELLMODAL"));
         }},
        {QStringLiteral("Where: "),
         [&] {
             // The rejected answer leaves the prompt waiting, so it takes Escape to end the
             // command, which then reports RTCAN.
             pressKey(Qt::Key_Escape);
         }},
    });
    type(QStringLiteral("ASKPOINT"));
    EXPECT_EQ(told_, 0);
    EXPECT_EQ(pointAnswer_.status, RTCAN);
}

TEST_F(CommandLineTest, TheHistoryShowsWhatWasPrintedLineByLine) {
    addCommand(u"REPORT", ACRX_CMD_MODAL, [] {
        // The second call goes on in the line this one left open, and the last text ends without a
        // newline. A history that treated each call as a line of its own would get both wrong.
        acutPrintf(u"\nFirst line.\nSecond line.");
        acutPrintf(u" Still the second.\n");
        acutPrintf(u"\nLast words");
    });
    type(QStringLiteral("REPORT"));
    type(QStringLiteral("NOSUCH"));
    // The echo of the command already ends its line, so the leading newline of "\nFirst line."
    // leaves an empty one, as does that of "\nLast words" after a finished line. The unfinished
    // "Last words" is closed before the next command is echoed.
    const QStringList expected = {"Command: REPORT",
                                  "",
                                  "First line.",
                                  "Second line. Still the second.",
                                  "",
                                  "Last words",
                                  "Command: NOSUCH",
                                  "Unknown command \"NOSUCH\"."};
    EXPECT_EQ(lastLines(expected), expected);
    EXPECT_EQ(utf8(commandLine().prompt()), "Command:");
    // What the editor printed is what the other sink saw.
    EXPECT_NE(printed_.text().find(u"Second line. Still the second.\n"), std::u16string::npos);
}

TEST_F(CommandLineTest, TheHistoryKeepsItsLastLines) {
    addCommand(u"FLOOD", ACRX_CMD_MODAL, [] {
        // Prints 500 lines more than the history holds, so the oldest have to go.
        for (int i = 0; i < CommandLine::kHistoryLines + 500; ++i) {
            acutPrintf(u"line %d\n", i);
        }
    });
    type(QStringLiteral("FLOOD"));
    const QStringList lines = historyLines();
    EXPECT_EQ(lines.size(), CommandLine::kHistoryLines);
    // The loop's last number is kHistoryLines + 499, so the lines are dropped from the front. The
    // newline after it does not leave an empty last line.
    EXPECT_EQ(utf8(lines.last()), "line " + std::to_string(CommandLine::kHistoryLines + 499));
}

} // namespace
} // namespace gui::test
