// A running GUI host over one new drawing with its window shown, test commands registered for
// the test, and helpers that type at the command line and answer prompts from inside their
// nested event loops once the command line shows them.
#pragma once

#include "host/api/db.h"
#include "host/api/ed.h"
#include "host/core/ap/Application.h"
#include "host/core/ed/CommandLine.h"
#include "host/gui/CommandLine.h"
#include "host/gui/GuiHost.h"
#include "host/gui/MainWindow.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Qt's text in GoogleTest's messages.
void PrintTo(const QString& text, std::ostream* out);

namespace gui::test {

std::string utf8(std::u16string_view text);
std::string utf8(const QString& text);
using testsupport::scratchFolder;

// What a prompt of the test's commands was answered.
struct PointAnswer {
    int status = RTERROR;
    AcGePoint3d point;
};
struct TextAnswer {
    int status = RTERROR;
    std::u16string text;
};

class ShellTest : public ::testing::Test {
protected:
    // One step of the user's: act runs once the command line's prompt holds awaited and a
    // prompt waits for an answer.
    struct Step {
        QString awaited;
        std::function<void()> act;
    };

    ShellTest();
    ~ShellTest() override;
    void SetUp() override;
    void TearDown() override;

    MainWindow& window() { return gui_.window(); }
    CommandLine& commandLine() { return gui_.commandLine(); }
    AcApDocManager& documents() { return app_.documents(); }

    // Registers a command (group "SHELLTEST", local name = global name) that runs body. A few
    // commands per test at most.
    void addCommand(const char16_t* name, Adesk::Int32 flags, std::function<void()> body);
    // ASKPOINT asks for a point ("Where: ") and keeps the answer in pointAnswer_.
    void addAskPoint();

    // Types text into the command line's input, then presses end (nothing for Qt::Key_unknown).
    void type(const QString& text, Qt::Key end = Qt::Key_Return);
    void pressKey(Qt::Key key);
    // Plays the steps one after the other, each in the event loop of the prompt it awaits; a
    // step that does not come within a few seconds fails the test and cancels what waits.
    void whenPrompted(std::vector<Step> steps);
    // Lets the window system deliver what is pending (deferred commands included).
    static void settle();

    // A line from a to b in the current drawing's model space.
    void addLine(const AcGePoint3d& from, const AcGePoint3d& to);
    // The plan view of w x h about (cx, cy).
    void showWindow(double cx, double cy, double w, double h);
    AcGePoint3d viewCentre();
    double viewSize();

    ap::Application app_{ap::HostIdentity{}};
    ed::CapturedCommandLine printed_;
    GuiHost gui_;
    PointAnswer pointAnswer_;

private:
    void poll();

    std::vector<Step> steps_;
    std::size_t nextStep_ = 0;
    QObject timers_;
    QTimer watchdog_;
    int commandsAdded_ = 0;
};

} // namespace gui::test
