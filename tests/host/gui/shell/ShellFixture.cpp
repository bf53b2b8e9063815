// The shell tests' host, test commands, typing and prompt steps.
#include "ShellFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <array>

// Runs a GUI host inside a test and plays a user against it. A test registers command bodies,
// which sit in a static slot table because the command stack takes plain functions, queues its
// steps with whenPrompted and then types a command's name. The command waits in a prompt's nested
// event loop, where timer-driven polls play the steps one by one. A watchdog cancels the input
// when a prompt never comes or still waits after the last step. Steps must therefore be queued
// before the command that needs them is typed.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace gui::test {
namespace {

// The options hold the address of printed, so it has to outlive the host; the fixture declares
// printed_ before gui_ for that reason.
GuiOptions testOptions(ed::CommandLineSink& printed) {
    GuiOptions options;
    options.qtDialogs = false;
    options.rememberGeometry = false;
    options.viewSize = QSize(320, 240);
    options.alsoPrintTo = &printed;
    return options;
}

constexpr char16_t kTestGroup[] = u"SHELLTEST";
// A step not played this long after the previous one has missed its prompt.
constexpr int kStepTimeoutMilliseconds = 5000;
constexpr int kPollMilliseconds = 2;

// The commands' bodies: the command stack takes plain functions, one per slot.
constexpr std::size_t kCommandSlots = 8;
// One table serves every fixture in the process, so a body stays here until the fixture's
// destructor clears it.
std::array<std::function<void()>, kCommandSlots>& commandBodies() {
    static std::array<std::function<void()>, kCommandSlots> bodies;
    return bodies;
}
template <std::size_t Slot>
void runSlot() {
    // A cleared slot does nothing; calling an empty std::function would throw.
    if (commandBodies()[Slot]) {
        commandBodies()[Slot]();
    }
}
// Entry n runs body n. The list has to grow with kCommandSlots, since missing entries would be
// null pointers.
constexpr std::array<AcRxFunctionPtr, kCommandSlots> kSlotFunctions = {
    &runSlot<0>, &runSlot<1>, &runSlot<2>, &runSlot<3>,
    &runSlot<4>, &runSlot<5>, &runSlot<6>, &runSlot<7>};

resbuf variable(std::u16string_view name) {
    resbuf value;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_EQ(acedGetVar(name, value), RTNORM) << utf8(name);
    return value;
}

} // namespace

