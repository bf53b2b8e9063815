// The -UI commands driving a dialog built here like the plug-in's (a tab control, buttons, edit
// boxes, check boxes, radio buttons, a list with a cell editor, a check combo), inside a docked
// palette set, from a script read headless; and the lines they refuse.
#include "host/core/ed/Aced.h"
#include "host/core/ed/CommandLine.h"
#include "host/core/ed/Editor.h"
#include "host/core/ed/ScriptSource.h"
#include "host/gui/automation/UiCommands.h"
#include "host/gui/palette/CAcUiDialog.h"
#include "host/gui/palette/CAdUiPalette.h"
#include "host/gui/palette/CAdUiPaletteSet.h"
#include "host/gui/palette/ControlId.h"
#include "host/gui/palette/MainFrame.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <map>
#include <string>
#include <vector>

namespace automation {
namespace {

std::string utf8(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// Returns the pointer with its own type, so a widget can be made, tagged and stored in one
// expression.
template <class Widget>
Widget* tagged(Widget* widget, int id) {
    gui::setControlId(*widget, id);
    return widget;
}

// An edit box that keeps what it held each time it lost the focus.
class Edit : public QLineEdit {
public:
    // One entry for each loss of focus, so an entry also shows that a TYPE command moved the focus
    // away again.
    std::vector<QString> left;

protected:
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        left.push_back(text());
    }
};

// The in-place editor of a cell (control 1001): Enter commits, Esc cancels, losing the focus
// otherwise commits; it deletes itself when done.
class CellEditor : public QLineEdit {
public:
    CellEditor(QTableWidget& table, int row, int column)
        : QLineEdit(table.viewport()), table_(table), row_(row), column_(column) {
        // The identifier lets -UI KEYS 1001 and -UI KEY 1001 reach the editor, which exists only
        // while a cell is being edited.
        gui::setControlId(*this, 1001);
        // visualRect() gives viewport coordinates, which fit because the viewport is the parent.
        setGeometry(table.visualRect(table.model()->index(row, column)));
        setText(table.item(row, column)->text());
        show();
        setFocus();
        // With all the text selected, typed keys replace it: 12.5 takes the place of r1c1 and is
        // not added to it.
        selectAll();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            // Set before the focus moves, because the move runs focusOutEvent, which reads the
            // flag to decide whether to commit.
            cancelled_ = true;
            table_.setFocus();
        } else if (event->key() == Qt::Key_Return) {
            // Enter only gives up the focus; focusOutEvent is the one place that stores the text.
            table_.setFocus();
        } else {
            QLineEdit::keyPressEvent(event);
        }
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        // Another loss of focus can follow before the editor is deleted. The flag, set before
        // hide(), keeps the commit and the deletion to one time.
        if (!done_) {
            done_ = true;
            if (!cancelled_) {
                table_.item(row_, column_)->setText(text());
            }
            hide();
            // Deferred, since the editor is still inside its own event handler.
            deleteLater();
        }
    }

private:
    QTableWidget& table_;
    int row_;
    int column_;
    bool cancelled_ = false;
    bool done_ = false;
};

// A combo whose items carry check boxes: a click in the open list toggles the item and leaves
// the list open.
class CheckCombo : public QComboBox {
public:
    CheckCombo() {
        auto* model = new QStandardItemModel(this);
        for (const char* name : {"0", "A", "等高线"}) {
            auto* item = new QStandardItem(QString::fromUtf8(name));
            item->setCheckable(true);
            item->setCheckState(Qt::Unchecked);
            model->appendRow(item);
        }
        setModel(model);
        // The mouse events of the open list arrive at its viewport and not at the combo, so the
        // filter sits there.
        view()->viewport()->installEventFilter(this);
    }
    QString ticked() const {
        QString text;
        const auto* items = static_cast<QStandardItemModel*>(model());
        for (int row = 0; row < count(); ++row) {
            if (items->item(row)->checkState() == Qt::Checked) {
                text += items->item(row)->text() + ' ';
            }
        }
        return text;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view()->viewport()) {
            if (event->type() == QEvent::MouseButtonPress) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                // The position is relative to the viewport, as indexAt() expects. A press below
                // the last row gives an invalid index and toggles nothing.
                const QModelIndex index = view()->indexAt(mouse->position().toPoint());
                if (index.isValid()) {
                    QStandardItem* item =
                        static_cast<QStandardItemModel*>(model())->item(index.row());
                    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked
                                                                          : Qt::Checked);
                }
            } else if (event->type() == QEvent::MouseButtonRelease) {
                // Swallowing the release keeps the list from choosing the item and closing, so
                // several items can be toggled in turn.
                return true;
            }
        }
        return QComboBox::eventFilter(watched, event);
    }
};

