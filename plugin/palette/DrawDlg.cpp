// The drawing tab's exchange, enable rules and handlers.
#include "plugin/palette/DrawDlg.h"

#include "plugin/frame/DocData.h"
#include "plugin/palette/DialogResource.h"
#include "plugin/palette/FocusLoss.h"
#include "plugin/profile/DrawProfile.h"
#include "plugin/profile/DrawingRules.h"
#include "plugin/resources/ResourceIds.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <optional>

namespace {

// Moves the drawing settings between the tab's controls and the current document's record through
// the dialog's members. LoadFromDocument copies record to members to controls; each handler goes
// the other way, reading all controls with UpdateData(true), correcting its member where a check
// applies and storing it in docData(). Handlers that changed a member end with UpdateData(false),
// which writes every member back, so the read has to come first or edits in other boxes would be
// overwritten. The elevation range and the elevation tick interval also drive the frame's top and
// bottom while its range is automatic.
constexpr double kDefaultXYScale = 1000.0;
constexpr double kDefaultProfileScale = 500.0;

// Writes top and bottom together or not at all: when AutomaticFrameRange gives no range, both keep
// the values the caller passed in.
void setFrameRange(double maxHigh, double minHigh, double tickInterval, FrameRangeVariant variant,
                   double& top, double& bottom) {
    if (const std::optional<FrameRange> range =
            AutomaticFrameRange(maxHigh, minHigh, tickInterval, variant)) {
        top = range->top;
        bottom = range->bottom;
    }
}

} // namespace

CDrawDlg::CDrawDlg() = default;

// The watchers hang on the controls, which the base class destroys only after this class's members
// are gone, and the handlers they call use those members.
CDrawDlg::~CDrawDlg() {
    StopFocusLossWatching(*this);
}

bool CDrawDlg::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    ConnectHandlers();
    LoadFromDocument();
    return true;
}

void CDrawDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_XY_SCALE, m_dXYScale);
    DDX_Text(dx, IDC_X_SCALE, m_dXScale);
    DDX_Text(dx, IDC_Y_SCALE, m_dYScale);
    DDX_Check(dx, IDC_XY_EQUAL, m_bXYEqual);
    DDX_Check(dx, IDC_X_TICKS, m_bXScale);
    DDX_Text(dx, IDC_TXT_X, m_dTxtX);
    DDX_Text(dx, IDC_TXT_Y, m_dTxtY);
    DDX_Check(dx, IDC_FRAME_RANGE, m_bFrameRange);
    DDX_Text(dx, IDC_FRAME_TOP, m_dFrameTop);
    DDX_Text(dx, IDC_FRAME_BOTTOM, m_dFrameBottom);
    DDX_Text(dx, IDC_PM_NAME, m_strPmName);
    DDX_Check(dx, IDC_REVERSE, m_bReverse);
    DDX_Check(dx, IDC_DIST_AND_HIGH, m_bDistAndHigh);
    DDX_Check(dx, IDC_DIRECTION, m_bDirection);
    // One exchange serves both line type buttons, which is why OnLineTypeClicked can be connected
    // to either and simply read m_nLineType.
    DDX_Radio(dx, IDC_LINE_POLYLINE, m_nLineType);
    DDX_Text(dx, IDC_RANGE_LABEL, m_strRange);
}

bool CDrawDlg::UpdateData(bool saveAndValidate) {
    CDataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.failed();
}

// The leading :: selects the free function of DrawingRules.h; without it the name would find this
// member, which takes no argument.
void CDrawDlg::ComputeElevationRange() {
    ::ComputeElevationRange(docData());
}

void CDrawDlg::LoadFromDocument() {
    CDocData& data = docData();
    m_dXYScale = data.XYScale;
    m_dXScale = data.XScale;
    m_dYScale = data.YScale;
    m_bXYEqual = data.bXYEqual;
    m_bXScale = data.bXScale;
    m_dTxtX = data.txtX;
    m_dTxtY = data.txtY;
    m_bFrameRange = data.bFrameRange;
    m_strPmName = data.strPmName;
    m_nLineType = data.bLineType;
    m_bReverse = data.bReverse;
    m_bDistAndHigh = data.bDistAndHigh;
    m_bDirection = data.bDirection;
    // Reads the record, not the members or the controls, so it can run before the exchange at the
    // end.
    EnableControls();
    // Has to precede the label and the automatic frame range, which both use the dMaxHigh and
    // dMinHigh it puts into the record.
    ComputeElevationRange();
    m_strRange = ElevationRangeLabel(data.dMaxHigh, data.dMinHigh);
    if (data.bFrameRange == 0) {
        setFrameRange(data.dMaxHigh, data.dMinHigh, data.txtY, FrameRangeVariant::kOnLoad,
                      m_dFrameTop, m_dFrameBottom);
        // The automatic range goes into the record as well, so that the document holds the same
        // numbers as the disabled boxes.
        data.dFrameTop = m_dFrameTop;
        data.dFrameBottom = m_dFrameBottom;
    } else {
        // The boxes show the range this document's drawing uses: left as they were, they would
        // show another drawing's range, which leaving a box would then store here.
        m_dFrameTop = data.dFrameTop;
        m_dFrameBottom = data.dFrameBottom;
    }
    UpdateData(false);
}

