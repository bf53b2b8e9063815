// The numbers of the plug-in's dialog resources and of their controls, by which the dialogs
// find their controls and scripts drive them (-UI lines).
#pragma once

// Dialog resources.
inline constexpr int IDD_PALETTE_HOST = 103; // the palette's host dialog: tab control, buttons
inline constexpr int IDD_DATA_TAB = 104;     // the data tab "  数 据  "
inline constexpr int IDD_DRAW_TAB = 105;     // the drawing tab "  成 图  "

// Host dialog (103).
inline constexpr int IDC_TAB_SHEET = 102;
inline constexpr int IDC_IMPORT_DATA = 103;   // "导入数据"
inline constexpr int IDC_EXPORT_DATA = 104;   // "保存数据"
inline constexpr int IDC_SAVE_SETTINGS = 112; // "保存设置"
inline constexpr int IDC_VERSION_TEXT = 133;  // "VexalonV3.0"
inline constexpr int IDC_MAKER_TEXT = 134;    // the maker's name

// Data tab (104).
inline constexpr int IDC_STOP = 101; // "停止", disabled, never handled
inline constexpr int IDC_POINT_LIST = 106;
inline constexpr int IDC_LAYER_FILTER = 108;
inline constexpr int IDC_APPLY_FILTER = 109; // "筛选"
inline constexpr int IDC_GET_SECTION = 110;  // "获取交点数据"
inline constexpr int IDC_SHOW_TURN = 111;    // "显示拐点"
inline constexpr int IDC_ADD_POINT = 113;    // "加点"
inline constexpr int IDC_ADD_NUM = 127;      // "增量"
inline constexpr int IDC_ADD_NUM_VALUE = 128;

// Drawing tab (105).
inline constexpr int IDC_XY_EQUAL = 114;      // "X、Y向比例相同"
inline constexpr int IDC_XY_SCALE = 115;      // "比例尺 1："
inline constexpr int IDC_X_SCALE = 116;       // "X向比例"
inline constexpr int IDC_Y_SCALE = 117;       // "Y向比例"
inline constexpr int IDC_X_TICKS = 118;       // "标注X向刻度"
inline constexpr int IDC_TXT_X = 119;         // "X向刻度(m)"
inline constexpr int IDC_TXT_Y = 120;         // "Y向刻度(m)"
inline constexpr int IDC_FRAME_RANGE = 121;   // "设置图框高程范围"
inline constexpr int IDC_FRAME_TOP = 122;     // "最高点(m)"
inline constexpr int IDC_FRAME_BOTTOM = 123;  // "最低点(m)"
inline constexpr int IDC_PM_NAME = 124;       // "剖面图标题："
inline constexpr int IDC_LINE_POLYLINE = 125; // "折线"
inline constexpr int IDC_LINE_CURVE = 126;    // "曲线"
inline constexpr int IDC_REVERSE = 127;       // "反向"
inline constexpr int IDC_DIST_AND_HIGH = 128; // "间距及标高"
inline constexpr int IDC_DIRECTION = 129;     // "方位"
inline constexpr int IDC_RANGE_LABEL = 130;
inline constexpr int IDC_GENERATE = 131; // "生成剖面"
