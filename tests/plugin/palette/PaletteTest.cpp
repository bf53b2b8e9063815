// The palette driven as a user drives it: the command's first and later runs, the tabs, the
// close button, Enter and Escape, the layout at the smallest and the largest size, the focus.
#include "PaletteFixture.h"
#include "host/api/adui.h"
#include "host/api/db.h"
#include "host/core/ap/Zoom.h"
#include "host/gui/DrawingWidget.h"
#include "host/gui/MainWindow.h"
#include "platform/registry/Registry.h"
#include "plugin/frame/DocData.h"
#include "plugin/frame/Settings.h"
#include "plugin/palette/DialogResource.h"
#include "plugin/palette/TabSheet.h"
#include "plugin/resources/ResourceIds.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace palettetest {
namespace {

int paletteSetsAlive() {
    int sets = 0;
    for (QWidget* widget : QApplication::allWidgets()) {
        sets += dynamic_cast<CMyPaletteSet*>(widget) != nullptr ? 1 : 0;
    }
    return sets;
}

TEST_F(PaletteTest, TheFirstRunMakesThePaletteSetAndLaterRunsOnlyShowIt) {
    CDocData stored;
    stored.XScale = 2000;
    SaveSettings(stored);
    ASSERT_EQ(g_pPaletteSet, nullptr);
    vexa();
    ASSERT_NE(g_pPaletteSet, nullptr);
    ASSERT_NE(g_pPalette, nullptr);
    EXPECT_TRUE(g_pPaletteSet->isVisible());
    EXPECT_EQ(g_pPaletteSet->windowTitle(), QStringLiteral("Vexalon"));
    EXPECT_EQ(g_pPaletteSet->dockSide(), gui::DockSide::left);
    EXPECT_EQ(g_pPaletteSet->GetMinimumSize(), QSize(300, 400));
    EXPECT_EQ(g_pPaletteSet->GetMaximumSize(), QSize(600, 800));
    ASSERT_EQ(g_pPaletteSet->GetPaletteCount(), 1);
    EXPECT_EQ(g_pPaletteSet->GetPalette(0), g_pPalette);
    EXPECT_EQ(g_pPalette->GetName(), u"数据");
    EXPECT_EQ(hostDialog().geometry(), g_pPalette->rect()) << "the host dialog fills the palette";

    CTabSheet* tabs = hostDialog().tabSheet();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("  数 据  "));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("  成 图  "));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(hostDialog().dataTab().isVisible());
    EXPECT_FALSE(hostDialog().drawTab().isVisible());
    EXPECT_EQ(docData().XScale, 2000) << "the first run loads the stored settings";

    CMyPaletteSet* first = g_pPaletteSet;
    docData().XScale = 700;
    vexa();
    EXPECT_EQ(g_pPaletteSet, first);
    EXPECT_EQ(paletteSetsAlive(), 1);
    EXPECT_EQ(docData().XScale, 700) << "a later run changes no data";
}

TEST_F(PaletteTest, ClickingTheDrawingTabReloadsItAndClickingItAgainChangesNothing) {
    vexa();
    docData().XScale = 1234;
    ASSERT_TRUE(ui(u"-UI TAB 102 1"));
    EXPECT_TRUE(hostDialog().drawTab().isVisible());
    EXPECT_EQ(text(IDC_X_SCALE), QStringLiteral("1234"));

    docData().XScale = 4321;
    ASSERT_TRUE(ui(u"-UI TAB 102 1"));
    EXPECT_EQ(text(IDC_X_SCALE), QStringLiteral("1234"));

    fillPoints();
    ASSERT_TRUE(ui(u"-UI TAB 102 0"));
    auto* list = control<QTableWidget>(IDC_POINT_LIST);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rowCount(), 4) << "the data tab reloads as it comes to the front";
}

TEST_F(PaletteTest, AfterTheCloseButtonVexaShowsTheSameTabAgain) {
    vexa();
    ASSERT_TRUE(ui(u"-UI TAB 102 1"));
    QAbstractButton* close =
        g_pPaletteSet->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
    ASSERT_NE(close, nullptr);
    close->click();
    settle();
    EXPECT_FALSE(g_pPaletteSet->isVisible());
    vexa();
    EXPECT_TRUE(g_pPaletteSet->isVisible());
    EXPECT_EQ(hostDialog().tabSheet()->currentIndex(), 1);
    EXPECT_TRUE(hostDialog().drawTab().isVisible());
}

