// The data tab: exchange, list and filter refills, the layer filter, zooming to a point, the
// list's clicks, double-clicks, arrow keys, copies and edits, added points and the layout.
#include "plugin/palette/DataDlg.h"

#include "plugin/frame/DocData.h"
#include "plugin/frame/DocumentLock.h"
#include "plugin/numbers/NumberText.h"
#include "plugin/palette/DialogResource.h"
#include "plugin/palette/FocusLoss.h"
#include "plugin/palette/controls/CCheckComboBox.h"
#include "plugin/palette/controls/CListCtrlEx.h"
#include "plugin/resources/ResourceIds.h"
#include "plugin/table/PointTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

// Shows the section records of the current document as list rows and writes clicks, edits and
// filter choices back into those records. Start-up runs in a fixed order: the first exchange binds
// the controls, the list gets its columns, the handlers are connected, and LoadFromDocument fills
// everything. Later actions read the number in a row's column 0, let RecordIndex turn it into an
// index into vecData, and change that record. Changes to which points are shown end in
// RefillPointList, while a delete or mark toggle repaints its own row. The tab settings pass
// through the members between the controls and the record.
struct Column {
    const char16_t* header;
    Qt::Alignment alignment;
    int width;
};

// "No", " 高程", "删", "注释", "标", "图层", with their initial widths in pixels.
const std::array<Column, 6> kColumns = {{
    {u"No", Qt::AlignHCenter, 25},
    {u" 高程", Qt::AlignLeft, 50},
    {u"删", Qt::AlignHCenter, 30},
    {u"注释", Qt::AlignHCenter, 50},
    {u"标", Qt::AlignHCenter, 30},
    {u"图层", Qt::AlignLeft, 50},
}};
// These indices name positions in kColumns, so moving a column there means changing them too.
// Column 0 has no constant: it holds the record number that RecordIndex reads.
constexpr int kElevationColumn = 1;
constexpr int kDeleteColumn = 2;
constexpr int kNoteColumn = 3;
constexpr int kMarkColumn = 4;
constexpr int kLayerColumn = 5;
// A minus sign is allowed anywhere in the typed text, so an entry such as "1-2" can still reach
// LeadingNumber, which reads it as 1.
constexpr char16_t kElevationCharacters[] = u"-0123456789.";
constexpr int kRowHeight = 20;
constexpr char16_t kDeletedMark[] = u"\u00D7";
constexpr char16_t kMarkedMark[] = u"\u221A";

// Row colours of deleted points, and of points restored on an odd row (even rows take the
// list's own window colours).
const QColor kDeletedBackground(190, 190, 190);
// Also the text colour of a restored odd row, so a change here shows on points that are not
// deleted.
const QColor kDeletedText(104, 105, 109);
const QColor kRestoredOddBackground(207, 239, 238);

// The temporary X over a zoomed point: its colour, and its half width as a share of the view's
// height.
constexpr int kZoomMarkColor = 100;
constexpr double kZoomMarkShare = 0.025;

// The list's height leaves this much of the page to the controls above and below it.
constexpr int kListHeightMargin = 130;
// Measured from the page's bottom edge up to the top edge of the controls, not to their lower
// edge.
constexpr int kBottomRowOffset = 25;
constexpr int kAddPointOffset = 26;
// Below this the list would show fewer than three rows under its header.
constexpr int kSmallestListHeight = 80;

// The size is passed along, so the view needs no terminating zero. QString keeps its own copy, and
// the result may outlive a temporary string such as the one FormatElevation returns.
QString text(std::u16string_view value) {
    return QString::fromUtf16(value.data(), static_cast<qsizetype>(value.size()));
}

// Null is accepted so that callers can pass the result of GetDlgItem straight in. Only the
// vertical position changes.
void moveTop(QWidget* control, int top) {
    if (control != nullptr) {
        control->move(control->x(), top);
    }
}

} // namespace

CDataDlg::CDataDlg() = default;

CDataDlg::~CDataDlg() {
    DisconnectHandlers();
}

bool CDataDlg::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    // As the platform's base initialisation: the first exchange binds the list and the combo.
    UpdateData(false);
    // The first exchange has just written the member's initial 0 to this box, so the record's
    // value is put in after it.
    if (auto* showTurn = GetDlgItem<QAbstractButton>(*this, IDC_SHOW_TURN)) {
        showTurn->setChecked(docData().bShowTurn != 0);
    }
    SetUpPointList();
    if (m_pointList != nullptr) {
        // The page lays its controls out for its height, down to a list of a few rows.
        const QRect controls = childrenRect();
        // QRect's right() is the last pixel inside the rectangle, hence the 1 added to get a
        // width. The least height is 80 + 130 = 210, at which resizeEvent leaves the list 80
        // pixels.
        setMinimumSize(controls.right() + 1, kSmallestListHeight + kListHeightMargin);
    }
    ConnectHandlers();
    LoadFromDocument();
    return true;
}

