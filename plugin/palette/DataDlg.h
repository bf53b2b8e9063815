// CDataDlg: the data tab "  数 据  " (dialog resource 104): step one, the acquisition of the
// section points, and step two, their list with its layer filter, edits, toggles and added
// points.
#pragma once

#include "host/api/adui.h"
#include "plugin/palette/DataExchange.h"
#include "plugin/section/GetData.h"

#include <QString>
#include <optional>

class CCheckComboBox;
class CListCtrlEx;
class QResizeEvent;

// Owns no section data: it shows the current document's vecData and vecLayer (docData(), looked
// up at each use) and its tab settings, and writes every change into the record at once. A row
// is tied to its record only by the number in its column 0 ("No" = nIndex + 1): every action on
// a row finds its record as vecData[No - 1] and does nothing when that names no record. Enter
// and Escape never close the page; the page keeps the keyboard focus while the user works in it.
class CDataDlg : public CAcUiDialog {
public:
    CDataDlg();
    // Stops the handlers first: an edit still open as the page goes ends then, and must not
    // reach a half-destroyed page.
    ~CDataDlg() override;

    // The base's initialisation, "显示拐点" from the record, the list's columns, row height and
    // allowed characters, the handlers, then LoadFromDocument. True.
    bool OnInitDialog() override;
    bool OnKeepFocus() const override { return true; }

    // The list and the layer filter refilled from the current document, then the check boxes
    // and the increment from its record, written to the controls.
    void LoadFromDocument();
    // The rows of vecData in order: every record but those hidden by the filter, turning points
    // only with "显示拐点"; deleted points with their colours. The column widths are fitted.
    void RefillPointList();
    // The layer names of vecLayer, every one ticked; an empty summary when there are none.
    void RefillLayerCombo();
    // "筛选": every record that is neither a start, end nor turning point becomes a contour point
    // when its layer is ticked in the filter and is hidden otherwise; the list is refilled.
    // Nothing when vecData is empty.
    void ApplyLayerFilter();
    // Centres the drawing on the point of the list's row and draws an X over it (two temporary
    // vectors in colour 100, 5 % of the view's height wide, gone at the next regeneration), the
    // document locked for writing meanwhile. Nothing for a row that names no record.
    void ZoomToRow(int row);
    // Ctrl+C on the list: the selected rows, or every row when none is selected, with the
    // header, as tab-separated text on the clipboard (the point table's columns, in list order).
    void CopyRows();

    // Members to controls (false) or controls to members (true); false when the increment box
    // failed to read.
    bool UpdateData(bool saveAndValidate);

    // The list's and the filter's controls (null before the initialisation).
    CListCtrlEx* pointList() const { return m_pointList; }
    CCheckComboBox* layerCombo() const { return m_layerCombo; }

    double m_dAddNum = 0.0;
    int m_bShowTurn = 0;
    int m_bAddNum = 0;

protected:
    // The page never closes itself.
    void accept() override {}
    void reject() override {}
    // The list takes the height the page gives it, and the bottom row of controls stays at the
    // page's bottom.
    void resizeEvent(QResizeEvent* event) override;
    // The list's arrow keys and Ctrl+C (its key-down notification).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DoDataExchange(CDataExchange& dx);
    void SetUpPointList();
    void ConnectHandlers();
    void DisconnectHandlers();

    void OnGetSectionLine();
    void OnShowTurnClicked();
    void OnAddNumClicked();
    void OnAddNumLost();
    void OnAddPoint();
    void OnCellClicked(int row, int column);
    void OnCellDoubleClicked(int row, int column);
    void OnArrowKey(int key);
    void OnCellEditEnded(int row, int column, const std::optional<QString>& text);

    // The index into vecData that a row names (its column 0 less 1): -1 for no row.
    int RecordIndex(int row) const;

    CGetData m_getData;
    CCheckComboBox* m_layerCombo = nullptr; // control 108, owned by the page's window
    CListCtrlEx* m_pointList = nullptr;     // control 106, owned by the page's window
};
