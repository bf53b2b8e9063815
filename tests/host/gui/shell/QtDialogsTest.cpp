// The platform's questions answered by Qt's dialogs: each dialog is found as the active modal
// widget by a timer and answered as a user would (a button clicked, a file name typed), and the
// interface returns what was chosen.
#include "host/gui/QtDialogs.h"

#include "ShellFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <fstream>
#include <optional>

namespace gui::test {
namespace {

using platform::dialogs::FileDialogKind;
using platform::dialogs::FileDialogRequest;
using platform::dialogs::MessageIcon;

// Shows Qt's real dialogs and answers them from timers, because the call that opens a dialog does
// not return until it closes. A test first arms whenShown and then makes the call; the answer runs
// inside the dialog's own event loop and has to close it. The answers write into the test's local
// variables, which stay alive because the blocked call returns only afterwards. Checks on what was
// seen therefore follow the call.
class QtDialogsTest : public ShellTest {
protected:
    // Runs answer on the first modal dialog of type Dialog that shows (the innermost); a dialog
    // left open after a few seconds is rejected so that a fault fails instead of hanging.
    template <class Dialog>
    void whenShown(std::function<void(Dialog&)> answer) {
        // Reset each time, so that in a test with several dialogs the flag speaks of the one armed
        // last.
        answered_ = false;
        pollFor<Dialog>(std::move(answer), 0);
    }

    // The file dialog's name box, where the user types.
    static QLineEdit* fileNameBox(QFileDialog& dialog) {
        // The object name that Qt gives the box in its own file dialog. A native dialog has no
        // such child, so callers check for null.
        return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }
    // Types the name and presses Return once the dialog's file system model has caught up
    // with it (it loads folders in the background and enables its button from what it knows).
    static void typeFileName(QFileDialog& dialog, const std::filesystem::path& path) {
        QLineEdit* box = fileNameBox(dialog);
        ASSERT_NE(box, nullptr);
        // The completer's list would take the Return that the dialog is to see.
        box->setCompleter(nullptr);
        // The folder is set on the dialog and only the last part of the path is typed, which the
        // dialog then looks up in that folder. The name may lack its extension, as "section" does.
        dialog.setDirectory(QString::fromStdString(path.parent_path().string()));
        box->clear();
        QTest::keyClicks(box, QString::fromStdString(path.filename().string()));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QPushButton* accept = buttons->button(dialog.acceptMode() == QFileDialog::AcceptSave
                                                  ? QDialogButtonBox::Save
                                                  : QDialogButtonBox::Open);
        ASSERT_NE(accept, nullptr);
        // qWaitFor goes on handling events, so the folder can finish loading meanwhile. With the
        // button still disabled, Return would not accept the name.
        EXPECT_TRUE(QTest::qWaitFor([accept] { return accept->isEnabled(); }));
        QTest::keyClick(box, Qt::Key_Return);
    }

    // The window is passed as parent of the dialogs; the message box test checks that it arrives
    // there.
    QtDialogs dialogs_{&window()};
    platform::dialogs::InstalledUserDialogs installed_{dialogs_};
    bool answered_ = false;

private:
    static constexpr int kPollMilliseconds = 10;
    // A number of tries, not a time: 500 tries of 10 ms make about five seconds.
    static constexpr int kGiveUpAfter = 500;
    static constexpr int kLeftOpenMilliseconds = 5000;

    template <class Dialog>
    void pollFor(std::function<void(Dialog&)> answer, int tries) {
        // A single shot that arms itself again, so polling stops as soon as the dialog is found.
        // The answer is captured by value, because whenShown has returned long before it runs.
        QTimer::singleShot(kPollMilliseconds, &window(), [this, answer, tries] {
            // Only the topmost modal widget counts. While a file dialog is active, a wait for a
            // message box goes on until the box comes up over it.
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) {
                if (tries >= kGiveUpAfter) {
                    ADD_FAILURE() << "no dialog showed";
                    // Another kind of dialog may be open instead, and its caller is blocked.
                    // Rejecting it lets the test go on to its end.
                    if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                        open->reject();
                    }
                    return;
                }
                pollFor<Dialog>(answer, tries + 1);
                return;
            }
            answered_ = true;
            // Armed before the answer, which may itself block in a further dialog. The dialog is
            // the timer's context, so the timer dies with it and the pointer is not used after
            // that.
            QTimer::singleShot(kLeftOpenMilliseconds, dialog, [dialog] {
                if (dialog->isVisible()) {
                    ADD_FAILURE() << "the dialog stayed open after its answer";
                    dialog->reject();
                }
            });
            answer(*dialog);
        });
    }
};