void CDataDlg::SetUpPointList() {
    if (m_pointList == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        m_pointList->InsertColumn(static_cast<int>(i), QString::fromUtf16(kColumns[i].header),
                                  kColumns[i].alignment, kColumns[i].width);
    }
    m_pointList->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_pointList->SetColumnCharset(QString::fromUtf16(kElevationCharacters), kElevationColumn);
}

void CDataDlg::ConnectHandlers() {
    const auto onClicked = [this](int id, void (CDataDlg::*handler)()) {
        if (auto* button = GetDlgItem<QAbstractButton>(*this, id)) {
            // The signal is clicked, not toggled: it follows the user's action but not setChecked
            // or setCheckState, so writing the record's values to the boxes does not run the
            // handlers.
            QObject::connect(button, &QAbstractButton::clicked, this,
                             [this, handler] { (this->*handler)(); });
        }
    };
    onClicked(IDC_GET_SECTION, &CDataDlg::OnGetSectionLine);
    onClicked(IDC_SHOW_TURN, &CDataDlg::OnShowTurnClicked);
    onClicked(IDC_ADD_NUM, &CDataDlg::OnAddNumClicked);
    onClicked(IDC_APPLY_FILTER, &CDataDlg::ApplyLayerFilter);
    onClicked(IDC_ADD_POINT, &CDataDlg::OnAddPoint);
    if (auto* increment = GetDlgItem<QLineEdit>(*this, IDC_ADD_NUM_VALUE)) {
        OnFocusLost(*increment, [this] { OnAddNumLost(); });
    }
    if (m_pointList != nullptr) {
        QObject::connect(m_pointList, &QTableWidget::cellClicked, this,
                         [this](int row, int column) { OnCellClicked(row, column); });
        QObject::connect(m_pointList, &QTableWidget::cellDoubleClicked, this,
                         [this](int row, int column) { OnCellDoubleClicked(row, column); });
        QObject::connect(m_pointList, &CListCtrlEx::cellEditEnded, this,
                         [this](int row, int column, const std::optional<QString>& edited) {
                             OnCellEditEnded(row, column, edited);
                         });
        m_pointList->installEventFilter(this);
    }
}

// The child widgets are deleted by the QWidget base, after the CDataDlg part is gone. Every
// connection from a direct child to this page is therefore cut here, along with the focus watching
// and the event filter.
void CDataDlg::DisconnectHandlers() {
    StopFocusLossWatching(*this);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->disconnect(this);
    }
    if (m_pointList != nullptr) {
        m_pointList->removeEventFilter(this);
    }
}

// The two controls are bound first and in either direction. The increment comes before the check
// boxes, so a text that is no number stops the pass and leaves both check members as they were.
void CDataDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Control(dx, IDC_LAYER_FILTER, m_layerCombo);
    DDX_Control(dx, IDC_POINT_LIST, m_pointList);
    DDX_Text(dx, IDC_ADD_NUM_VALUE, m_dAddNum);
    DDX_Check(dx, IDC_SHOW_TURN, m_bShowTurn);
    DDX_Check(dx, IDC_ADD_NUM, m_bAddNum);
}

// Each call makes a new CDataExchange, so a failure in one pass does not carry over into the next.
bool CDataDlg::UpdateData(bool saveAndValidate) {
    CDataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.failed();
}

// The refills read docData() directly and do not depend on the members. The members are then taken
// from the record before the exchange writes them out; reading the controls first would bring in
// the values of the document shown before.
void CDataDlg::LoadFromDocument() {
    RefillPointList();
    RefillLayerCombo();
    const CDocData& data = docData();
    m_bShowTurn = data.bShowTurn;
    m_dAddNum = data.dAddNum;
    m_bAddNum = data.bAddNum;
    UpdateData(false);
}

