// The data tab driven as a user drives it, by clicks and keys (-UI lines): rows and their gaps,
// zooming to a point, the first and the last record, the increment mode, edits and their
// write-back, deleting and marking, the layer filter against the rule of the summary text,
// "加点", the arrow keys, Ctrl+C, the layout and the page's teardown with an open edit. Every case
// is checked in vecData and in the list.
#include "PaletteFixture.h"
#include "host/api/adui.h"
#include "host/api/ed.h"
#include "host/core/ap/DrawingFiles.h"
#include "host/core/ap/Zoom.h"
#include "plugin/frame/DocData.h"
#include "plugin/palette/DialogResource.h"
#include "plugin/palette/controls/CCheckComboBox.h"
#include "plugin/palette/controls/CListCellEdit.h"
#include "plugin/palette/controls/CListCtrlEx.h"
#include "plugin/resources/ResourceIds.h"
#include "plugin/table/PointTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <deque>
#include <memory>
#include <set>
#include <vector>

namespace palettetest {
namespace {

const QColor kDeleted(190, 190, 190);
const QColor kDeletedText(104, 105, 109);
const QColor kOdd(207, 239, 238);

CDataStruct record(int index, double dist, double high, Adesk::Int32 type,
                   std::u16string_view layer, std::u16string_view note = u"") {
    CDataStruct r;
    r.nIndex = index;
    r.pt = AcGePoint3d(1000 + dist, 500 + dist / 2, high);
    r.dDist = dist;
    r.dHigh = high;
    r.nType = type;
    r.strLayer = std::u16string(layer);
    r.strNote = std::u16string(note);
    r.bMark = type == kEndpoint ? 1 : 0;
    return r;
}

// Answers the point requests of the host's input one after the other, as the user clicks them
// in the drawing, while a -UI line waits for them.
class Picks {
public:
    Picks(gui::GuiInputSource& input, std::vector<AcGePoint3d> points)
        : input_(input), points_(points.begin(), points.end()) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!points_.empty() && input_.isWaiting()) {
                input_.answer(ed::PointPicked{points_.front(), true});
                points_.pop_front();
            }
        });
        timer_.start(0);
    }
    bool allTaken() const { return points_.empty(); }

private:
    gui::GuiInputSource& input_;
    std::deque<AcGePoint3d> points_;
    QTimer timer_;
};

class DataTab : public PaletteTest {
protected:
    // Start, a contour on DGX, a turning point, contours on SQX and DGX1, an added point, a
    // contour on DGX and the end: numbers 1 to 8, "显示拐点" off.
    void SetUp() override {
        PaletteTest::SetUp();
        CDocData& data = docData();
        data.vecData = {record(0, 0, 100, kEndpoint, u"", u"起点"),
                        record(1, 10, 101.25, kContour, u"DGX"),
                        record(2, 20, 0, kTurning, u"", u"拐点"),
                        record(3, 30, 102, kContour, u"SQX"),
                        record(4, 40, 103, kContour, u"DGX1"),
                        record(5, 50, 104, kAdded, u"加点层", u"加点"),
                        record(6, 60, 105, kContour, u"DGX"),
                        record(7, 70, 105, kEndpoint, u"", u"终点")};
        data.vecLayer = {u"DGX", u"DGX1", u"SQX"};
        vexa();
    }

    CListCtrlEx& list() { return *hostDialog().dataTab().pointList(); }
    CCheckComboBox& combo() { return *hostDialog().dataTab().layerCombo(); }
    std::vector<CDataStruct>& points() { return docData().vecData; }

    // Column c of every row.
    QStringList column(int c) {
        QStringList texts;
        for (int row = 0; row < list().GetItemCount(); ++row) {
            texts.push_back(list().GetItemText(row, c));
        }
        return texts;
    }
    QString cell(int row, int c) { return list().GetItemText(row, c); }
    bool cellClick(int row, int c) { return ui(u"-UI CELL 106 " + number(row) + u" " + number(c)); }
    bool cellDoubleClick(int row, int c) {
        return ui(u"-UI DBLCELL 106 " + number(row) + u" " + number(c));
    }
    // The cell editor that is open, or null.
    QLineEdit* editor() { return control<QLineEdit>(CListCellEdit::kControlId); }
    // Types text into the open editor and ends the edit with key (ENTER or ESC).
    bool edit(const std::u16string& typed, const std::u16string& key) {
        return ui(u"-UI KEYS 1001 " + typed) && ui(u"-UI KEY 1001 " + key);
    }