TEST_F(QtDialogsTest, AMessageBoxShowsTheTextCaptionAndIconAndReturnsOnOk) {
    const struct {
        MessageIcon icon;
        QMessageBox::Icon shown;
    } cases[] = {
        {MessageIcon::Information, QMessageBox::Information},
        {MessageIcon::Exclamation, QMessageBox::Warning},
        {MessageIcon::Error, QMessageBox::Critical},
        {MessageIcon::Question, QMessageBox::Question},
    };
    for (const auto& c : cases) {
        QString caption;
        QString text;
        // Empty until a box has been seen, so no icon can match by chance.
        std::optional<QMessageBox::Icon> icon;
        QWidget* parent = nullptr;
        int buttons = 0;
        whenShown<QMessageBox>([&](QMessageBox& box) {
            caption = box.windowTitle();
            text = box.text();
            icon = box.icon();
            parent = box.parentWidget();
            buttons = static_cast<int>(box.buttons().size());
            QAbstractButton* ok = box.button(QMessageBox::Ok);
            // If this fails, only the answer is left and the box stays open; the timer set in
            // pollFor then rejects it.
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        platform::dialogs::messageBox(u"The section line is too short.", u"Section", c.icon);
        EXPECT_TRUE(answered_);
        EXPECT_EQ(utf8(caption), "Section");
        EXPECT_EQ(utf8(text), "The section line is too short.");
        EXPECT_EQ(icon, c.shown);
        EXPECT_EQ(parent, &window());
        // A single button, OK, whichever icon is shown.
        EXPECT_EQ(buttons, 1);
    }
}

TEST_F(QtDialogsTest, AnOpenDialogReturnsTheFileTypedOrNothingOnCancel) {
    const std::filesystem::path folder = scratchFolder("open");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the dialog looks for it.
    std::ofstream(folder / "terrain.txt") << "1 2 3\n";
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    // Pairs of text and pattern, divided by "|" and ended by "||". The first text has no blank
    // before its bracket, while Qt's filter below has one.
    request.filter = u"Data File(*.txt)|*.txt|All files (*.*)|*.*||";
    request.defaultExtension = u"txt";
    request.initialFolder = folder.u16string();
    QStringList filters;
    // Starts as the opposite of what is expected, so the check passes only if the answer has set
    // it.
    QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
    QString shownFirst;
    whenShown<QFileDialog>([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        mode = dialog.acceptMode();
        // Read before typeFileName, which sets the directory itself and would hide a wrong initial
        // folder.
        shownFirst = dialog.directory().absolutePath();
        typeFileName(dialog, folder / "terrain.txt");
    });
    std::optional<std::u16string> chosen = platform::dialogs::fileDialog(request);
    EXPECT_TRUE(answered_);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(std::filesystem::path(*chosen), folder / "terrain.txt");
    EXPECT_EQ(filters, QStringList({"Data File (*.txt)", "All files (*.*)"}));
    EXPECT_EQ(mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(std::filesystem::path(shownFirst.toStdString()), folder) << "the initial folder";

    whenShown<QFileDialog>([](QFileDialog& dialog) {
        QLineEdit* box = fileNameBox(dialog);
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    chosen = platform::dialogs::fileDialog(request);
    EXPECT_TRUE(answered_);
    // Escape gives no value at all, not an empty path.
    EXPECT_FALSE(chosen.has_value());
}

TEST_F(QtDialogsTest, ASaveDialogAddsTheDefaultExtensionAndAsksBeforeReplacingAFile) {
    const std::filesystem::path folder = scratchFolder("save");
    std::ofstream(folder / "kept.dxf") << "0\nEOF\n";
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.filter = u"Drawing (*.dxf)|*.dxf||";
    // With a leading dot here and without one in the open test; "section" must still become
    // "section.dxf" with a single dot.
    request.defaultExtension = u".dxf";
    // A full path, of which the box shows the name alone.
    request.initialName = (folder / "first.dxf").u16string();
    request.overwritePrompt = true;

    QString initial;
    whenShown<QFileDialog>([&](QFileDialog& dialog) {
        initial = fileNameBox(dialog) != nullptr ? fileNameBox(dialog)->text() : QString();
        typeFileName(dialog, folder / "section");
    });
    std::optional<std::u16string> chosen = platform::dialogs::fileDialog(request);
    ASSERT_TRUE(chosen.has_value());
    // No section.dxf existed, so this first save goes through without a question.
    EXPECT_EQ(std::filesystem::path(*chosen), folder / "section.dxf");
    EXPECT_EQ(utf8(initial), "first.dxf");

    // An existing file: the question comes over the dialog; No keeps the dialog, Yes takes it.
    const struct {
        QMessageBox::StandardButton answer;
        bool chosen;
    } cases[] = {{QMessageBox::No, false}, {QMessageBox::Yes, true}};
    for (const auto& c : cases) {
        bool asked = false;
        whenShown<QFileDialog>([&](QFileDialog& dialog) {
            // Armed before the name is typed, because the Return at the end of typeFileName brings
            // the question up and waits for its answer.
            whenShown<QMessageBox>([&](QMessageBox& question) {
                asked = true;
                QAbstractButton* button = question.button(c.answer);
                ASSERT_NE(button, nullptr);
                QTest::mouseClick(button, Qt::LeftButton);
            });
            // The file on disk is kept.dxf, so the question comes only if the extension is added
            // before the dialog looks for an existing file.
            typeFileName(dialog, folder / "kept");
            if (!c.chosen) {
                // After No the user is back in the dialog and could type another name. The test
                // rejects it instead, so the request returns nothing.
                EXPECT_TRUE(dialog.isVisible()) << "the dialog closed though the user said No";
                dialog.reject();
            }
        });
        chosen = platform::dialogs::fileDialog(request);
        EXPECT_TRUE(asked) << c.chosen;
        ASSERT_EQ(chosen.has_value(), c.chosen);
        if (c.chosen) {
            EXPECT_EQ(std::filesystem::path(*chosen), folder / "kept.dxf");
        }
    }
}

TEST_F(QtDialogsTest, SaveAsAtTheCommandLineWritesTheFileNamedInTheDialog) {
    const std::filesystem::path folder = scratchFolder("saveas");
    addLine({0, 0, 0}, {1, 1, 0});
    // The name has blanks and no extension: it must arrive whole and get ".dxf" from the command's
    // request.
    whenShown<QFileDialog>(
        [&](QFileDialog& dialog) { typeFileName(dialog, folder / "from the dialog"); });
    type(QStringLiteral("SAVEAS"));
    EXPECT_TRUE(answered_);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "from the dialog.dxf"));
    // The document takes the new path as its file name, and the tab shows the last part of it.
    EXPECT_EQ(std::filesystem::path(documents().curDocument()->fileName()),
              folder / "from the dialog.dxf");
    EXPECT_EQ(utf8(window().tabs().tabText(0)), "from the dialog.dxf");
}

// A plain TEST, since turning the text into filters needs no window.
TEST(QtNameFiltersTest, AFilterTextGivesQtsNameFilters) {
    // A pattern list is joined with blanks and put in brackets: "*.png;*.jpg" becomes "(*.png
    // *.jpg)". Brackets already in the text are not doubled, and an empty filter gives an empty
    // list.
    const struct {
        std::u16string filter;
        QStringList expected;
    } cases[] = {
        {u"Data File(*.txt)|*.txt||", {"Data File (*.txt)"}},
        {u"Drawing (*.dxf)|*.dxf||", {"Drawing (*.dxf)"}},
        {u"Pictures|*.png;*.jpg||", {"Pictures (*.png *.jpg)"}},
        {u"Text (*.txt)|*.txt|All (*.*)|*.*||", {"Text (*.txt)", "All (*.*)"}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nameFilters(c.filter), c.expected) << utf8(c.filter);
    }
}

} // namespace
} // namespace gui::test
