// The check combo: the summary with each list separator, the ticked items, clicks and the
// space bar in the open list, the text copied into a small buffer, the closed field's drawing,
// and the host's -UI COMBO lines ticking items as clicks do.
#include "host/gui/automation/UiCommands.h"
#include "host/gui/palette/ControlId.h"
#include "plugin/palette/controls/CCheckComboBox.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <string>

namespace controls::test {
namespace {

// Each test gets a shown, active window with a combo of three items, A, B and C at indexes 0 to 2,
// none ticked. The window owns the combo.
class CheckCombo : public ::testing::Test {
protected:
    void SetUp() override {
        window_.setGeometry(100, 100, 300, 200);
        combo_ = new CCheckComboBox(&window_);
        combo_->setGeometry(10, 10, 200, 24);
        // Added out of order: the combo sorts them.
        for (const char* name : {"C", "A", "B"}) {
            combo_->AddString(QString::fromLatin1(name));
        }
        // A fixed separator keeps the summaries independent of the locale the tests run under.
        combo_->SetListSeparator(QStringLiteral(","));
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    QAbstractItemView& list() { return *combo_->view(); }

    // Opens the list; a list taller than its items, as a dropped list of fixed height is.
    void open() {
        combo_->showPopup();
        QWidget* popup = list().window();
        // The 40 extra pixels leave empty space under the last item, which the test of clicks
        // below the items needs.
        popup->resize(popup->width(), popup->height() + 40);
        settle();
        ASSERT_TRUE(list().isVisible());
    }

    // The result is in the viewport's coordinates, so clicks using it go to the viewport or must
    // be mapped first.
    QPoint itemCentre(int row) {
        return list().visualRect(combo_->model()->index(row, 0)).center();
    }

    // The second pass delivers what handling the first batch of events has posted.
    static void settle() {
        QApplication::processEvents();
        QApplication::processEvents();
    }

    QWidget window_;
    CCheckComboBox* combo_ = nullptr;
};

TEST_F(CheckCombo, ItemsAreSortedAndStartCleared) {
    EXPECT_EQ(combo_->count(), 3);
    EXPECT_EQ(combo_->itemText(0), QStringLiteral("A"));
    EXPECT_EQ(combo_->itemText(1), QStringLiteral("B"));
    EXPECT_EQ(combo_->itemText(2), QStringLiteral("C"));
    // The order is now A, B, b2, C. A sort that minded case would put "b2" after "C", at 3.
    EXPECT_EQ(combo_->AddString(QStringLiteral("b2")), 2) << "without regard to case";
    for (int index = 0; index < combo_->count(); ++index) {
        EXPECT_FALSE(combo_->IsItemChecked(index));
    }
    EXPECT_EQ(combo_->currentIndex(), -1) << "the field never shows an item";
    // With four items the valid indexes are 0 to 3; outside them the call returns -1 and changes
    // nothing.
    EXPECT_EQ(combo_->SetItemChecked(7, true), -1);
    EXPECT_EQ(combo_->SetItemChecked(-1, true), -1);
    EXPECT_FALSE(combo_->IsItemChecked(7));
}

// The summary puts one blank after the separator, whatever blanks the separator itself ended with:
// ";  " is cut to ";" and gives "B; C".
TEST_F(CheckCombo, TheSummaryJoinsTheTickedItemsByTheListSeparator) {
    struct Row {
        const char* name;
        QString separator;
        bool tickB;
        bool tickC;
        QString summary;
    };
    const Row rows[] = {
        {"comma", ",", true, true, "B, C"},
        {"semicolon", ";", true, true, "B; C"},
        {"trailing blanks are dropped", ";  ", true, true, "B; C"},
        {"an empty separator is ;", "", true, true, "B; C"},
        {"one ticked", ",", false, true, "C"},
        {"nothing ticked", ",", false, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        combo_->SetListSeparator(row.separator);
        // The rows share one combo, so both ticks are set each time, also to false; otherwise "one
        // ticked" would still have B from the row before.
        combo_->SetItemChecked(1, row.tickB);
        combo_->SetItemChecked(2, row.tickC);
        EXPECT_EQ(combo_->GetWindowText(), row.summary);
        EXPECT_EQ(combo_->GetWindowTextLength(), row.summary.size());
    }
}

TEST_F(CheckCombo, TheUsersSeparatorComesFromTheLocale) {
    // The value is copied into a string because changing the environment may invalidate the
    // pointer getenv returned.
    const std::string old = std::getenv("LC_ALL") != nullptr ? std::getenv("LC_ALL") : "";
    ::setenv("LOCPATH", KZP_TEST_LOCPATH, 1);
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    // No separator given means the one of the user's locale. It is looked up when this is called,
    // so the call is repeated after LC_ALL changes.
    combo_->SetListSeparator(std::nullopt);
    combo_->SetItemChecked(1, true);
    combo_->SetItemChecked(2, true);
    EXPECT_EQ(combo_->GetWindowText(), QStringLiteral("B; C")) << "decimal comma: \";\"";
    ::setenv("LC_ALL", "C.UTF-8", 1);
    combo_->SetListSeparator(std::nullopt);
    // No tick has changed since the German summary, so setting the separator must by itself be
    // enough to change the text.
    EXPECT_EQ(combo_->GetWindowText(), QStringLiteral("B, C"));
    ::setenv("LC_ALL", old.c_str(), 1);
    ::unsetenv("LOCPATH");
}

// The owner gets the texts as a list in item order, so it need not split the summary, where a text
// containing the separator would be ambiguous.
TEST_F(CheckCombo, TheTickedItemsThemselvesWhateverTheSeparator) {
    combo_->SetListSeparator(QStringLiteral(";"));
    combo_->SetItemChecked(0, true);
    combo_->SetItemChecked(2, true);
    EXPECT_EQ(combo_->CheckedItemTexts(), (QStringList{"A", "C"}));
    combo_->SetItemChecked(0, false);
    EXPECT_EQ(combo_->CheckedItemTexts(), QStringList{"C"});
}

TEST_F(CheckCombo, ClearSummaryEmptiesTheTextUntilTheNextChange) {
    combo_->SetItemChecked(1, true);
    ASSERT_EQ(combo_->GetWindowText(), QStringLiteral("B"));
    combo_->clear();
    // clear() removes the items and this call removes the text made from them. The next tick
    // builds the summary anew from the items now present, so B does not come back.
    combo_->ClearSummary();
    EXPECT_EQ(combo_->GetWindowText(), QString());
    combo_->AddString(QStringLiteral("D"));
    combo_->SetItemChecked(0, true);
    EXPECT_EQ(combo_->GetWindowText(), QStringLiteral("D"));
}

// The size counts the terminating zero, so 3 leaves room for "B,". The return value is the length
// of the whole summary, 4 here, even when less was copied; a caller can tell from it that the text
// was cut.
TEST_F(CheckCombo, TheTextCopiedIntoABufferIsCutToFit) {
    combo_->SetItemChecked(1, true);
    combo_->SetItemChecked(2, true);
    ASSERT_EQ(combo_->GetWindowText(), QStringLiteral("B, C"));
    struct Row {
        const char* name;
        int size;
        std::u16string copied;
    };
    const Row rows[] = {
        {"3 for a summary of 4", 3, u"B,"},
        {"room for all", 5, u"B, C"},
        {"more room", 8, u"B, C"},
        {"room for the zero only", 1, u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char16_t buffer[10];
        // The filler shows how far the copy wrote. For "B," the zero stands at index 2, and
        // indexes 3 to 9, which are 9 - 2 = 7 characters, must still be '#'. The row of size 8
        // also shows that spare room is not padded.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(combo_->GetWindowText(buffer, row.size), 4) << "the whole summary's length";
        EXPECT_EQ(std::u16string(buffer), row.copied);
        EXPECT_EQ(std::u16string(buffer + row.copied.size() + 1, buffer + 10),
                  std::u16string(9 - row.copied.size(), u'#'))
            << "nothing written after the terminating zero";
    }
    // Without a buffer nothing is copied and the result is 0, not the summary's length.
    EXPECT_EQ(combo_->GetWindowText(nullptr, 10), 0);
}

// Item 1 is ticked, then item 2, then item 1 is cleared, so C alone remains. Each click must send
// one signal, clearing included.
TEST_F(CheckCombo, AClickTogglesAndTheListStaysOpen) {
    QSignalSpy toggled(combo_, &CCheckComboBox::itemToggled);
    open();
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(1));
    settle();
    EXPECT_TRUE(combo_->IsItemChecked(1));
    EXPECT_TRUE(list().isVisible()) << "the list stays open";
    EXPECT_EQ(list().currentIndex().row(), 1) << "the selection follows the click";
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(2));
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(1));
    settle();
    EXPECT_FALSE(combo_->IsItemChecked(1));
    EXPECT_TRUE(combo_->IsItemChecked(2));
    EXPECT_EQ(combo_->GetWindowText(), QStringLiteral("C"));
    // The picture is kept for looking at; no check reads it.
    list().window()->grab().save(
        QString::fromStdString((testsupport::scratchFolder() / "open.png").string()));
    // Three signals must exist before the third is indexed; its first argument is the item's
    // index.
    ASSERT_EQ(toggled.size(), 3);
    EXPECT_EQ(toggled[2][0].toInt(), 1);
    // The selection moves inside the open list, while the combo's own current item stays unset.
    EXPECT_EQ(combo_->currentIndex(), -1);
}

TEST_F(CheckCombo, ASecondClickOfADoubleClickTogglesAgain) {
    open();
    // Through the popup's window: press, release, then the second press as a double-click.
    QWidget* popup = list().window();
    // The click goes to the popup's native window, so the item's centre is mapped from the
    // viewport to the popup. Item 0 is ticked by the first press and cleared by the second.
    QTest::mouseDClick(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       list().viewport()->mapTo(popup, itemCentre(0)));
    settle();
    EXPECT_FALSE(combo_->IsItemChecked(0));
    EXPECT_TRUE(list().isVisible());
}

TEST_F(CheckCombo, ClicksBelowTheLastItemOrWithTheRightButtonToggleNothing) {
    QSignalSpy toggled(combo_, &CCheckComboBox::itemToggled);
    open();
    const QRect last = list().visualRect(combo_->model()->index(2, 0));
    // 15 pixels under the last item lies within the 40 that open() added.
    const QPoint below(last.center().x(), last.bottom() + 15);
    ASSERT_TRUE(list().viewport()->rect().contains(below)) << "precondition: room below";
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, below);
    QTest::mouseClick(list().viewport(), Qt::RightButton, Qt::NoModifier, itemCentre(0));
    settle();
    EXPECT_TRUE(combo_->CheckedItemTexts().isEmpty());
    EXPECT_EQ(toggled.size(), 0);
}

TEST_F(CheckCombo, TheSpaceBarTogglesTheItemUnderTheSelection) {
    QSignalSpy toggled(combo_, &CCheckComboBox::itemToggled);
    open();
    // Moves the selection without ticking anything, so the tick checked below comes from the space
    // bar.
    list().setCurrentIndex(combo_->model()->index(2, 0));
    QTest::keyClick(&list(), Qt::Key_Space);
    settle();
    EXPECT_TRUE(combo_->IsItemChecked(2));
    EXPECT_TRUE(list().isVisible());
    QTest::keyClick(&list(), Qt::Key_Space);
    EXPECT_FALSE(combo_->IsItemChecked(2));
    EXPECT_EQ(toggled.size(), 2);
    // Item views search for an item starting with a typed character, so a blank passed on to the
    // view could have moved the selection.
    EXPECT_EQ(list().currentIndex().row(), 2) << "the blank searched for no item";

    QTest::keyClick(&list(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(list().isVisible()) << "Enter closes the list";
    EXPECT_EQ(combo_->currentIndex(), -1);
    EXPECT_FALSE(combo_->IsItemChecked(2)) << "and ticks nothing";
}

TEST_F(CheckCombo, TheClosedFieldShowsTheSummary) {
    combo_->SetItemChecked(0, true);
    combo_->SetItemChecked(2, true);
    settle();
    // A plain combo whose current item reads as the summary draws the field the same way.
    QComboBox plain(&window_);
    // The plain combo has the same size and sits 40 pixels lower, clear of the first, so the two
    // pictures can be compared pixel by pixel.
    plain.setGeometry(combo_->geometry().translated(0, 40));
    // The first item added to an empty plain combo becomes its current one, so the field shows it
    // without further calls.
    plain.addItem(QStringLiteral("A, C"));
    plain.show();
    settle();
    const QImage summary = combo_->grab().toImage();
    summary.save(QString::fromStdString((testsupport::scratchFolder() / "combo.png").string()));
    EXPECT_EQ(summary, plain.grab().toImage());

    combo_->SetItemChecked(0, false);
    settle();
    // The plain combo still reads "A, C", so a difference shows that the field was redrawn after
    // the tick went.
    EXPECT_NE(combo_->grab().toImage(), plain.grab().toImage()) << "repainted with C alone";
}

// ITEM picks by index and TEXT by the item's text. Each line toggles as a click would: item 1 is
// ticked and then cleared, so A and C remain.
TEST_F(CheckCombo, UiComboLinesTickItemsAsClicksDo) {
    gui::setControlId(*combo_, 108);
    QString printed;
    automation::UiCommands commands([&printed](std::u16string_view text) {
        printed += QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    });
    EXPECT_TRUE(commands.run(u"-UI COMBO 108 ITEM 1")) << printed.toStdString();
    EXPECT_TRUE(list().isVisible()) << "the list stays open between lines";
    EXPECT_TRUE(commands.run(u"-UI COMBO 108 TEXT C")) << printed.toStdString();
    EXPECT_TRUE(commands.run(u"-UI COMBO 108 ITEM 1")) << printed.toStdString();
    EXPECT_TRUE(commands.run(u"-UI COMBO 108 TEXT A")) << printed.toStdString();
    EXPECT_TRUE(commands.run(u"-UI COMBO 108 CLOSE")) << printed.toStdString();
    EXPECT_FALSE(list().isVisible());
    EXPECT_EQ(combo_->CheckedItemTexts(), (QStringList{"A", "C"}));
    EXPECT_EQ(combo_->GetWindowText(), QStringLiteral("A, C"));
}

} // namespace
} // namespace controls::test