void CDataDlg::RefillPointList() {
    if (m_pointList == nullptr) {
        return;
    }
    // Cleared before the test for an empty vecData, so a document without points leaves no old
    // rows behind.
    m_pointList->DeleteAllItems();
    const CDocData& data = docData();
    if (data.vecData.empty()) {
        return;
    }
    // Advances only for records that are shown, so rows and records drift apart. If record 1 is
    // hidden, record 2 stands on row 1 with the number "3", given an nIndex of 2.
    int row = 0;
    for (const CDataStruct& point : data.vecData) {
        if (point.nType == kFiltered || (point.nType == kTurning && data.bShowTurn == 0)) {
            continue;
        }
        m_pointList->InsertItem(row, QString::number(point.nIndex + 1));
        m_pointList->SetItemText(row, kElevationColumn, text(FormatElevation(point.dHigh)));
        if (point.bDelete == 1) {
            m_pointList->SetItemText(row, kDeleteColumn, QString::fromUtf16(kDeletedMark));
            m_pointList->SetRowColors(row, kDeletedBackground, kDeletedText);
        }
        m_pointList->SetItemText(row, kNoteColumn, text(point.strNote));
        if (point.bMark == 1) {
            m_pointList->SetItemText(row, kMarkColumn, QString::fromUtf16(kMarkedMark));
        }
        m_pointList->SetItemText(row, kLayerColumn, text(point.strLayer));
        ++row;
    }
    m_pointList->FitColumnWidths(-1);
}

// The ticks only prepare the filter: no record changes its nType here, that happens when
// ApplyLayerFilter runs.
void CDataDlg::RefillLayerCombo() {
    if (m_layerCombo == nullptr) {
        return;
    }
    m_layerCombo->clear();
    m_layerCombo->ClearSummary();
    const std::vector<std::u16string>& layers = docData().vecLayer;
    if (layers.empty()) {
        return;
    }
    for (const std::u16string& layer : layers) {
        m_layerCombo->AddString(text(layer));
    }
    for (int item = 0; item < m_layerCombo->count(); ++item) {
        m_layerCombo->SetItemChecked(item, true);
    }
}

// The filter decides by the ticked items themselves, not by searching the summary for
// ", " + layer + ",": the summary joins the names with the user's list separator, which is not
// a comma in every locale. Where it is a comma the two agree for every valid layer name.
void CDataDlg::ApplyLayerFilter() {
    // Stays empty when nothing is ticked or there is no combo, and then every record other than
    // turning points and endpoints becomes hidden.
    std::set<std::u16string> ticked;
    if (m_layerCombo != nullptr) {
        for (const QString& layer : m_layerCombo->CheckedItemTexts()) {
            ticked.insert(layer.toStdU16String());
        }
    }
    std::vector<CDataStruct>& vecData = docData().vecData;
    if (vecData.empty()) {
        return;
    }
    for (CDataStruct& point : vecData) {
        if (point.nType == kTurning || point.nType == kEndpoint) {
            continue;
        }
        // A hidden point is judged again on every run, so ticking its layer later brings it back
        // as kContour. With A and B ticked, a point on C becomes kFiltered; once C is ticked too,
        // it is kContour again.
        point.nType = ticked.count(point.strLayer) != 0 ? kContour : kFiltered;
    }
    RefillPointList();
}

// toInt gives 0 for text that is no number, so such a cell yields -1. "12" yields 11. The upper
// end is not checked here, as the size of vecData is not looked at; this also relies on nIndex
// matching the record's position.
int CDataDlg::RecordIndex(int row) const {
    if (m_pointList == nullptr) {
        return -1;
    }
    return m_pointList->GetItemText(row, 0).toInt() - 1;
}

void CDataDlg::ZoomToRow(int row) {
    const int i = RecordIndex(row);
    const std::vector<CDataStruct>& vecData = docData().vecData;
    if (i < 0 || i >= static_cast<int>(vecData.size())) {
        return;
    }
    const double x = vecData[static_cast<std::size_t>(i)].pt.x;
    const double y = vecData[static_cast<std::size_t>(i)].pt.y;
    // Held until the function returns, so the view change, the extents update and the drawing all
    // happen under the one lock.
    const DocumentLock lock;
    AcDbViewTableRecord view;
    // The view starts as a capture of the current one, so setting the centre moves the picture and
    // leaves the other view settings as captured.
    m_getData.CaptureCurrentView(view);
    view.setCenterPoint(AcGePoint2d(x, y));
    acedSetCurrentView(&view, nullptr);
    if (AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase()) {
        database->updateExt(true);
    }
    // With a view height of 200, h is 5, and the strokes run between corners 5 units from the
    // point on each axis, making an X 10 units wide. They are drawn after the new view is set.
    const double h = view.height() * kZoomMarkShare;
    acedGrDraw(AcGePoint3d(x - h, y + h, 0), AcGePoint3d(x + h, y - h, 0), kZoomMarkColor, 0);
    acedGrDraw(AcGePoint3d(x - h, y - h, 0), AcGePoint3d(x + h, y + h, 0), kZoomMarkColor, 0);
    actrTransactionManager->flushGraphics();
    acedUpdateDisplay();
}

