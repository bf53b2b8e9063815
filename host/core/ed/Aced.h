// The editor's host operations as the plug-in calls them: prompts, picks, selection sets,
// dragging, temporary graphics, views, system variables and command-line output.
#pragma once

#include "host/core/ed/Ads.h"
#include "host/core/ed/DrawingView.h"
#include "host/core/ed/Editor.h"
#include "host/core/ed/Format.h"
#include "host/core/ed/Input.h"
#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/Point3d.h"
#include "host/core/rx/Achar.h"
#include "host/core/rx/Adesk.h"
#include "host/core/rx/ErrorStatus.h"

#include <string>
#include <string_view>

class AcDbViewTableRecord;
// A layout's viewport entity; the host has none (model space only), so only null is passed.
class AcDbViewport;

// Every operation works on the installed editor (ed::Editor::current()) and its context, the
// current drawing; without them it fails (RTERROR, or eNoDatabase for the view) and does
// nothing. Points are world coordinates (the user coordinate system is the world's).

// ---- Requests -------------------------------------------------------------------------------

// Options for the next request only: RSG_NONULL (Enter is not an answer), RSG_OTHER (any text
// is an answer, RTKWORD) and keywords separated by blanks (null or empty: none). A typed
// keyword matches without regard to case, in full or by a prefix that only it has; the request
// then answers RTKWORD and acedGetInput gives the keyword as the options spell it.
int acedInitGet(int flags, const ACHAR* keywords = nullptr);

// Asks for a point: the prompt goes to the command line, then the input source answers. A
// point given without z (a click, "x,y") takes the current elevation (ELEVATION); "x,y,z"
// keeps its z. With a base point the source may show a rubber band from it. Results: RTNORM,
// RTNONE (Enter), RTKWORD, RTCAN (Escape). Text that is neither a point nor a keyword prints
// "Point or option keyword required." and asks again.
int acedGetPoint(const AcGePoint3d* basePoint, std::u16string_view prompt, AcGePoint3d& result);

// Asks for a point and picks the drawn entity nearest to it within the pick box (PICKBOX
// pixels of the current view either side; see ed::pickNearest). RTNORM with the entity's name
// and the point as given; RTERROR when nothing is there or Enter was pressed; RTCAN; RTKWORD.
// The entity picked is highlighted until the command (or the operation) ends.
int acedEntSel(std::u16string_view prompt, ads_name& entity, AcGePoint3d& pickPoint);

// Asks for a text. allowSpaces 0: the answer ends at its first blank. Enter gives "". RTNORM,
// RTCAN.
int acedGetString(int allowSpaces, std::u16string_view prompt, std::u16string& result);
// Asks for one of the keywords of acedInitGet; other text prints "Invalid option keyword." and
// asks again. RTNORM with the keyword, RTNONE (Enter, unless RSG_NONULL), RTCAN.
int acedGetKword(std::u16string_view prompt, std::u16string& result);
// The keyword (or RSG_OTHER text) of the last request that answered RTKWORD.
int acedGetInput(std::u16string& result);

// ---- Selection sets -------------------------------------------------------------------------

// mode empty, the rest null: the user selects at "Select objects:" (ed::selectObjects); RTNORM
// with a new set, RTERROR when nothing was selected, RTCAN.
// mode "CP" (crossing polygon): points is a chain of RTPOINT or RT3DPOINT nodes (z ignored),
// point2 and filter are null. Selects what ed::selectCrossing selects in the current view.
// RTNORM with a new set (freed with acedSSFree), RTERROR when nothing is found, for another
// mode, a filter, or no points.
// What a set took is highlighted until the command (or the operation) ends.
int acedSSGet(std::u16string_view mode, const resbuf* points, const AcGePoint3d* point2,
              const resbuf* filter, ads_name& result);
