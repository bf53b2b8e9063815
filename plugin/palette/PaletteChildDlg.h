// CMyPaletteChildDlg: the palette's host dialog (dialog resource 103): the tab control with the
// data tab and the drawing tab, and the buttons "导入数据", "保存数据" and "保存设置".
#pragma once

#include "host/api/adui.h"
#include "plugin/palette/DataDlg.h"
#include "plugin/palette/DrawDlg.h"

class CTabSheet;
class QResizeEvent;

// Both tabs are members, made without parent; the tab control makes their windows as its pages.
// A change of tab reloads the page that comes to the front from the current document. Enter and
// Escape never close the dialog.
class CMyPaletteChildDlg : public CAcUiDialog {
public:
    CMyPaletteChildDlg();

    // The tabs "  数 据  " (resource 104) and "  成 图  " (105) added and made, the buttons'
    // handlers connected. True.
    bool OnInitDialog() override;

    // The tab control to (5, 5, cx - 10, cy - 40); buttons 103, 104 and 112 to y = cy - 34,
    // label 133 to cy - 32 and label 134 to cy - 19, each keeping its x and size (pixels).
    void LayOut(int cx, int cy);

    CTabSheet* tabSheet() const { return m_tabSheet; }
    CDataDlg& dataTab() { return m_dataDlg; }
    CDrawDlg& drawTab() { return m_drawDlg; }

protected:
    void accept() override {}
    void reject() override {}
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnTabChanged(int index);
    void OnImportData();

    CTabSheet* m_tabSheet = nullptr; // a control of the resource, owned by the dialog's window
    CDataDlg m_dataDlg;
    CDrawDlg m_drawDlg;
};
