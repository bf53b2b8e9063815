// The host dialog: its pages, its layout and the routing of its buttons.
#include "plugin/palette/PaletteChildDlg.h"

#include "plugin/datafile/SectionDataFile.h"
#include "plugin/frame/Settings.h"
#include "plugin/palette/DialogResource.h"
#include "plugin/palette/TabSheet.h"
#include "plugin/resources/ResourceIds.h"
#include "plugin/resources/StringTable.h"

#include <QAbstractButton>
#include <QResizeEvent>

namespace {

// Hosts the two tabs and the row of buttons below them. OnInitDialog registers the pages, has the
// tab control build them and then connects the signals; from there a change of tab or an import
// makes the pages reload themselves from the current document. Resizing goes through LayOut, which
// stretches the tab control and keeps the bottom row at fixed distances from the lower edge.
constexpr int kMargin = 5;
constexpr int kTabWidthMargin = 10;
constexpr int kTabHeightMargin = 40;
constexpr int kButtonOffset = 34;
constexpr int kVersionOffset = 32;
constexpr int kMakerOffset = 19;

void moveTop(QWidget* control, int top) {
    if (control != nullptr) {
        control->move(control->x(), top);
    }
}

} // namespace

CMyPaletteChildDlg::CMyPaletteChildDlg() = default;

bool CMyPaletteChildDlg::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    m_tabSheet = GetDlgItem<CTabSheet>(*this, IDC_TAB_SHEET);
    if (m_tabSheet != nullptr) {
        m_tabSheet->AddPage(kDataTabTitle, &m_dataDlg, IDD_DATA_TAB);
        m_tabSheet->AddPage(kDrawTabTitle, &m_drawDlg, IDD_DRAW_TAB);
        m_tabSheet->CreatePages();
        // Connected only after CreatePages, because inserting the first tab already emits
        // currentChanged and would reload a page still being set up.
        QObject::connect(m_tabSheet, &QTabWidget::currentChanged, this,
                         [this](int index) { OnTabChanged(index); });
    }
    const auto onClicked = [this](int id, auto handler) {
        if (auto* button = GetDlgItem<QAbstractButton>(*this, id)) {
            QObject::connect(button, &QAbstractButton::clicked, this, handler);
        }
    };
    // docData() is evaluated at the click, so the settings saved are those of the document current
    // at that moment.
    onClicked(IDC_SAVE_SETTINGS, [] { SaveSettings(docData()); });
    onClicked(IDC_EXPORT_DATA, [] { ExportSectionData(); });
    onClicked(IDC_IMPORT_DATA, [this] { OnImportData(); });
    return true;
}

// The indexes follow the order of the AddPage calls; other values, such as the -1 Qt reports when
// no tab is left, do nothing.
void CMyPaletteChildDlg::OnTabChanged(int index) {
    if (index == 0) {
        m_dataDlg.LoadFromDocument();
    } else if (index == 1) {
        m_drawDlg.LoadFromDocument();
    }
}

void CMyPaletteChildDlg::OnImportData() {
    // The reload is handed over as a callback, so ImportSectionData determines when it runs.
    ImportSectionData([this] {
        m_dataDlg.LoadFromDocument();
        m_drawDlg.LoadFromDocument();
    });
}

void CMyPaletteChildDlg::resizeEvent(QResizeEvent* event) {
    CAcUiDialog::resizeEvent(event);
    LayOut(event->size().width(), event->size().height());
}

void CMyPaletteChildDlg::LayOut(int cx, int cy) {
    if (auto* tabs = GetDlgItem<QWidget>(*this, IDC_TAB_SHEET)) {
        // At 295 x 425 the tab control is 285 x 385 and ends at y 390, just above the buttons at
        // 391.
        tabs->setGeometry(kMargin, kMargin, cx - kTabWidthMargin, cy - kTabHeightMargin);
    }
    // The import button stands for the whole bottom row: without it neither buttons nor labels are
    // moved.
    if (GetDlgItem<QWidget>(*this, IDC_IMPORT_DATA) == nullptr) {
        return;
    }
    for (const int id : {IDC_IMPORT_DATA, IDC_EXPORT_DATA, IDC_SAVE_SETTINGS}) {
        moveTop(GetDlgItem<QWidget>(*this, id), cy - kButtonOffset);
    }
    moveTop(GetDlgItem<QWidget>(*this, IDC_VERSION_TEXT), cy - kVersionOffset);
    moveTop(GetDlgItem<QWidget>(*this, IDC_MAKER_TEXT), cy - kMakerOffset);
}