// Sets the states from the record, as loading needs. The click handlers don't call it; they set
// the state of their own boxes from the member just read.
void CDrawDlg::EnableControls() {
    const CDocData& data = docData();
    if (QWidget* txtX = GetDlgItem<QWidget>(*this, IDC_TXT_X)) {
        txtX->setEnabled(data.bXScale == 1);
    }
    if (QWidget* yScale = GetDlgItem<QWidget>(*this, IDC_Y_SCALE)) {
        yScale->setEnabled(data.bXYEqual == 0);
    }
    for (const int id : {IDC_FRAME_TOP, IDC_FRAME_BOTTOM}) {
        if (QWidget* box = GetDlgItem<QWidget>(*this, id)) {
            box->setEnabled(data.bFrameRange == 1);
        }
    }
}

void CDrawDlg::ConnectHandlers() {
    const auto onLost = [this](int id, void (CDrawDlg::*handler)()) {
        if (QWidget* box = GetDlgItem<QLineEdit>(*this, id)) {
            OnFocusLost(*box, [this, handler] { (this->*handler)(); });
        }
    };
    const auto onClicked = [this](int id, void (CDrawDlg::*handler)()) {
        if (auto* button = GetDlgItem<QAbstractButton>(*this, id)) {
            // Qt emits clicked for a user's click but not when code calls setChecked, so filling a
            // check box from the record does not count as a change.
            QObject::connect(button, &QAbstractButton::clicked, this,
                             [this, handler] { (this->*handler)(); });
        }
    };
    onLost(IDC_XY_SCALE, &CDrawDlg::OnXYScaleLost);
    onLost(IDC_X_SCALE, &CDrawDlg::OnXScaleLost);
    onLost(IDC_Y_SCALE, &CDrawDlg::OnYScaleLost);
    onLost(IDC_TXT_X, &CDrawDlg::OnTxtXLost);
    onLost(IDC_TXT_Y, &CDrawDlg::OnTxtYLost);
    onLost(IDC_FRAME_TOP, &CDrawDlg::OnFrameTopLost);
    onLost(IDC_FRAME_BOTTOM, &CDrawDlg::OnFrameBottomLost);
    onClicked(IDC_XY_EQUAL, &CDrawDlg::OnXYEqualClicked);
    onClicked(IDC_X_TICKS, &CDrawDlg::OnXTicksClicked);
    onClicked(IDC_FRAME_RANGE, &CDrawDlg::OnFrameRangeClicked);
    onClicked(IDC_LINE_POLYLINE, &CDrawDlg::OnLineTypeClicked);
    onClicked(IDC_LINE_CURVE, &CDrawDlg::OnLineTypeClicked);
    onClicked(IDC_REVERSE, &CDrawDlg::OnReverseClicked);
    onClicked(IDC_DIST_AND_HIGH, &CDrawDlg::OnDistAndHighClicked);
    onClicked(IDC_DIRECTION, &CDrawDlg::OnDirectionClicked);
    onClicked(IDC_GENERATE, &CDrawDlg::OnGenerateClicked);
    // What the user types; the exchange's own writing of the title is not an edit.
    if (auto* title = GetDlgItem<QLineEdit>(*this, IDC_PM_NAME)) {
        QObject::connect(title, &QLineEdit::textEdited, this, [this] { OnPmNameEdited(); });
    }
}

void CDrawDlg::OnXYScaleLost() {
    UpdateData(true);
    // The checked value goes to the record and back into the box, so both agree even if CheckScale
    // replaced what was typed. This scale passes 1000 as its default; the X and Y scales pass 500.
    m_dXYScale = CheckScale(m_dXYScale, kDefaultXYScale);
    docData().XYScale = m_dXYScale;
    UpdateData(false);
}

void CDrawDlg::OnXScaleLost() {
    UpdateData(true);
    CDocData& data = docData();
    m_dXScale = CheckScale(m_dXScale, kDefaultProfileScale);
    data.XScale = m_dXScale;
    // While the scales are tied, Y follows X: if CheckScale returns 200, XScale and YScale both
    // become 200, and the closing exchange shows it in the disabled Y box too.
    if (m_bXYEqual != 0) {
        m_dYScale = m_dXScale;
        data.YScale = m_dYScale;
    }
    UpdateData(false);
}