// Two tab pages as the plug-in's host dialog has them; both pages hold a control 127.
class TestDialog : public CAcUiDialog {
public:
    TestDialog() {
        auto* layout = new QVBoxLayout(this);
        tabs = tagged(new QTabWidget, 102);
        layout->addWidget(tabs);

        auto* data = new QWidget;
        auto* dataLayout = new QVBoxLayout(data);
        pick = tagged(new QPushButton("获取交点数据"), 110);
        stop = tagged(new QPushButton("停止"), 101);
        stop->setEnabled(false);
        increment = tagged(new Edit, 128);
        addIncrement = tagged(new QCheckBox("增量"), 127);
        list = new QTableWidget(3, 3);
        // The list carries its identifier in the object name, 106 after "ctl", while the tagged
        // controls get theirs from setControlId().
        list->setObjectName("ctl106");
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                list->setItem(row, column,
                              new QTableWidgetItem(QString("r%1c%2").arg(row).arg(column)));
            }
        }
        // Turns off the table's own editing, which a double click would otherwise open, getting in
        // the way of CellEditor and the toggle in column 2.
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        layers = tagged(new CheckCombo, 108);
        for (QWidget* widget :
             std::initializer_list<QWidget*>{pick, stop, increment, addIncrement, list, layers}) {
            dataLayout->addWidget(widget);
        }
        tabs->addTab(data, "  数 据  ");

        auto* drawing = new QWidget;
        auto* drawingLayout = new QVBoxLayout(drawing);
        // Shares 127 with the check box on the first page. Only the current tab's page is shown,
        // so the current tab decides which of the two a command means.
        reverse = tagged(new QCheckBox("反向"), 127);
        polyline = tagged(new QRadioButton("折线"), 125);
        curve = tagged(new QRadioButton("曲线"), 126);
        // Radio buttons with the same parent exclude each other, so a later click on 126 unchecks
        // this one.
        polyline->setChecked(true);
        title = tagged(new Edit, 124);
        for (QWidget* widget : std::initializer_list<QWidget*>{reverse, polyline, curve, title}) {
            drawingLayout->addWidget(widget);
        }
        tabs->addTab(drawing, "  成 图  ");

        connect(pick, &QPushButton::clicked, this, [this] {
            std::u16string answer;
            // Runs inside the click and reads its answer through the editor, so the script line
            // after -UI CLICK 110 is used up before the click ends.
            acedGetString(1, u"\n命令:请选择直线或多段线\n", answer);
            answers.push_back(answer);
        });
        connect(list, &QTableWidget::cellClicked, this, [this](int row, int column) {
            clicked.push_back({row, column});
            // The editor belongs to the list's viewport and deletes itself, so no pointer is kept.
            if (column == 1) {
                new CellEditor(*list, row, column);
            }
        });
        connect(list, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
            if (column == 2) {
                // Any text but the mark turns into the mark, so r1c2 becomes ×; a second double
                // click would empty the cell.
                list->item(row, column)->setText(list->item(row, column)->text() == "×" ? "" : "×");
            }
        });
    }

    // The widgets belong to the dialog's object tree through the layouts and tabs; these pointers
    // only reach them and must not be deleted.
    QTabWidget* tabs;
    QPushButton* pick;
    QPushButton* stop;
    Edit* increment;
    QCheckBox* addIncrement;
    QTableWidget* list;
    CheckCombo* layers;
    QCheckBox* reverse;
    QRadioButton* polyline;
    QRadioButton* curve;
    Edit* title;
    std::vector<std::u16string> answers;
    std::vector<std::pair<int, int>> clicked;
};