TEST_F(PaletteTest, EnterAndEscapeNeverCloseAPage) {
    vexa();
    const auto pagesStand = [this] {
        return g_pPaletteSet->isVisible() && hostDialog().isVisible() &&
               hostDialog().tabSheet()->isVisible();
    };
    for (const char16_t* key : {u"ENTER", u"ESC"}) {
        SCOPED_TRACE(utf8(key));
        ASSERT_TRUE(ui(u"-UI TAB 102 0"));
        ASSERT_TRUE(ui(std::u16string(u"-UI KEY 128 ") + key));
        EXPECT_TRUE(pagesStand() && hostDialog().dataTab().isVisible());
        ASSERT_TRUE(ui(u"-UI TAB 102 1"));
        ASSERT_TRUE(ui(std::u16string(u"-UI KEY 116 ") + key));
        EXPECT_TRUE(pagesStand() && hostDialog().drawTab().isVisible());
        ASSERT_TRUE(ui(std::u16string(u"-UI KEY 112 ") + key));
        EXPECT_TRUE(pagesStand());
    }
}

// In the window "获取交点数据" waits for the pick in the drawing (the focus goes to the drawing
// view first); the picked line, its two ends and the contour it crosses become the list.
TEST_F(PaletteTest, GetSectionLineWaitsForThePickInTheWindowAndFillsTheList) {
    AcApDocument* doc = documents().curDocument();
    ASSERT_EQ(documents().lockDocument(doc, AcAp::kWrite), Acad::eOk);
    AcDbBlockTableRecord* model = nullptr;
    ASSERT_EQ(acdbOpenObject(model, doc->database()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    for (auto* line : {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 50, 0)),
                       new AcDbLine(AcGePoint3d(30, -20, 30), AcGePoint3d(30, 60, 30))}) {
        ASSERT_EQ(model->appendAcDbEntity(line), Acad::eOk);
        line->close();
    }
    model->close();
    ASSERT_EQ(documents().unlockDocument(doc), Acad::eOk);
    ASSERT_TRUE(ap::zoomExtents(app_.editor()));
    vexa();
    bool waited = false;
    QTimer::singleShot(0, [this, &waited] {
        waited = gui_.input().isWaiting();
        EXPECT_TRUE(gui_.view().hasFocus()) << "the drawing has the keyboard focus for the pick";
        gui_.input().answer(ed::PointPicked{AcGePoint3d(50, 25, 0), false});
    });
    ASSERT_TRUE(ui(u"-UI CLICK 110"));
    EXPECT_TRUE(waited);
    EXPECT_EQ(docData().vecPnt.size(), 2u);
    ASSERT_EQ(docData().vecData.size(), 3u) << utf8(printed_.text());
    EXPECT_EQ(docData().vecData[1].dHigh, 30);
    auto* list = control<QTableWidget>(IDC_POINT_LIST);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("30"));
    EXPECT_NE(utf8(printed_.text()).find("命令:请选择直线或多段线"), std::string::npos);
}

TEST_F(PaletteTest, TheDrawingMayTakeTheFocusBackOnlyWhileTheSetFloats) {
    vexa();
    EXPECT_FALSE(g_pPalette->CanFrameworkTakeFocus());
    const QRect floating(100, 100, 320, 500);
    ASSERT_TRUE(g_pPaletteSet->RestoreControlBar(AFX_IDW_DOCKBAR_FLOAT, &floating));
    settle();
    EXPECT_TRUE(g_pPalette->CanFrameworkTakeFocus());
}

// A dialog that goes while one of its boxes has the focus runs none of its handlers on the way:
// the box would store what it shows into the record from a half-destroyed dialog.
TEST_F(PaletteTest, ADialogDeletedWithTheFocusInABoxStoresNothing) {
    QWidget parent;
    parent.show();
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    docData().XScale = 700;
    auto page = std::make_unique<CDrawDlg>();
    ASSERT_TRUE(CreateDialogFromResource(*page, IDD_DRAW_TAB, &parent));
    settle();
    auto* box = GetDlgItem<QLineEdit>(*page, IDC_X_SCALE);
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->setText(QStringLiteral("3"));
    ASSERT_TRUE(box->hasFocus());
    page.reset();
    EXPECT_EQ(docData().XScale, 700);
}

TEST_F(PaletteTest, TheTabControlTakesAtMostSixteenPages) {
    CTabSheet sheet;
    std::vector<std::unique_ptr<CAcUiDialog>> pages;
    for (int i = 0; i < CTabSheet::kMaxPages; ++i) {
        pages.push_back(std::make_unique<CAcUiDialog>());
        EXPECT_TRUE(sheet.AddPage(u"page", pages.back().get(), IDD_DATA_TAB));
    }
    CAcUiDialog extra;
    EXPECT_FALSE(sheet.AddPage(u"one more", &extra, IDD_DATA_TAB));
    EXPECT_EQ(sheet.GetPageCount(), CTabSheet::kMaxPages);
}