void CDrawDlg::OnYScaleLost() {
    UpdateData(true);
    m_dYScale = CheckScale(m_dYScale, kDefaultProfileScale);
    docData().YScale = m_dYScale;
    UpdateData(false);
}

// Checking the box overwrites the Y scale with the X scale at once. Unchecking only enables the Y
// box, which keeps the last shared value, so no member changes and nothing needs writing back.
void CDrawDlg::OnXYEqualClicked() {
    UpdateData(true);
    CDocData& data = docData();
    data.bXYEqual = m_bXYEqual;
    if (QWidget* yScale = GetDlgItem<QWidget>(*this, IDC_Y_SCALE)) {
        yScale->setEnabled(m_bXYEqual == 0);
    }
    if (m_bXYEqual != 0) {
        m_dYScale = m_dXScale;
        data.YScale = m_dYScale;
        UpdateData(false);
    }
}

// Only the flag and the box's enabled state change; the interval in txtX is kept for when the
// ticks are switched on again.
void CDrawDlg::OnXTicksClicked() {
    UpdateData(true);
    docData().bXScale = m_bXScale;
    if (QWidget* txtX = GetDlgItem<QWidget>(*this, IDC_TXT_X)) {
        txtX->setEnabled(m_bXScale != 0);
    }
}

// The box shows the interval the document holds, as the elevation interval's box does: a value
// that rule T replaced would otherwise stay on screen while the drawing uses 5.
void CDrawDlg::OnTxtXLost() {
    UpdateData(true);
    m_dTxtX = CheckTickInterval(m_dTxtX);
    docData().txtX = m_dTxtX;
    UpdateData(false);
}

void CDrawDlg::OnTxtYLost() {
    UpdateData(true);
    CDocData& data = docData();
    m_dTxtY = CheckTickInterval(m_dTxtY);
    data.txtY = m_dTxtY;
    // The automatic frame range depends on this interval and is computed anew, from the highs
    // already in the record and with the variant for a tick change instead of the one for loading.
    // A range set by hand is left alone.
    if (m_bFrameRange == 0) {
        setFrameRange(data.dMaxHigh, data.dMinHigh, m_dTxtY, FrameRangeVariant::kOnTickChange,
                      m_dFrameTop, m_dFrameBottom);
        data.dFrameTop = m_dFrameTop;
        data.dFrameBottom = m_dFrameBottom;
    }
    UpdateData(false);
}

// Changes who sets the range, not the range itself: after unchecking, the top and bottom stay as
// they are until LoadFromDocument or OnTxtYLost next computes them.
void CDrawDlg::OnFrameRangeClicked() {
    UpdateData(true);
    docData().bFrameRange = m_bFrameRange;
    for (const int id : {IDC_FRAME_TOP, IDC_FRAME_BOTTOM}) {
        if (QWidget* box = GetDlgItem<QWidget>(*this, id)) {
            box->setEnabled(m_bFrameRange != 0);
        }
    }
}

// The number is stored as read and no member is altered, so there is no write back to the
// controls; OnFrameBottomLost works the same way.
void CDrawDlg::OnFrameTopLost() {
    UpdateData(true);
    docData().dFrameTop = m_dFrameTop;
}

void CDrawDlg::OnFrameBottomLost() {
    UpdateData(true);
    docData().dFrameBottom = m_dFrameBottom;
}

// Runs during typing and must not write the controls back: setting a QLineEdit's text moves its
// cursor to the end, which would disturb an edit in the middle of the title.
void CDrawDlg::OnPmNameEdited() {
    UpdateData(true);
    docData().strPmName = m_strPmName;
}

void CDrawDlg::OnLineTypeClicked() {
    UpdateData(true);
    docData().bLineType = m_nLineType;
}

void CDrawDlg::OnReverseClicked() {
    UpdateData(true);
    docData().bReverse = m_bReverse;
}

void CDrawDlg::OnDistAndHighClicked() {
    UpdateData(true);
    docData().bDistAndHigh = m_bDistAndHigh;
}

void CDrawDlg::OnDirectionClicked() {
    UpdateData(true);
    docData().bDirection = m_bDirection;
}

void CDrawDlg::OnGenerateClicked() {
    UpdateData(true);
    // The profile gets nothing from this dialog's members. Typed numbers reach the record through
    // the focus-loss handlers, not through this read.
    CDrawProfile profile;
    profile.GenerateProfile();
}