// script() feeds lines through editor_, commands_ runs the -UI lines against the widgets, and both
// write to commandLine_, where the tests read the reasons. commandLine_ is declared before
// commands_, whose callback writes to it, and window_ before the frame built on it.
class UiCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.setCentralWidget(new QWidget);
        window_.resize(900, 800);
        // The set, the palette and the dialog are created in this order because each is the parent
        // given to the next.
        ASSERT_TRUE(set_.Create(u"Vexalon", WS_DLGFRAME, QRect(0, 0, 295, 425), &frame_, 0x1E));
        ASSERT_TRUE(palette_->Create(WS_CHILD | WS_VISIBLE, u"数据", &set_, 1));
        set_.AddPalette(palette_);
        auto* layout = new QVBoxLayout(palette_);
        ASSERT_TRUE(dialog_->Create(palette_));
        layout->addWidget(dialog_);
        set_.EnableDocking(CBRS_ALIGN_ANY);
        set_.RestoreControlBar(AFX_IDW_DOCKBAR_LEFT, nullptr);
        window_.show();
        frame_.ShowControlBar(&set_, true, false);
        // Commands refuse controls that are not shown, so the window has to be on screen before a
        // test begins.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        editor_.setCommandLine(&commandLine_);
    }

    // Runs the script's lines: -UI lines drive the dialog, the others answer its prompts.
    // Lines left over are returned.
    std::vector<std::u16string> script(std::u16string_view text) {
        ed::ScriptSource source(text);
        // nextLine() gives the -UI lines to this handler and returns only the others. A refused
        // line is counted and the script goes on, so each test checks failures_ itself.
        source.setUiHandler([this](std::u16string_view line) {
            if (!commands_.run(line)) {
                ++failures_;
            }
        });
        // Set before the loop, since a prompt opened by a click reads from this same source while
        // nextLine() is still running. That inner read takes the answer, which therefore does not
        // turn up in left.
        editor_.setInputSource(&source);
        std::vector<std::u16string> left;
        while (std::optional<std::u16string> line = source.nextLine()) {
            left.push_back(*line);
        }
        // source is a local, so the editor must let go of it before the return.
        editor_.setInputSource(nullptr);
        return left;
    }

    QMainWindow window_;
    gui::MainFrame frame_{window_};
    CAdUiPaletteSet set_;
    CAdUiPalette* palette_ = new CAdUiPalette;
    TestDialog* dialog_ = new TestDialog;
    ed::CapturedCommandLine commandLine_;
    ed::Editor editor_;
    ed::EditorInstallation installation_{editor_};
    UiCommands commands_{[this](std::u16string_view text) {
        commandLine_.write(text);
    }};
    int failures_ = 0;
};

