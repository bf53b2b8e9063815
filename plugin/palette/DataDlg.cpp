// The data tab: exchange, list and filter refills, the acquisition button and the layout.
#include "plugin/palette/DataDlg.h"

#include "plugin/frame/DocData.h"
#include "plugin/numbers/NumberText.h"
#include "plugin/palette/DialogResource.h"
#include "plugin/palette/FocusLoss.h"
#include "plugin/resources/ResourceIds.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QResizeEvent>
#include <QTableWidget>
#include <array>

namespace {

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
constexpr int kRowHeight = 20;
constexpr char16_t kDeletedMark[] = u"\u00D7";
constexpr char16_t kMarkedMark[] = u"\u221A";

// The list's height leaves this much of the page to the controls above and below it.
constexpr int kListHeightMargin = 130;
constexpr int kBottomRowOffset = 25;
constexpr int kAddPointOffset = 26;
// Below this the list would show fewer than three rows under its header.
constexpr int kSmallestListHeight = 80;

QString text(std::u16string_view value) {
    return QString::fromUtf16(value.data(), static_cast<qsizetype>(value.size()));
}

void moveTop(QWidget* control, int top) {
    if (control != nullptr) {
        control->move(control->x(), top);
    }
}

} // namespace

CDataDlg::CDataDlg() = default;

CDataDlg::~CDataDlg() {
    StopFocusLossWatching(*this);
}

bool CDataDlg::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    m_layerCombo = GetDlgItem<QComboBox>(*this, IDC_LAYER_FILTER);
    m_pointList = GetDlgItem<QTableWidget>(*this, IDC_POINT_LIST);
    if (auto* showTurn = GetDlgItem<QAbstractButton>(*this, IDC_SHOW_TURN)) {
        showTurn->setChecked(docData().bShowTurn != 0);
    }
    SetUpPointList();
    if (m_pointList != nullptr) {
        // The page lays its controls out for its height, down to a list of a few rows.
        const QRect controls = childrenRect();
        setMinimumSize(controls.right() + 1, kSmallestListHeight + kListHeightMargin);
    }
    if (auto* getSection = GetDlgItem<QAbstractButton>(*this, IDC_GET_SECTION)) {
        QObject::connect(getSection, &QAbstractButton::clicked, this,
                         [this] { OnGetSectionLine(); });
    }
    LoadFromDocument();
    return true;
}

void CDataDlg::SetUpPointList() {
    if (m_pointList == nullptr) {
        return;
    }
    m_pointList->setColumnCount(static_cast<int>(kColumns.size()));
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        auto* header = new QTableWidgetItem(QString::fromUtf16(kColumns[i].header));
        header->setTextAlignment(kColumns[i].alignment | Qt::AlignVCenter);
        const int column = static_cast<int>(i);
        m_pointList->setHorizontalHeaderItem(column, header);
        m_pointList->setColumnWidth(column, kColumns[i].width);
    }
    m_pointList->verticalHeader()->hide();
    m_pointList->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_pointList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pointList->setShowGrid(true);
}

void CDataDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_ADD_NUM_VALUE, m_dAddNum);
    DDX_Check(dx, IDC_SHOW_TURN, m_bShowTurn);
    DDX_Check(dx, IDC_ADD_NUM, m_bAddNum);
}

bool CDataDlg::UpdateData(bool saveAndValidate) {
    CDataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.failed();
}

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
    m_pointList->setRowCount(0);
    const CDocData& data = docData();
    int row = 0;
    for (const CDataStruct& point : data.vecData) {
        if (point.nType == kFiltered || (point.nType == kTurning && data.bShowTurn == 0)) {
            continue;
        }
        m_pointList->insertRow(row);
        const std::array<QString, 6> cells = {
            QString::number(point.nIndex + 1),
            text(FormatElevation(point.dHigh)),
            point.bDelete == 1 ? QString::fromUtf16(kDeletedMark) : QString(),
            text(point.strNote),
            point.bMark == 1 ? QString::fromUtf16(kMarkedMark) : QString(),
            text(point.strLayer),
        };
        for (std::size_t column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(kColumns[column].alignment | Qt::AlignVCenter);
            m_pointList->setItem(row, static_cast<int>(column), item);
        }
        ++row;
    }
}

void CDataDlg::RefillLayerCombo() {
    if (m_layerCombo == nullptr) {
        return;
    }
    m_layerCombo->clear();
    for (const std::u16string& layer : docData().vecLayer) {
        m_layerCombo->addItem(text(layer));
    }
}

void CDataDlg::OnGetSectionLine() {
    m_getData.GetSectionLine();
    RefillPointList();
    RefillLayerCombo();
}

void CDataDlg::resizeEvent(QResizeEvent* event) {
    CAcUiDialog::resizeEvent(event);
    const int height = event->size().height();
    // Looked up here, not through the member: the page is laid out before its initialisation.
    if (auto* list = GetDlgItem<QWidget>(*this, IDC_POINT_LIST)) {
        list->resize(list->width(), height - kListHeightMargin);
    }
    if (GetDlgItem<QWidget>(*this, IDC_ADD_NUM_VALUE) == nullptr) {
        return;
    }
    for (const int id : {IDC_ADD_NUM, IDC_ADD_NUM_VALUE, IDC_SHOW_TURN}) {
        moveTop(GetDlgItem<QWidget>(*this, id), height - kBottomRowOffset);
    }
    moveTop(GetDlgItem<QWidget>(*this, IDC_ADD_POINT), height - kAddPointOffset);
}
