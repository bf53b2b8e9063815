// CDocData: the plug-in's state of one drawing, and the module-wide store of one record per open
// document (g_DocData, docData()).
#pragma once

#include "host/api/ap.h"
#include "plugin/records/DataStruct.h"
#include "plugin/records/PntList.h"

#include <string>
#include <vector>

// A plain value without virtual operations; a new record holds exactly these defaults. Flags
// are 32-bit integers holding 0 or 1.
class CDocData {
public:
    std::vector<CPntList> vecPnt;         // vertices of the section line
    std::vector<CDataStruct> vecData;     // section points
    std::vector<std::u16string> vecLayer; // sorted distinct layers of the crossed entities
    Adesk::Int32 bAddNum = 0;             // data tab "增量"
    double dAddNum = 0.0;                 // data tab increment
    Adesk::Int32 bShowTurn = 0;           // data tab "显示拐点"
    double XYScale = 1000.0;              // scale of the plan map, "比例尺 1："
    double XScale = 500.0;                // horizontal scale of the profile
    double YScale = 500.0;                // vertical scale of the profile
    Adesk::Int32 bXYEqual = 1;            // the vertical scale follows the horizontal one
    Adesk::Int32 bXScale = 0;             // horizontal ticks are labelled
    double txtX = 5.0;                    // horizontal tick interval (m)
    double txtY = 5.0;                    // vertical tick interval (m)
    Adesk::Int32 bFrameRange = 0;         // the user sets the frame's elevation range
    double dMaxHigh = 10.0;               // highest elevation of the drawn points (computed)
    double dMinHigh = 0.0;                // lowest elevation of the drawn points (computed)
    double dFrameTop = 0.0;               // top elevation of the frame, "最高点(m)"
    double dFrameBottom = 0.0;            // bottom elevation of the frame, "最低点(m)"
    std::u16string strPmName = u"剖面图"; // title of the profile drawing
    Adesk::Int32 bLineType = 0;           // profile line: 0 "折线", 1 "曲线"
    Adesk::Int32 bReverse = 0;            // "反向": drawn reversed
    Adesk::Int32 bDistAndHigh = 1;        // "间距及标高": spacing and elevation rows drawn
    Adesk::Int32 bDirection = 0;          // "方位": bearing row drawn
};

// The one store of the process, made when the first module that links it is loaded (the shared
// library's static initialisation): it attaches itself to the document manager when one exists
// then, and erases a document's record when that document is about to be destroyed. Every
// module that links the store sees the same records.
extern AcApDataManager<CDocData> g_DocData;
// The store's class is made in the store's library alone, so that no module holds the code its
// records and its reactor slot run.
extern template class AcApDataManager<CDocData>;

// The record of the current document (made with the defaults on first lookup). Look it up at the
// moment of use; do not keep the reference across user interaction.
CDocData& docData();