// entity and set null: a new empty set. entity only: a new set holding it. Both: the entity is
// added to the set (once) and result names the set. RTERROR for a set that is not live, a
// name that is not an entity's, or an erased entity.
int acedSSAdd(const ads_name* entity, const ads_name* set, ads_name& result);
// Removes the entity; RTERROR when the set is not live or the entity is not in it.
int acedSSDel(const ads_name& entity, const ads_name& set);
int acedSSLength(const ads_name& set, Adesk::Int32& length);
// The member at index (0-based, in the set's order); RTERROR outside [0, length).
int acedSSName(const ads_name& set, Adesk::Int32 index, ads_name& entity);
int acedSSFree(const ads_name& set);

// ---- Dragging -------------------------------------------------------------------------------

// Asks for the point the set is dragged to (the source may show the set moved by what callback
// gives for intermediate cursor points). The entities are not moved: the caller applies the
// transform (acedXformSS). RTNORM with the point, RTNONE (Enter), RTCAN; RTERROR for a set
// that is not live. cursor is the cursor's form, which the headless host ignores.
int acedDragGen(const ads_name& set, std::u16string_view prompt, int cursor,
                const ed::DragCallback& callback, AcGePoint3d& result);
// Transforms every member (each opened for write, transformed and closed). RTERROR when the
// set is not live or any member could not be opened or transformed (the others are done).
int acedXformSS(const ads_name& set, const AcGeMatrix3d& matrix);

// ---- Display --------------------------------------------------------------------------------

// A temporary vector over the drawing, until the next regeneration (a view change, acedRedraw).
int acedGrDraw(const AcGePoint3d& from, const AcGePoint3d& to, int color, int highlight);
// entity null: redraws the view, which removes the temporary vectors. Redrawing one entity
// (highlighting) is not offered: RTERROR.
int acedRedraw(const ads_name* entity, int mode);
// The screen shows the changes made so far.
void acedUpdateDisplay();
// The drawing window, never null.
ed::DrawingView* acedGetAcadDwgView();
// Makes the view current in the current viewport: its centre (display coordinates), target,
// direction, twist, lens, clipping; the screen's aspect decides whether its width or its height
// binds (the height becomes max(height, width / aspect)). The screen is then regenerated.
// viewport must be null (eNotImplemented otherwise); eNullObjectPointer for no view;
// eInvalidInput for a negative or non-finite size or a zero direction; eNoDatabase without a
// context.
Acad::ErrorStatus acedSetCurrentView(const AcDbViewTableRecord* view, AcDbViewport* viewport);

// ---- System variables and coordinates -------------------------------------------------------

// VIEWCTR, TARGET, VIEWDIR (RT3DPOINT), VIEWSIZE, LENSLENGTH, VIEWTWIST, FRONTZ, BACKZ
// (RTREAL), SCREENSIZE (RTPOINT, pixels), VIEWMODE (RTSHORT) from the current viewport; the
// others from the drawing's ed::SystemVariables. RTERROR for an unknown name.
int acedGetVar(std::u16string_view name, resbuf& result);
// RTNORM; RTREJ for a view variable (they are read-only); RTERROR for an unknown name or a
// value of the wrong type or range.
int acedSetVar(std::u16string_view name, const resbuf& value);
// Between world (RTSHORT 0), user (1, the world system here) and display (2) coordinates, as a
// point or (displacement non-zero) as a vector. RTERROR for other systems.
int acedTrans(const AcGePoint3d& point, const resbuf& from, const resbuf& to, int displacement,
              AcGePoint3d& result);
// The angle of the direction from p1 to p2 in the XY plane, counter-clockwise from the X axis,
// in [0, 2 pi); 0 when the plan positions coincide.
double acutAngle(const AcGePoint3d& p1, const AcGePoint3d& p2);

// ---- Command-line output --------------------------------------------------------------------

// Formats as ed::formatPrintf does and writes the text to the command line. RTNORM, or
// RTERROR without an installed editor.
template <class... Args>
int acutPrintf(std::u16string_view format, const Args&... args) {
    ed::Editor* editor = ed::Editor::current();
    if (editor == nullptr) {
        return RTERROR;
    }
    editor->print(ed::format(format, args...));
    return RTNORM;
}