    static std::u16string number(int value) { return QString::number(value).toStdU16String(); }
    static AcGePoint3d viewCentre() {
        resbuf value;
        acedGetVar(u"VIEWCTR", value);
        return value.resval.rpoint;
    }
    static double viewHeight() {
        resbuf value;
        acedGetVar(u"VIEWSIZE", value);
        return value.resval.rreal;
    }
    std::vector<ed::TemporaryVector>& temporaryVectors() {
        return app_.editor().context()->view().temporaryVectors;
    }
};

// The zoom's X: two vectors in colour 100, not highlighted, 5 % of the view's height wide.
std::vector<ed::TemporaryVector> zoomMark(const AcGePoint3d& at, double height) {
    const double h = height * 0.025;
    return {{AcGePoint3d(at.x - h, at.y + h, 0), AcGePoint3d(at.x + h, at.y - h, 0), 100, false},
            {AcGePoint3d(at.x - h, at.y - h, 0), AcGePoint3d(at.x + h, at.y + h, 0), 100, false}};
}

TEST_F(DataTab, TurningPointsHiddenKeepTheirGapAndAClickZoomsToTheRightRecord) {
    EXPECT_EQ(column(0), QStringList({"1", "2", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(column(1), QStringList({"100", "101.25", "102", "103", "104", "105", "105"}));
    EXPECT_EQ(column(3), QStringList({"起点", "", "", "", "加点", "", "终点"}));
    EXPECT_EQ(column(4), QStringList({"√", "", "", "", "", "", "√"}));
    EXPECT_EQ(column(5), QStringList({"", "DGX", "SQX", "DGX1", "加点层", "DGX", ""}));

    // Row 2 shows number 4: record 3.
    double height = viewHeight();
    ASSERT_TRUE(cellClick(2, 0));
    const AcGePoint3d& target = points()[3].pt;
    EXPECT_NEAR(viewCentre().x, target.x, 1e-9);
    EXPECT_NEAR(viewCentre().y, target.y, 1e-9);
    EXPECT_EQ(temporaryVectors(), zoomMark(target, height));
    EXPECT_EQ(editor(), nullptr) << "column 0 is not edited";

    // The next zoom regenerates the view: the first X is gone, the second is drawn.
    height = viewHeight();
    ASSERT_TRUE(cellClick(5, 2));
    EXPECT_NEAR(viewCentre().x, points()[6].pt.x, 1e-9);
    EXPECT_EQ(temporaryVectors(), zoomMark(points()[6].pt, height));
    EXPECT_FALSE(documents().anyDocumentLocked());

    ASSERT_TRUE(ui(u"-UI CHECK 111 ON"));
    EXPECT_EQ(docData().bShowTurn, 1);
    EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(cell(2, 3), QStringLiteral("拐点"));
    ASSERT_TRUE(ui(u"-UI CHECK 111 OFF"));
    EXPECT_EQ(docData().bShowTurn, 0);
    EXPECT_EQ(list().GetItemCount(), 7);
}

// Ctrl+C on the list: the rows it shows, selected ones only when there are any, each the
// point table's row of the record its number names (the hidden turning point left out).
TEST_F(DataTab, CtrlCCopiesTheSelectedRowsOrAllAsTabSeparatedText) {
    const auto copied = [this] {
        QGuiApplication::clipboard()->clear();
        list().setFocus();
        QTest::keyClick(&list(), Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text().toStdU16String();
    };
    // The number fields of the copied lines after the header.
    const auto numbers = [](const std::u16string& text) {
        QStringList lines =
            QString::fromStdU16String(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_FALSE(lines.isEmpty());
        EXPECT_TRUE(!lines.isEmpty() &&
                    lines.front().startsWith(QStringLiteral("No\tX\tY\t距离\t高程")));
        QStringList fields;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            fields.push_back(lines[i].section(u'\t', 0, 0));
        }
        return fields;
    };
    struct Case {
        const char* name;
        std::vector<int> selectedRows;
        std::vector<std::size_t> records;
    };
    const Case cases[] = {
        {"nothing selected: every row shown", {}, {0, 1, 3, 4, 5, 6, 7}},
        {"rows 4 and 1, in list order", {4, 1}, {1, 5}},
        {"the last row", {6}, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list().clearSelection();
        for (const int row : c.selectedRows) {
            list().selectionModel()->select(list().model()->index(row, 0),
                                            QItemSelectionModel::Select |
                                                QItemSelectionModel::Rows);
        }
        const std::u16string text = copied();
        EXPECT_EQ(text, PointTableText(points(), c.records));
        QStringList expected;
        for (const std::size_t i : c.records) {
            expected.push_back(QString::number(i + 1));
        }
        EXPECT_EQ(numbers(text), expected);
    }
    // The added point's row carries its layer, note and kind.
    list().clearSelection();
    list().selectionModel()->select(list().model()->index(4, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_NE(copied().find(u"\t加点层\t加点\t0\t0\t加点\r\n"), std::u16string::npos);
    EXPECT_EQ(list().GetItemCount(), 7) << "copying changes nothing";
    EXPECT_EQ(points().size(), 8u);
}

TEST_F(DataTab, TheFirstAndLastRecordsKeepTheirMarksAndNotesButTheirElevationIsEdited) {
    for (const int row : {0, 6}) {
        SCOPED_TRACE(row);
        const int i = row == 0 ? 0 : 7;
        for (const int c : {2, 4}) {
            ASSERT_TRUE(cellDoubleClick(row, c));
        }
        EXPECT_EQ(points()[i].bDelete, 0);
        EXPECT_EQ(points()[i].bMark, 1);
        EXPECT_EQ(cell(row, 2), QString());
        EXPECT_EQ(cell(row, 4), QStringLiteral("√"));
        ASSERT_TRUE(cellClick(row, 3));
        EXPECT_EQ(editor(), nullptr) << "no note editor";

        ASSERT_TRUE(cellClick(row, 1));
        ASSERT_NE(editor(), nullptr);
        ASSERT_TRUE(edit(u"99.5", u"ENTER"));
        EXPECT_EQ(points()[i].dHigh, 99.5);
        EXPECT_EQ(cell(row, 1), QStringLiteral("99.5"));
    }
}

TEST_F(DataTab, TheIncrementModeOpensTheEditorAtTheRowAboveAndTheIncrement) {
    ASSERT_TRUE(ui(u"-UI CHECK 127 ON"));
    ASSERT_TRUE(ui(u"-UI TYPE 128 0.5"));
    EXPECT_EQ(docData().bAddNum, 1);
    EXPECT_EQ(docData().dAddNum, 0.5);

    // Row 2 (record 3) under row 1, which shows 101.25.
    ASSERT_TRUE(cellClick(2, 1));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("101.75"));
    ASSERT_TRUE(ui(u"-UI KEY 1001 ENTER"));
    EXPECT_EQ(points()[3].dHigh, 101.75);
    EXPECT_EQ(cell(2, 1), QStringLiteral("101.75"));

    ASSERT_TRUE(cellClick(0, 1));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("100")) << "row 0 opens with its own text";
    ASSERT_TRUE(ui(u"-UI KEY 1001 ESC"));

    // An increment box that is no number: the framework's message, the old increment kept.
    ASSERT_TRUE(ui(u"-UI TYPE 128 x"));
    EXPECT_EQ(docData().dAddNum, 0.5);
    EXPECT_EQ(text(IDC_ADD_NUM_VALUE), QStringLiteral("0.5"));
    EXPECT_EQ(dialogs_.messages().size(), 1u);
}

TEST_F(DataTab, EditsAreWrittenBackToTheRecordOfTheirRow) {
    struct Case {
        const char* name;
        int row;
        int column;
        std::u16string typed;
        std::u16string key;
        QString shown;
    };
    // Row 3 shows record 4 (103, note empty).
    const Case cases[] = {
        {"12.500 is stored as 12.5", 3, 1, u"12.500", u"ENTER", "12.5"},
        {"a letter is refused", 3, 1, u"12a", u"ENTER", "12.5"},
        {"Esc keeps the old text", 3, 1, u"77", u"ESC", "12.5"},
        {"a free note with blanks", 3, 3, u"陡坎 A 2", u"ENTER", "陡坎 A 2"},
        {"Esc keeps the old note", 3, 3, u"x", u"ESC", "陡坎 A 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(cellClick(c.row, c.column));
        ASSERT_NE(editor(), nullptr);
        ASSERT_TRUE(edit(c.typed, c.key));
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(cell(c.row, c.column), c.shown);
    }
    EXPECT_EQ(points()[4].dHigh, 12.5);
    EXPECT_EQ(utf8(points()[4].strNote), "陡坎 A 2");
    EXPECT_EQ(points()[3].dHigh, 102) << "no other record changed";
    EXPECT_EQ(points()[5].strNote, u"加点");

    // An elevation with more decimals than the list shows keeps them when the edit is
    // cancelled.
    points()[4].dHigh = 12.34567;
    ReloadPaletteTabs();
    ASSERT_TRUE(cellClick(3, 1));
    EXPECT_EQ(editor()->text(), QStringLiteral("12.346"));
    ASSERT_TRUE(ui(u"-UI KEY 1001 ESC"));
    EXPECT_EQ(points()[4].dHigh, 12.34567);
}

TEST_F(DataTab, DoubleClicksToggleDeleteAndMarkWithTheRowsColours) {
    const QColor base = list().palette().color(QPalette::Base);
    const QColor text = list().palette().color(QPalette::Text);
    ASSERT_TRUE(cellDoubleClick(1, 2)); // odd row, record 1
    ASSERT_TRUE(cellDoubleClick(2, 2)); // even row, record 3
    EXPECT_EQ(points()[1].bDelete, 1);
    EXPECT_EQ(points()[3].bDelete, 1);
    EXPECT_EQ(cell(1, 2), QStringLiteral("×"));
    for (const int row : {1, 2}) {
        EXPECT_EQ(list().rowBackground(row), kDeleted) << row;
        EXPECT_EQ(list().rowText(row), kDeletedText) << row;
    }
    // As painted: the middle of the empty mark column, with no row selected.
    list().clearSelection();
    settle();
    const QImage picture = list().viewport()->grab().toImage();
    const auto painted = [this, &picture](int row) {
        return picture.pixelColor(list().visualRect(list().model()->index(row, 4)).center());
    };
    EXPECT_EQ(painted(1), kDeleted);
    EXPECT_EQ(painted(3), kOdd) << "an odd row without an entry";

    ASSERT_TRUE(cellDoubleClick(1, 2));
    ASSERT_TRUE(cellDoubleClick(2, 2));
    EXPECT_EQ(points()[1].bDelete, 0);
    EXPECT_EQ(points()[3].bDelete, 0);
    EXPECT_EQ(cell(1, 2), QString());
    EXPECT_EQ(list().rowBackground(1), kOdd);
    EXPECT_EQ(list().rowText(1), kDeletedText) << "restored odd rows keep the grey text";
    EXPECT_EQ(list().rowBackground(2), base);
    EXPECT_EQ(list().rowText(2), text);

    ASSERT_TRUE(cellDoubleClick(4, 4)); // record 5, the added point
    EXPECT_EQ(points()[5].bMark, 1);
    EXPECT_EQ(cell(4, 4), QStringLiteral("√"));
    ASSERT_TRUE(cellDoubleClick(4, 4));
    EXPECT_EQ(points()[5].bMark, 0);
    EXPECT_EQ(cell(4, 4), QString());

    // A refill draws the defaults again, and deleted records in their colours.
    ASSERT_TRUE(cellDoubleClick(3, 2)); // record 4
    ASSERT_TRUE(ui(u"-UI CHECK 111 ON"));
    EXPECT_EQ(list().rowBackground(1), kOdd);
    EXPECT_EQ(list().rowText(1), text);
    EXPECT_EQ(cell(4, 2), QStringLiteral("×")) << "record 4 on row 4 with the turning point";
    EXPECT_EQ(list().rowBackground(4), kDeleted);
    EXPECT_EQ(list().rowBackground(3), kOdd);
}

// The rule of the summary text: ", " + summary + "," searched for ", " + layer + ",".
bool summaryRuleKeeps(const QString& summary, const std::u16string& layer) {
    const QString h = QStringLiteral(", ") + summary + QStringLiteral(",");
    const QString k = QStringLiteral(", ") + QString::fromStdU16String(layer) + QStringLiteral(",");
    return h.contains(k);
}

TEST_F(DataTab, TheFilterKeepsTheTickedLayersAsTheSummaryRuleDoesWithAComma) {
    struct Case {
        const char* name;
        std::vector<std::u16string> layers;
        std::set<std::u16string> ticked;
    };
    const Case cases[] = {
        {"every layer ticked", {u"DGX", u"DGX1", u"SQX"}, {u"DGX", u"DGX1", u"SQX"}},
        {"none ticked", {u"DGX", u"DGX1", u"SQX"}, {}},
        {"a name that begins another", {u"DGX", u"DGX1", u"SQX"}, {u"DGX"}},
        {"the longer of the two", {u"DGX", u"DGX1", u"SQX"}, {u"DGX1"}},
        {"a name that ends another", {u"DGX", u"GX", u"X"}, {u"GX"}},
        {"names with blanks", {u"A", u"A B", u"B"}, {u"A B"}},
        {"two of three", {u"首曲线", u"首曲线1", u"计曲线"}, {u"首曲线", u"计曲线"}},
        {"the last one", {u"首曲线", u"首曲线1", u"计曲线"}, {u"首曲线1"}},
    };
    for (const char* separator : {",", ";"}) {
        combo().SetListSeparator(QString::fromLatin1(separator));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " with \"" + separator + "\"");
            // One contour per layer between start, turning point, added point and end.
            CDocData& data = docData();
            data.vecLayer = c.layers;
            data.vecData = {record(0, 0, 100, kEndpoint, u""), record(1, 10, 0, kTurning, u""),
                            record(2, 20, 50, kAdded, u"加点层")};
            for (const std::u16string& layer : c.layers) {
                data.vecData.push_back(record(static_cast<int>(data.vecData.size()),
                                              10.0 * static_cast<double>(data.vecData.size() + 1),
                                              60, kFiltered, layer));
            }
            data.vecData.push_back(
                record(static_cast<int>(data.vecData.size()), 100, 70, kEndpoint, u""));
            ReloadPaletteTabs();
            ASSERT_EQ(combo().count(), static_cast<int>(c.layers.size()));
            for (int item = 0; item < combo().count(); ++item) {
                if (c.ticked.count(combo().itemText(item).toStdU16String()) == 0) {
                    ASSERT_TRUE(ui(u"-UI COMBO 108 ITEM " + number(item)));
                }
            }
            ASSERT_TRUE(ui(u"-UI COMBO 108 CLOSE"));
            const QStringList ticked = combo().CheckedItemTexts();
            EXPECT_EQ(combo().GetWindowText(),
                      ticked.join(QString::fromLatin1(separator) + QLatin1Char(' ')));
            ASSERT_TRUE(ui(u"-UI CLICK 109"));

            QStringList shownLayers;
            for (const CDataStruct& point : points()) {
                const bool keep = c.ticked.count(point.strLayer) != 0;
                if (point.nType == kEndpoint || point.nType == kTurning) {
                    continue;
                }
                EXPECT_EQ(point.nType, keep ? kContour : kFiltered) << utf8(point.strLayer);
                EXPECT_EQ(keep, summaryRuleKeeps(ticked.join(QStringLiteral(", ")), point.strLayer))
                    << "the summary rule with a comma agrees on " << utf8(point.strLayer);
                if (keep) {
                    shownLayers.push_back(QString::fromStdU16String(point.strLayer));
                }
            }
            EXPECT_EQ(points().front().nType, kEndpoint);
            EXPECT_EQ(points()[1].nType, kTurning);
            EXPECT_EQ(points().back().nType, kEndpoint);
            // The list: start, the kept contours in order, end.
            EXPECT_EQ(column(5), QStringList({""}) + shownLayers + QStringList({""}));
        }
    }
    // Where the separator is ";" the summary rule finds no name among two or more ticked: the
    // fault the filter by the items themselves mends.
    EXPECT_FALSE(summaryRuleKeeps(QStringLiteral("DGX; SQX"), u"DGX"));
}

// Points hidden by the filter are saved hidden and come back hidden, although the refilled
// filter shows every layer ticked; "筛选" shows them again.
TEST_F(DataTab, HiddenPointsStayHiddenThroughTheDataFileUntilTheFilterRunsAgain) {
    ASSERT_TRUE(ui(u"-UI COMBO 108 TEXT SQX"));
    ASSERT_TRUE(ui(u"-UI COMBO 108 CLOSE"));
    ASSERT_TRUE(ui(u"-UI CLICK 109"));
    ASSERT_EQ(points()[3].nType, kFiltered);
    const std::u16string file = (folder() / "hidden.txt").u16string();
    dialogs_.answerFileDialog(file);
    ASSERT_TRUE(ui(u"-UI CLICK 104"));
    documents().newDocument();
    settle();
    dialogs_.answerFileDialog(file);
    ASSERT_TRUE(ui(u"-UI CLICK 103"));
    ASSERT_EQ(points().size(), 8u);
    EXPECT_EQ(points()[3].nType, kFiltered);
    EXPECT_FALSE(column(5).contains(QStringLiteral("SQX")));
    // The added point, hidden by the filter too, is no longer of its kind: its layer is offered.
    EXPECT_EQ(points()[5].nType, kFiltered);
    EXPECT_EQ(combo().CheckedItemTexts(), QStringList({"DGX", "DGX1", "SQX", "加点层"}));
    ASSERT_TRUE(ui(u"-UI CLICK 109"));
    EXPECT_EQ(points()[3].nType, kContour);
    EXPECT_EQ(column(5), QStringList({"", "DGX", "SQX", "DGX1", "加点层", "DGX", ""}));
}

TEST_F(DataTab, TheFilterDoesNothingWithoutPoints) {
    docData().vecData.clear();
    ReloadPaletteTabs();
    ASSERT_TRUE(ui(u"-UI COMBO 108 ITEM 0"));
    ASSERT_TRUE(ui(u"-UI COMBO 108 CLOSE"));
    ASSERT_TRUE(ui(u"-UI CLICK 109"));
    EXPECT_TRUE(points().empty());
    EXPECT_EQ(list().GetItemCount(), 0);
}

// The section line along the x axis from 0 to 290 with a record every 10 m (numbers 1 to 30),
// the record at 40 a turning point.
class AddingPoints : public DataTab {
protected:
    void SetUp() override {
        DataTab::SetUp();
        CDocData& data = docData();
        data.vecPnt = {CPntList(0, {0, 0, 0}, 0), CPntList(1, {40, 0, 0}, 40),
                       CPntList(2, {290, 0, 0}, 290)};
        data.vecData.clear();
        for (int i = 0; i < 30; ++i) {
            const Adesk::Int32 type = i == 0 || i == 29 ? kEndpoint : i == 4 ? kTurning : kContour;
            CDataStruct r = record(i, 10.0 * i, 100 + i, type, type == kContour ? u"DGX" : u"");
            r.pt = AcGePoint3d(10.0 * i, 0, 100 + i);
            data.vecData.push_back(r);
        }
        data.vecLayer = {u"DGX"};
        ReloadPaletteTabs();
    }

    // "加点" with the user's line from (x, -5, z) to (x, 5).
    void addAt(double x, double z) {
        Picks picks(gui_.input(), {AcGePoint3d(x, -5, z), AcGePoint3d(x, 5, 0)});
        EXPECT_TRUE(ui(u"-UI CLICK 113"));
        EXPECT_TRUE(picks.allTaken());
    }
    std::set<int> selectedRows() {
        std::set<int> rows;
        for (const QModelIndex& index : list().selectionModel()->selectedRows()) {
            rows.insert(index.row());
        }
        return rows;
    }
    bool wholeInView(int row) {
        const QRect rect = list().visualRect(list().model()->index(row, 0));
        return list().viewport()->rect().contains(rect);
    }
};

TEST_F(AddingPoints, TheRowOfTheNewPointIsSelectedScrolledIntoViewAndFocused) {
    // Crossing at 65: after record 6, so k = 7 and the row showing 8, which is row 6 with the
    // turning point hidden.
    addAt(65, 150);
    ASSERT_EQ(points().size(), 31u);
    const CDataStruct& added = points()[7];
    EXPECT_EQ(added.nIndex, 7);
    EXPECT_EQ(added.dDist, 65);
    EXPECT_EQ(added.dHigh, 150);
    EXPECT_EQ(added.nType, kAdded);
    EXPECT_EQ(points()[8].nIndex, 8) << "the records after it renumbered";
    EXPECT_EQ(cell(6, 0), QStringLiteral("8"));
    EXPECT_EQ(cell(6, 3), QStringLiteral("加点"));
    EXPECT_EQ(selectedRows(), std::set<int>{6});
    EXPECT_TRUE(list().hasFocus());
    EXPECT_TRUE(wholeInView(6));
    EXPECT_EQ(combo().count(), 1) << "the layer filter is not refilled";

    // Near the end of the list, below what it shows.
    list().scrollToTop();
    addAt(275, 120);
    EXPECT_EQ(points()[29].dDist, 275);
    EXPECT_EQ(points()[29].nIndex, 29);
    EXPECT_EQ(cell(28, 0), QStringLiteral("30"));
    EXPECT_EQ(selectedRows(), std::set<int>{28});
    EXPECT_TRUE(wholeInView(28));
    EXPECT_GT(list().verticalScrollBar()->value(), 0);
}

TEST_F(AddingPoints, ALineThatCrossesNothingSelectsNoRowAndAnEmptyListAddsNothing) {
    addAt(400, 150);
    EXPECT_EQ(points().size(), 30u);
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_EQ(list().GetItemCount(), 29);

    docData().vecData.clear();
    ReloadPaletteTabs();
    const std::size_t printed = printed_.text().size();
    ASSERT_TRUE(ui(u"-UI CLICK 113"));
    EXPECT_FALSE(gui_.input().isWaiting());
    EXPECT_TRUE(points().empty());
    EXPECT_EQ(printed_.text().find(u"选择起点", printed), std::u16string::npos)
        << "no pick was asked";
}

TEST_F(AddingPoints, ArrowKeysZoomToTheNextOrPreviousRowsRecord) {
    ASSERT_TRUE(cellClick(3, 0)); // number 4, the row above the hidden turning point
    ASSERT_TRUE(ui(u"-UI KEY 106 DOWN"));
    EXPECT_NEAR(viewCentre().x, points()[5].pt.x, 1e-9) << "row 4 shows record 5";
    EXPECT_EQ(list().currentRow(), 4) << "the list moves its selection";
    ASSERT_TRUE(ui(u"-UI KEY 106 UP"));
    EXPECT_NEAR(viewCentre().x, points()[3].pt.x, 1e-9);

    ASSERT_TRUE(cellClick(0, 0));
    ASSERT_TRUE(ui(u"-UI KEY 106 UP"));
    EXPECT_NEAR(viewCentre().x, points()[0].pt.x, 1e-9) << "up on row 0 stays on row 0";
    EXPECT_EQ(list().currentRow(), 0);

    const int last = list().GetItemCount() - 1;
    ASSERT_TRUE(cellClick(last, 0));
    const AcGePoint3d before = viewCentre();
    temporaryVectors().clear();
    ASSERT_TRUE(ui(u"-UI KEY 106 DOWN"));
    EXPECT_EQ(viewCentre(), before) << "past the last row names no record";
    EXPECT_TRUE(temporaryVectors().empty());
}

// A page of its own beside the palette, for its size.
class DataPage : public PaletteTest {
protected:
    void SetUp() override {
        PaletteTest::SetUp();
        fillPoints();
        parent_.show();
        parent_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parent_));
        page_ = std::make_unique<CDataDlg>();
        ASSERT_TRUE(CreateDialogFromResource(*page_, IDD_DATA_TAB, &parent_));
        settle();
    }
    QWidget parent_;
    std::unique_ptr<CDataDlg> page_;
};

TEST_F(DataPage, APageFourHundredPixelsHighLaysOutItsListAndBottomRow) {
    page_->resize(page_->width(), 400);
    settle();
    EXPECT_EQ(GetDlgItem<QWidget>(*page_, IDC_POINT_LIST)->height(), 270);
    for (const int id : {IDC_ADD_NUM, IDC_ADD_NUM_VALUE, IDC_SHOW_TURN}) {
        EXPECT_EQ(GetDlgItem<QWidget>(*page_, id)->y(), 375) << id;
    }
    EXPECT_EQ(GetDlgItem<QWidget>(*page_, IDC_ADD_POINT)->y(), 374);
}

// Another drawing becomes current while an edit is open (its tab takes no focus): the list is
// refilled from the other drawing and the edit is cancelled; its text reaches neither record.
TEST_F(DataTab, AnEditOpenWhenAnotherDrawingBecomesCurrentIsCancelled) {
    AcApDocument* first = documents().curDocument();
    ASSERT_TRUE(cellClick(1, 1));
    ASSERT_TRUE(ui(u"-UI KEYS 1001 55"));
    AcApDocument* second = documents().newDocument();
    ASSERT_NE(second, nullptr);
    settle();
    fillPoints();
    ReloadPaletteTabs();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(points()[1].dHigh, 40) << "the other drawing's record is untouched";
    EXPECT_EQ(cell(1, 1), QStringLiteral("40"));
    ASSERT_EQ(documents().activateDocument(first), Acad::eOk);
    settle();
    EXPECT_EQ(points()[1].dHigh, 101.25) << "the first drawing's record is untouched";
}

// The palette goes (the module's unload) while an edit is open: the edit ends as its window goes,
// as at any loss of the focus, while the page still stands.
TEST_F(DataTab, ThePaletteDeletedWithAnEditOpenEndsTheEditFirst) {
    ASSERT_TRUE(cellClick(1, 1));
    ASSERT_NE(editor(), nullptr);
    ASSERT_TRUE(ui(u"-UI KEYS 1001 55"));
    DeletePaletteSet();
    settle();
    EXPECT_EQ(points()[1].dHigh, 55);
}

// The data tab after an acquisition on the sample drawing, and with the title tip over a note
// too long for its column; the pictures (the palette set floating, the tip laid over it where it
// stands on the screen) are kept in the test's folder for the documentation.
TEST_F(PaletteTest, PicturesOfTheDataTabAfterAnAcquisitionAndWithATitleTip) {
    const std::filesystem::path sample =
        std::filesystem::path(KZP_SOURCE_DIR) / "samples" / "volcano.dxf";
    ASSERT_NE(ap::openDrawing(documents(), sample.u16string(),
                              [this](std::u16string_view text) { app_.print(text); }),
              nullptr);
    ASSERT_TRUE(ap::zoomExtents(app_.editor()));
    vexa();
    const QRect floating(50, 50, 320, 720);
    ASSERT_TRUE(g_pPaletteSet->RestoreControlBar(AFX_IDW_DOCKBAR_FLOAT, &floating));
    settle();
    {
        Picks pick(gui_.input(), {AcGePoint3d(1757229, 5917438, 0)});
        ASSERT_TRUE(ui(u"-UI CLICK 110"));
    }
    CListCtrlEx& list = *hostDialog().dataTab().pointList();
    ASSERT_EQ(docData().vecData.size(), 234u) << "the sample's 233 crossings, less three at "
                                                 "vertices, and its four vertices";
    EXPECT_EQ(list.GetItemCount(), 232) << "the two turning points are not listed";
    const std::filesystem::path pictures = folder() / "pictures";
    std::filesystem::create_directories(pictures);
    const QString folderName = QString::fromStdString(pictures.string()) + QChar('/');
    ASSERT_TRUE(g_pPaletteSet->grab().save(folderName + QStringLiteral("data-tab.png")));

    const QString note = QStringLiteral("陡坎下缘冲沟口");
    ASSERT_TRUE(ui(u"-UI CELL 106 3 3"));
    ASSERT_TRUE(ui(u"-UI KEYS 1001 " + note.toStdU16String()));
    ASSERT_TRUE(ui(u"-UI KEY 1001 ENTER"));
    EXPECT_EQ(docData().vecData[3].strNote, note.toStdU16String());
    QWidget& window = *list.window();
    const QPoint cell = list.visualRect(list.model()->index(3, 3)).center();
    QTest::mouseMove(window.windowHandle(), list.viewport()->mapTo(&window, cell));
    settle();
    const CTitleTip& tip = list.titleTip();
    ASSERT_TRUE(tip.isVisible()) << "the note is wider than its column";
    EXPECT_TRUE(list.hasFocus());
    QPixmap picture = g_pPaletteSet->grab();
    {
        QPainter painter(&picture);
        painter.drawPixmap(tip.mapToGlobal(QPoint()) - g_pPaletteSet->mapToGlobal(QPoint()),
                           const_cast<CTitleTip&>(tip).grab());
    }
    ASSERT_TRUE(picture.save(folderName + QStringLiteral("data-tab-title-tip.png")));
}

} // namespace
} // namespace palettetest