std::string utf8(std::u16string_view text) {
    // The length is passed along because a string_view need not end in a zero.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

ShellTest::ShellTest() : gui_(app_, testOptions(printed_)) {
    watchdog_.setSingleShot(true);
    watchdog_.setInterval(kStepTimeoutMilliseconds);
    QObject::connect(&watchdog_, &QTimer::timeout, &timers_, [this] {
        if (nextStep_ < steps_.size()) {
            ADD_FAILURE() << "the prompt \"" << utf8(steps_[nextStep_].awaited)
                          << "\" never came; the command line shows \""
                          << utf8(commandLine().prompt()) << "\"";
            // Counting the missed steps as played stops poll from rescheduling itself and keeps
            // TearDown from reporting the same failure twice.
            nextStep_ = steps_.size();
        } else if (gui_.input().isWaiting()) {
            ADD_FAILURE() << "the prompt \"" << utf8(commandLine().prompt())
                          << "\" still waits after the last step";
        } else {
            return;
        }
        // Reached in both failing cases, so that the prompt's nested loop can end and the test
        // goes on to its checks.
        gui_.input().cancelAll();
    });
}

ShellTest::~ShellTest() {
    // The bodies may capture this fixture, as ASKPOINT's does, and the static table outlives it.
    for (std::function<void()>& body : commandBodies()) {
        body = nullptr;
    }
    app_.commands().removeGroup(kTestGroup);
}

void ShellTest::SetUp() {
    ASSERT_NE(documents().newDocument(), nullptr);
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    settle();
}

void ShellTest::TearDown() {
    watchdog_.stop();
    EXPECT_EQ(nextStep_, steps_.size()) << "steps left unplayed";
    EXPECT_FALSE(gui_.input().isWaiting());
    EXPECT_FALSE(documents().anyDocumentLocked());
}

void ShellTest::addCommand(const char16_t* name, Adesk::Int32 flags, std::function<void()> body) {
    // Checked before the slot is used: a ninth command would find commandsAdded_ at 8, one past
    // the table's end.
    ASSERT_LT(static_cast<std::size_t>(commandsAdded_), kCommandSlots);
    const auto slot = static_cast<std::size_t>(commandsAdded_++);
    commandBodies()[slot] = std::move(body);
    ASSERT_EQ(app_.commands().addCommand(kTestGroup, name, name, flags, kSlotFunctions[slot]),
              Acad::eOk);
}

void ShellTest::addAskPoint() {
    addCommand(u"ASKPOINT", ACRX_CMD_MODAL, [this] {
        // Reset first, so that a second run cannot show the first one's answer; until the prompt
        // returns, the status is RTERROR.
        pointAnswer_ = {};
        pointAnswer_.status = acedGetPoint(nullptr, u"\nWhere: ", pointAnswer_.point);
    });
}

void ShellTest::type(const QString& text, Qt::Key end) {
    QLineEdit& input = commandLine().input();
    QTest::keyClicks(&input, text);
    if (end != Qt::Key_unknown) {
        QTest::keyClick(&input, end);
    }
}

void ShellTest::pressKey(Qt::Key key) {
    QTest::keyClick(&commandLine().input(), key);
}

void ShellTest::whenPrompted(std::vector<Step> steps) {
    steps_ = std::move(steps);
    nextStep_ = 0;
    if (steps_.empty()) {
        return;
    }
    watchdog_.start();
    // The first poll comes from the event loop, so it can run inside the prompt of a command typed
    // after this call.
    QTimer::singleShot(kPollMilliseconds, &timers_, [this] { poll(); });
}

void ShellTest::poll() {
    if (nextStep_ >= steps_.size()) {
        return;
    }
    // Both conditions are needed: matching text alone does not show that an answer is being waited
    // for.
    if (!gui_.input().isWaiting() || !commandLine().prompt().contains(steps_[nextStep_].awaited)) {
        QTimer::singleShot(kPollMilliseconds, &timers_, [this] { poll(); });
        return;
    }
    // Copied out and counted before it runs: act may call whenPrompted, which replaces steps_, and
    // a poll nested inside act must already look at the next step.
    const std::function<void()> act = steps_[nextStep_++].act;
    // Each step gets the full time again. The restart after the last one lets the watchdog find a
    // prompt that still waits.
    watchdog_.start();
    // The next step is looked for first: this one may wait in a prompt of its own (a
    // transparent command), where the next answers it.
    if (nextStep_ < steps_.size()) {
        QTimer::singleShot(kPollMilliseconds, &timers_, [this] { poll(); });
    }
    act();
}

void ShellTest::settle() {
    QApplication::processEvents();
    QApplication::processEvents();
}

void ShellTest::addLine(const AcGePoint3d& from, const AcGePoint3d& to) {
    AcApDocument* doc = documents().curDocument();
    // The write lock comes before the open for write and goes last, after line and record are
    // closed; TearDown checks that no lock remains.
    ASSERT_EQ(documents().lockDocument(doc, AcAp::kWrite), Acad::eOk);
    AcDbBlockTableRecord* model = nullptr;
    ASSERT_EQ(acdbOpenObject(model, doc->database()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* line = new AcDbLine(from, to);
    EXPECT_EQ(model->appendAcDbEntity(line), Acad::eOk);
    // Once appended the line belongs to the database, so it is closed here and not deleted.
    line->close();
    model->close();
    EXPECT_EQ(documents().unlockDocument(doc), Acad::eOk);
}

void ShellTest::showWindow(double cx, double cy, double w, double h) {
    AcDbViewTableRecord record;
    record.setCenterPoint(AcGePoint2d(cx, cy));
    record.setWidth(w);
    record.setHeight(h);
    ASSERT_EQ(acedSetCurrentView(&record, nullptr), Acad::eOk);
}

AcGePoint3d ShellTest::viewCentre() {
    return variable(u"VIEWCTR").resval.rpoint;
}

double ShellTest::viewSize() {
    return variable(u"VIEWSIZE").resval.rreal;
}

} // namespace gui::test