TEST_F(UiCommandTest, AScriptDrivesTheWholeDialog) {
    // The order of the lines matters: the first CHECK 127 meets the first page, the one after TAB
    // 102 1 the second. CELL 106 0 0 is there to take the focus from the editor holding 7.
    const std::vector<std::u16string> left = script(u"-UI CLICK 110\n"
                                                    u"the section line\n"
                                                    u"-UI TYPE 128 0.5\n"
                                                    u"-UI CHECK 127 ON\n"
                                                    u"-UI CELL 106 1 1\n"
                                                    u"-UI KEYS 1001 12.5\n"
                                                    u"-UI KEY 1001 ENTER\n"
                                                    u"-UI CELL 106 2 1\n"
                                                    u"-UI KEYS 1001 99\n"
                                                    u"-UI KEY 1001 ESC\n"
                                                    u"-UI CELL 106 0 1\n"
                                                    u"-UI KEYS 1001 7\n"
                                                    u"-UI CELL 106 0 0\n"
                                                    u"-UI DBLCELL 106 1 2\n"
                                                    u"-UI COMBO 108 ITEM 1\n"
                                                    u"-UI COMBO 108 TEXT 等高线\n"
                                                    u"-UI COMBO 108 TEXT 0\n"
                                                    u"-UI COMBO 108 ITEM 0\n"
                                                    u"-UI COMBO 108 CLOSE\n"
                                                    u"-UI TAB 102 1\n"
                                                    u"-UI CHECK 127 ON\n"
                                                    u"-UI RADIO 126\n"
                                                    u"-ui type 124 剖面图 A\n"
                                                    u"-UI TYPE 124\n");
    EXPECT_EQ(failures_, 0) << utf8(commandLine_.text());
    EXPECT_TRUE(left.empty()) << "the prompt's answer was read by the click";
    TestDialog& d = *dialog_;

    EXPECT_EQ(d.answers, std::vector<std::u16string>{u"the section line"});
    EXPECT_EQ(d.increment->left, std::vector<QString>{"0.5"}) << "typed, then left";
    EXPECT_TRUE(d.addIncrement->isChecked());
    EXPECT_EQ(d.list->item(1, 1)->text(), QString("12.5")) << "Enter commits";
    EXPECT_EQ(d.list->item(2, 1)->text(), QString("r2c1")) << "Esc cancels";
    EXPECT_EQ(d.list->item(0, 1)->text(), QString("7")) << "a click elsewhere commits";
    EXPECT_EQ(d.list->item(1, 2)->text(), QString("×"));
    EXPECT_EQ(d.clicked.front(), (std::pair<int, int>{1, 1}));
    // Hiding would not be enough: the search comes back empty only when the deferred deletions
    // have been carried out.
    EXPECT_TRUE(d.list->viewport()->findChildren<CellEditor*>().isEmpty()) << "every editor ended";
    // Step by step: ITEM 1 ticks A, TEXT 等高线 ticks the third row, TEXT 0 ticks the first and ITEM
    // 0 unticks it.
    EXPECT_EQ(d.layers->ticked(), QString("A 等高线 ")) << "0 ticked twice, the others once";
    EXPECT_FALSE(d.layers->view()->isVisible());

    EXPECT_EQ(d.tabs->currentIndex(), 1);
    EXPECT_TRUE(d.reverse->isChecked()) << "the shown 127 is the second page's";
    EXPECT_TRUE(d.curve->isChecked());
    EXPECT_FALSE(d.polyline->isChecked());
    // The typed text keeps its inner space. TYPE without a text empties the box, which makes the
    // second entry.
    EXPECT_EQ(d.title->left, (std::vector<QString>{"剖面图 A", ""}));
}

TEST_F(UiCommandTest, CheckAndRadioOnlyClickWhatIsNotSoAlready) {
    int clicks = 0;
    // clicked is emitted for clicks and not for setChecked(), so a command that merely set the
    // state would not be counted.
    QObject::connect(dialog_->addIncrement, &QCheckBox::clicked, [&clicks] { ++clicks; });
    script(u"-UI CHECK 127 OFF\n-UI CHECK 127 ON\n-UI CHECK 127 ON\n-UI CLICK 127\n");
    // The box starts unticked: OFF does nothing, the first ON clicks, the second ON does nothing,
    // CLICK clicks again. That makes two clicks and leaves it unticked.
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(dialog_->addIncrement->isChecked());
    // The tab comes first because 125 lies on the second page. It is checked from the start, so
    // RADIO succeeds with nothing to change.
    script(u"-UI TAB 102 1\n-UI RADIO 125\n");
    EXPECT_TRUE(dialog_->polyline->isChecked());
    EXPECT_EQ(failures_, 0) << utf8(commandLine_.text());
}