// Where a control shows something: a label only as far as its text reaches (the resource lets
// the label of "第四步" run under the start of its line, beyond the text).
QRect shownPart(const QWidget& control) {
    QRect place = control.geometry();
    if (qobject_cast<const QLabel*>(&control) != nullptr) {
        place.setWidth(std::min(place.width(), control.sizeHint().width()));
    }
    return place;
}

// The direct children of a page that overlap, group boxes apart (they frame their controls).
std::vector<std::string> overlaps(const QWidget& page) {
    std::vector<QWidget*> controls;
    for (QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QGroupBox*>(child) == nullptr) {
            controls.push_back(child);
        }
    }
    std::vector<std::string> found;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            if (shownPart(*controls[i]).intersects(shownPart(*controls[j]))) {
                found.push_back(controls[i]->objectName().toStdString() + " and " +
                                controls[j]->objectName().toStdString());
            }
        }
    }
    return found;
}

// Where the text of a check box or radio button ends, in its own coordinates.
int textEnd(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(&button) != nullptr
                                            ? QStyle::SE_CheckBoxContents
                                            : QStyle::SE_RadioButtonContents;
    const QRect rect = button.style()->subElementRect(contents, &option, &button);
    return rect.left() + button.fontMetrics().horizontalAdvance(button.text());
}

// A page's controls lie inside the page, which is no wider than its pane: nothing is cut off,
// and nothing needs a horizontal scroll. A check box or radio button shows its whole text.
void expectWhole(const QWidget& page) {
    for (QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(page.rect().contains(child->geometry()))
            << child->objectName().toStdString() << " leaves the page";
        if (auto* button = qobject_cast<QAbstractButton*>(child);
            button != nullptr && (qobject_cast<QCheckBox*>(child) != nullptr ||
                                  qobject_cast<QRadioButton*>(child) != nullptr)) {
            EXPECT_LE(textEnd(*button), button->width())
                << button->objectName().toStdString() << " cuts its text ";
        }
    }
    EXPECT_EQ(overlaps(page), std::vector<std::string>{});
    const auto* pane = qobject_cast<const QScrollArea*>(page.parentWidget()->parentWidget());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->horizontalScrollBar()->maximum(), 0) << "the page is wider than its pane";
}

// The set floats at the smallest and the largest size; the host dialog, its tab control and
// buttons follow its size, the data tab's list and bottom row follow the page; the drawing tab,
// which keeps its resource layout, scrolls where the page is shorter. Each state's picture is
// kept in the test's folder.
TEST_F(PaletteTest, TheLayoutAtTheSmallestAndTheLargestSize) {
    vexa();
    fillPoints();
    ReloadPaletteTabs();
    for (const QSize size : {QSize(300, 400), QSize(600, 800)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        const QRect floating(QPoint(50, 50), size);
        ASSERT_TRUE(g_pPaletteSet->RestoreControlBar(AFX_IDW_DOCKBAR_FLOAT, &floating));
        settle();
        EXPECT_EQ(g_pPaletteSet->size(), size);
        const int cx = hostDialog().width();
        const int cy = hostDialog().height();
        EXPECT_EQ(hostDialog().size(), g_pPalette->size());
        EXPECT_EQ(hostDialog().tabSheet()->geometry(), QRect(5, 5, cx - 10, cy - 40));
        for (const int id : {IDC_IMPORT_DATA, IDC_EXPORT_DATA, IDC_SAVE_SETTINGS}) {
            EXPECT_EQ(control<QWidget>(id)->y(), cy - 34) << id;
        }
        EXPECT_EQ(control<QWidget>(IDC_VERSION_TEXT)->y(), cy - 32);
        EXPECT_EQ(control<QWidget>(IDC_MAKER_TEXT)->y(), cy - 19);
        const QString name = QStringLiteral("palette-%1x%2-").arg(size.width()).arg(size.height());

        ASSERT_TRUE(ui(u"-UI TAB 102 0"));
        const CDataDlg& data = hostDialog().dataTab();
        EXPECT_EQ(control<QWidget>(IDC_POINT_LIST)->height(), data.height() - 130);
        EXPECT_EQ(control<QWidget>(IDC_ADD_NUM_VALUE)->y(), data.height() - 25);
        EXPECT_EQ(control<QWidget>(IDC_ADD_POINT)->y(), data.height() - 26);
        expectWhole(data);
        g_pPaletteSet->grab().save(QString::fromStdString(folder().string()) + QChar('/') + name +
                                   QStringLiteral("data.png"));

        ASSERT_TRUE(ui(u"-UI TAB 102 1"));
        expectWhole(hostDialog().drawTab());
        g_pPaletteSet->grab().save(QString::fromStdString(folder().string()) + QChar('/') + name +
                                   QStringLiteral("draw.png"));
    }
}

} // namespace
} // namespace palettetest
