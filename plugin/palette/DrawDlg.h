// CDrawDlg: the drawing tab "  成 图  " (dialog resource 105): the drawing settings of the
// current document, their checks, the elevation range with its label, and "生成剖面".
#pragma once

#include "host/api/adui.h"
#include "plugin/palette/DataExchange.h"

#include <string>

// Shows display copies of the current document's settings (docData(), looked up for every
// change) and writes each change into the record at once: a number box when it loses the focus
// (checked by rule S for scales and rule T for tick intervals, see DrawingRules.h), the title
// at every keystroke, a check box or radio button when it is clicked. Every handler first reads
// all controls into the members (UpdateData(true)). Enter and Escape never close the page.
class CDrawDlg : public CAcUiDialog {
public:
    CDrawDlg();
    ~CDrawDlg() override;

    // The base's initialisation, the controls' handlers, then LoadFromDocument. True.
    bool OnInitDialog() override;

    // Copies the current document's settings into the members, sets the enabled states,
    // recomputes the elevation range and its label and, with the range computed, the frame's
    // range by variant A into the members and the document (with the range set by hand, the
    // document's top and bottom into the members); then writes every member to its control.
    void LoadFromDocument();
    // dMaxHigh and dMinHigh of the current document from its points (ComputeElevationRange of
    // DrawingRules.h).
    void ComputeElevationRange();

    // Members to controls (false) or controls to members (true), in the resource's exchange
    // order; false when a number box failed to read.
    bool UpdateData(bool saveAndValidate);

    // The display copies, as the controls were read last.
    double m_dXYScale = 1000.0;
    double m_dXScale = 500.0;
    double m_dYScale = 500.0;
    int m_bXYEqual = 1;
    int m_bXScale = 0;
    double m_dTxtX = 5.0;
    double m_dTxtY = 5.0;
    int m_bFrameRange = 0;
    double m_dFrameTop = 100.0;
    double m_dFrameBottom = 0.0;
    std::u16string m_strPmName = u"剖面图";
    int m_nLineType = 0;
    int m_bReverse = 0;
    int m_bDistAndHigh = 0;
    int m_bDirection = 0;
    std::u16string m_strRange;

protected:
    // The page never closes itself.
    void accept() override {}
    void reject() override {}

private:
    void DoDataExchange(CDataExchange& dx);
    void ConnectHandlers();
    void EnableControls();

    void OnXYScaleLost();
    void OnXScaleLost();
    void OnYScaleLost();
    void OnXYEqualClicked();
    void OnXTicksClicked();
    void OnTxtXLost();
    void OnTxtYLost();
    void OnFrameRangeClicked();
    void OnFrameTopLost();
    void OnFrameBottomLost();
    void OnPmNameEdited();
    void OnLineTypeClicked();
    void OnReverseClicked();
    void OnDistAndHighClicked();
    void OnDirectionClicked();
    void OnGenerateClicked();
};