TEST_F(UiCommandTest, LinesThatCannotBeDoneAreRefusedWithTheirReason) {
    QWidget stray;
    stray.show();
    // Sits in a top-level window of its own, so the count of 2 shows that the search is not
    // limited to the dialog.
    auto* second = tagged(new QPushButton("again", &stray), 113);
    second->show();
    auto* first = tagged(new QPushButton("加点", dialog_->tabs->widget(0)), 113);
    dialog_->tabs->widget(0)->layout()->addWidget(first);
    // A widget added to the layout of a visible page is shown once events are handled; until then
    // only the other 113 would count.
    QCoreApplication::processEvents();

    // The reasons rest on the state at the start: the first tab is current, so 124 is not shown;
    // the table is 3 by 3, so it has no row 9; the combo has rows 0 to 2, so it has no item 7.
    const struct {
        std::u16string line;
        std::u16string reason;
    } cases[] = {
        {u"-UI CLICK 999", u"there is no control 999"},
        {u"-UI CLICK 101", u"control 101 is disabled"},
        {u"-UI CLICK 128", u"control 128 is not a button"},
        {u"-UI CLICK 113", u"2 shown controls carry the identifier 113"},
        {u"-UI TYPE 124 x", u"control 124 is not shown"},
        {u"-UI CLICK x", u"\"x\" is not a control identifier"},
        {u"-UI CLICK", u"the control identifier is missing"},
        {u"-UI CLICK 110 110", u"CLICK takes no more arguments"},
        {u"-UI TAB 102 5", u"tab control 102 has no tab 5"},
        {u"-UI TAB 110 0", u"control 110 is not a tab control"},
        {u"-UI CHECK 127 MAYBE", u"CHECK takes ON or OFF"},
        {u"-UI CHECK 110 ON", u"control 110 is not a check box"},
        {u"-UI CELL 106 9 0", u"list 106 has no cell 9, 0"},
        {u"-UI CELL 106 -1 0", u"\"-1\" is not a row"},
        {u"-UI KEY 128 F13", u"unknown key \"F13\""},
        {u"-UI COMBO 108 ITEM 7", u"combo box 108 has no item 7"},
        {u"-UI COMBO 108 TEXT Z", u"combo box 108 has no item \"Z\""},
        {u"-UI COMBO 108 SHAKE", u"COMBO takes OPEN, CLOSE, ITEM row or TEXT text"},
        {u"-UI FLY 1", u"unknown action \"FLY\""},
        {u"-UI", u"the line names no action"},
    };
    for (const auto& c : cases) {
        // Without this the messages of earlier lines would be compared too.
        commandLine_.clear();
        EXPECT_FALSE(commands_.run(c.line)) << utf8(c.line);
        // The whole message is compared, with the line repeated as it was given: the first case
        // reads "-UI CLICK 999: there is no control 999." between two line breaks.
        EXPECT_EQ(commandLine_.text(), u"\n" + c.line + u": " + c.reason + u".\n") << utf8(c.line);
    }
    // The surplus argument in "CLICK 110 110" has to be noticed before the button is pressed,
    // since a press would add an answer.
    EXPECT_TRUE(dialog_->answers.empty()) << "nothing was clicked";
    EXPECT_EQ(dialog_->tabs->currentIndex(), 0);
}

// The property is tried first and the name second: 128 wins over ctl110, while "five" is no number
// and gives way to ctl5. A name counts only as "ctl" with digits up to its end, so ctl+12 is
// refused although it could be read as a signed number.
TEST(ControlIdTest, APropertyOrAnObjectNameCarriesTheIdentifier) {
    const struct {
        const char* objectName;
        QVariant property;
        std::optional<int> id;
    } cases[] = {
        {"ctl110", QVariant(), 110},
        {"ctl0", QVariant(), 0},
        {"ctl", QVariant(), std::nullopt},
        {"ctl12x", QVariant(), std::nullopt},
        {"ctl+12", QVariant(), std::nullopt},
        {"button", QVariant(), std::nullopt},
        {"ctl110", QVariant(128), 128},
        {"", QVariant(QString("106")), 106},
        {"ctl5", QVariant(QString("five")), 5},
    };
    for (const auto& c : cases) {
        QWidget widget;
        widget.setObjectName(c.objectName);
        // An invalid QVariant in the table means that the property is left unset, so only the
        // object name counts.
        if (c.property.isValid()) {
            widget.setProperty(gui::kControlIdProperty, c.property);
        }
        EXPECT_EQ(gui::controlId(widget), c.id) << c.objectName;
    }
}

} // namespace
} // namespace automation