void CDataDlg::OnGetSectionLine() {
    m_getData.GetSectionLine();
    RefillPointList();
    RefillLayerCombo();
}

void CDataDlg::OnShowTurnClicked() {
    UpdateData(true);
    // Stored before the refill, because RefillPointList decides about turning points from the
    // record and not from the member.
    docData().bShowTurn = m_bShowTurn;
    RefillPointList();
}

void CDataDlg::OnAddNumClicked() {
    UpdateData(true);
    docData().bAddNum = m_bAddNum;
}

// The second exchange shows the number as it was understood: " +2.50 " comes back as "2.5". If the
// text is no number, the member keeps its last value and that value replaces the text in the box.
void CDataDlg::OnAddNumLost() {
    UpdateData(true);
    docData().dAddNum = m_dAddNum;
    UpdateData(false);
}

void CDataDlg::OnAddPoint() {
    if (docData().vecData.empty()) {
        return;
    }
    const int k = m_getData.AddPointByPick();
    RefillPointList();
    if (m_pointList == nullptr) {
        return;
    }
    // The new point's row has to be searched for by number, since hidden records make its row
    // differ from k. An index of 7 is found as "8". When no row shows the number, nothing is
    // selected.
    for (int row = 0; row < m_pointList->GetItemCount(); ++row) {
        if (m_pointList->GetItemText(row, 0).toInt() == k + 1) {
            m_pointList->EnsureVisible(row);
            // With the focus on the list, the arrow keys and the copy key reach eventFilter's
            // handling straight away.
            m_pointList->setFocus(Qt::OtherFocusReason);
            m_pointList->selectRow(row);
            return;
        }
    }
}

// A click in any column zooms to the point first. An editor opens only for the elevation and note
// columns, and nothing is stored until OnCellEditEnded.
void CDataDlg::OnCellClicked(int row, int column) {
    ZoomToRow(row);
    if (m_pointList == nullptr || row < 0 || row >= m_pointList->GetItemCount()) {
        return;
    }
    if (column == kElevationColumn) {
        if (row == 0 || m_bAddNum == 0) {
            m_pointList->OpenCellEditor(row, column, m_pointList->GetItemText(row, column));
        } else {
            // The row above is the previous point shown, not necessarily the previous record.
            UpdateData(true);
            // Taken from the text shown, so the sum starts from three decimals. With "12.5" above
            // and an increment of 0.25, the editor opens with "12.75". A deleted point in the row
            // above counts as well.
            const double above =
                LeadingNumber(m_pointList->GetItemText(row - 1, column).toStdU16String());
            m_pointList->OpenCellEditor(row, column, text(FormatElevation(m_dAddNum + above)));
        }
    } else if (column == kNoteColumn) {
        const int number = m_pointList->GetItemText(row, 0).toInt();
        const int size = static_cast<int>(docData().vecData.size());
        // The first and last records take no note: with ten records, numbers 2 to 9 open the
        // editor. Their elevations can still be edited.
        if (number >= 2 && number - 1 < size - 1) {
            m_pointList->OpenCellEditor(row, column, m_pointList->GetItemText(row, column));
        }
    }
}

void CDataDlg::OnCellDoubleClicked(int row, int column) {
    const int i = RecordIndex(row);
    std::vector<CDataStruct>& vecData = docData().vecData;
    // The first and the last record can be neither deleted nor marked.
    if (i <= 0 || i >= static_cast<int>(vecData.size()) - 1) {
        return;
    }
    CDataStruct& point = vecData[static_cast<std::size_t>(i)];
    if (column == kDeleteColumn) {
        // Only this row is repainted, without a refill, so the other rows stay as they are.
        point.bDelete = point.bDelete == 0 ? 1 : 0;
        if (point.bDelete == 1) {
            m_pointList->SetItemText(row, column, QString::fromUtf16(kDeletedMark));
            m_pointList->SetRowColors(row, kDeletedBackground, kDeletedText);
        } else {
            m_pointList->SetItemText(row, column, QString());
            const QPalette& colours = m_pointList->palette();
            if (row % 2 == 1) {
                m_pointList->SetRowColors(row, kRestoredOddBackground, kDeletedText);
            } else {
                m_pointList->SetRowColors(row, colours.color(QPalette::Base),
                                          colours.color(QPalette::Text));
            }
        }
    } else if (column == kMarkColumn) {
        point.bMark = point.bMark == 0 ? 1 : 0;
        m_pointList->SetItemText(row, column,
                                 point.bMark == 1 ? QString::fromUtf16(kMarkedMark) : QString());
    }
}

