// CDataDlg: the data tab "  数 据  " (dialog resource 104): step one, the acquisition of the
// section points, and step two, their list with its layer filter.
#pragma once

#include "host/api/adui.h"
#include "plugin/palette/DataExchange.h"
#include "plugin/section/GetData.h"

class QComboBox;
class QResizeEvent;
class QTableWidget;

// Owns no section data: it shows the current document's vecData and vecLayer (docData(), looked
// up at each use) and its tab settings. Enter and Escape never close the page.
class CDataDlg : public CAcUiDialog {
public:
    CDataDlg();
    ~CDataDlg() override;

    // The base's initialisation, the list's columns and rows, the handlers, LoadFromDocument.
    // True.
    bool OnInitDialog() override;

    // The list and the layer filter refilled from the current document, then the check boxes
    // and the increment from its record, written to the controls.
    void LoadFromDocument();
    // The rows of vecData: every record but those hidden by the filter, turning points only
    // with "显示拐点"; column 0 shows nIndex + 1, the number that ties a row to its record.
    void RefillPointList();
    // The layer names of vecLayer.
    void RefillLayerCombo();

    // Members to controls (false) or controls to members (true); false when the increment box
    // failed to read.
    bool UpdateData(bool saveAndValidate);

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

private:
    void DoDataExchange(CDataExchange& dx);
    void SetUpPointList();
    void OnGetSectionLine();

    CGetData m_getData;
    QComboBox* m_layerCombo = nullptr;
    QTableWidget* m_pointList = nullptr;
};