// The copy key is consumed. Arrow keys are passed on after OnArrowKey, so the list still moves its
// own selection; at the time of the call that selection is the old one.
bool CDataDlg::eventFilter(QObject* watched, QEvent* event) {
    // Only keys meant for the list itself: an open cell editor passes the arrows it does not use
    // on to its parents.
    if (watched == m_pointList && event->type() == QEvent::KeyPress &&
        QApplication::focusWidget() == m_pointList) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            CopyRows();
            return true;
        }
        OnArrowKey(key->key());
    }
    return CAcUiDialog::eventFilter(watched, event);
}

void CDataDlg::CopyRows() {
    if (m_pointList == nullptr) {
        return;
    }
    std::vector<int> rows;
    for (const QModelIndex& index : m_pointList->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    if (rows.empty()) {
        for (int row = 0; row < m_pointList->GetItemCount(); ++row) {
            rows.push_back(row);
        }
    }
    // selectedRows promises no order, and the copied table is to follow the list from top to
    // bottom.
    std::sort(rows.begin(), rows.end());
    std::vector<std::size_t> records;
    for (const int row : rows) {
        if (const int i = RecordIndex(row); i >= 0) {
            records.push_back(static_cast<std::size_t>(i));
        }
    }
    // This local name hides the text() helper for the rest of the function.
    const std::u16string text = PointTableText(docData().vecData, records);
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
}

void CDataDlg::OnArrowKey(int key) {
    if (key != Qt::Key_Up && key != Qt::Key_Down) {
        return;
    }
    const QModelIndexList selected = m_pointList->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        return;
    }
    // The topmost selected row counts when several are selected. The test for an empty selection
    // above is needed because the iterator is dereferenced at once.
    const int first = std::min_element(selected.begin(), selected.end(),
                                       [](const QModelIndex& a, const QModelIndex& b) {
                                           return a.row() < b.row();
                                       })
                          ->row();
    // Works out the row the key is about to lead to: from row 4, Up gives 3 and Down gives 5. Up
    // stops at row 0. Down has no limit here, so past the last row it depends on RecordIndex
    // naming no record.
    const int target = key == Qt::Key_Up ? std::max(first - 1, 0) : first + 1;
    ZoomToRow(target);
}

// An edit ended with Esc writes nothing: the cell kept its text, and writing that back would
// only round the elevation to the three decimals the list shows.
void CDataDlg::OnCellEditEnded(int row, int column, const std::optional<QString>& edited) {
    if (!edited) {
        return;
    }
    const int i = RecordIndex(row);
    std::vector<CDataStruct>& vecData = docData().vecData;
    if (i < 0 || i >= static_cast<int>(vecData.size())) {
        return;
    }
    // The cell's text is what gets stored; the edited argument only tells a finished edit from a
    // cancelled one. The cell must therefore already hold the new text when the signal arrives.
    const std::u16string cell = m_pointList->GetItemText(row, column).toStdU16String();
    if (column == kElevationColumn) {
        // Text after the leading number is dropped: "12.5-3" stores 12.5. The cell goes on showing
        // what was typed until the next refill.
        vecData[static_cast<std::size_t>(i)].dHigh = LeadingNumber(cell);
    } else if (column == kNoteColumn) {
        vecData[static_cast<std::size_t>(i)].strNote = cell;
    }
}

void CDataDlg::resizeEvent(QResizeEvent* event) {
    CAcUiDialog::resizeEvent(event);
    const int height = event->size().height();
    // Looked up here, not through the member: the page is laid out before its initialisation.
    if (auto* list = GetDlgItem<QWidget>(*this, IDC_POINT_LIST)) {
        // A page 500 high gives a list of 370, the bottom row's top at 475 and the add-point
        // control's top at 474.
        list->resize(list->width(), height - kListHeightMargin);
    }
    // Without the increment box the remaining controls are left where they are.
    if (GetDlgItem<QWidget>(*this, IDC_ADD_NUM_VALUE) == nullptr) {
        return;
    }
    for (const int id : {IDC_ADD_NUM, IDC_ADD_NUM_VALUE, IDC_SHOW_TURN}) {
        moveTop(GetDlgItem<QWidget>(*this, id), height - kBottomRowOffset);
    }
    moveTop(GetDlgItem<QWidget>(*this, IDC_ADD_POINT), height - kAddPointOffset);
}
