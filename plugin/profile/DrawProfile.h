// CDrawProfile: the profile drawing of the current document's section: its entity operations,
// the run that creates and places the drawing, and the drawing steps of the run.
#pragma once

#include "host/api/db.h"
#include "host/api/ge.h"
#include "plugin/frame/DocData.h"
#include "plugin/profile/ProfileLayout.h"

#include <memory>
#include <span>
#include <string_view>

class ProfileSheet;

// The layer and the text style of every entity of the drawing, created on first use.
inline constexpr std::u16string_view kProfileLayer = u"DURA";
inline constexpr std::u16string_view kProfileTextStyle = u"PMKDZT";
inline constexpr std::u16string_view kInsertionPointPrompt = u"\n选择插入点:";

// No data members: the drawing tab makes one object per run. Every operation works on the
// host's working database; failures of single host calls are not reported, they leave their
// step undone (an entity that cannot be appended is not created, a text whose style cannot be
// made takes the drawing's current style) and the drawing goes on.
class CDrawProfile {
public:
    // ---- Entities --------------------------------------------------------------------------

    // Creates the layer when the drawing lacks it: thawed, on, not frozen in new viewports,
    // unlocked, colour index 256. An existing layer of that name is left as it is.
    void EnsureLayer(std::u16string_view name);
    // The text style of that name, created when missing with the face "宋体" (not bold, not
    // italic, character set 134, pitch and family 2), width factor 0.8 and no fixed height;
    // an existing style is left as it is. The null id when the table cannot be opened.
    AcDbObjectId EnsureTextStyle(std::u16string_view name);
    // Appends the entity to model space and closes it; its id, or the null id (the entity is
    // then destroyed) when the database refuses it.
    AcDbObjectId AppendToModelSpace(std::unique_ptr<AcDbEntity> entity);
    // A single-line text of style PMKDZT, rotation 0, with the given alignment; position is both
    // its position and its alignment point. On layer (made if missing), colour ByLayer.
    AcDbObjectId AddText(const AcGePoint3d& position, std::u16string_view text, double height,
                         AcDb::TextHorzMode horizontal, AcDb::TextVertMode vertical,
                         std::u16string_view layer);
    // An open lightweight polyline through the points (bulge 0, every segment of the given
    // width); a closed outline repeats its first point. Nothing and the null id for no point;
    // one point gives a one-vertex polyline. On layer, colour ByLayer.
    AcDbObjectId AddPolyline(std::span<const AcGePoint2d> points, double width,
                             std::u16string_view layer);
    // A spline through the points (z 0) as fit points, order 4, fit tolerance 0. Nothing and
    // the null id for no point. On layer, colour ByLayer.
    AcDbObjectId AddSpline(std::span<const AcGePoint2d> points, std::u16string_view layer);

    // ---- The run ---------------------------------------------------------------------------

    // Draws the current document's section around the origin and lets the user drag it to its
    // insertion point ("\n选择插入点:"); a cancelled drag erases everything drawn (a new layer
    // or style stays). The document is locked for write for the whole run and unlocked on every
    // path. Fewer than two points: nothing, no message. Settings that MakeProfileLayout refuses:
    // its message on the command line, nothing created. The document's record is not changed.
    void GenerateProfile();
    // The drag callback: the translation from base to cursor; RTNORM.
    static int DragTranslate(const AcGePoint3d& base, const AcGePoint3d& cursor,
                             AcGeMatrix3d& transform);
    // The whole drawing around the sheet's origin, the steps in the run's order: profile line,
    // frame, point labels, then the base rows the settings ask for, stacked downwards.
    void DrawAll(ProfileSheet& sheet, const ProfileLayout& layout, const CDocData& data);

    // ---- The drawing steps, in the order of the run ------------------------------------------
    // Each creates its entities through the sheet (layer DURA, each added to the run's
    // selection set at once), in coordinates relative to the sheet's origin.

    // The ground line through the drawable points, as a polyline (bLineType 0) or a spline (1),
    // walked backwards when reversed. No entity when no point is drawable.
    void DrawProfileLine(ProfileSheet& sheet, const ProfileLayout& layout, const CDocData& data);
    // Base line, title, scale text, the two elevation bars with their captions, bands and labels.
    void DrawFrame(ProfileSheet& sheet, const ProfileLayout& layout, const CDocData& data);
    // A leader and the note above every contour or added point that has a note, in list order.
    void DrawPointLabels(ProfileSheet& sheet, const ProfileLayout& layout, const CDocData& data);
    // The distance row (height 8, top edge at the origin): a scale from 0 at the first column.
    void DrawDistanceRow(ProfileSheet& sheet, const ProfileLayout& layout, const CDocData& data);
    // The spacing and elevation rows (height 16) of the marked points.
    void DrawSpacingAndElevationRows(ProfileSheet& sheet, const ProfileLayout& layout,
                                     const CDocData& data);
    // The bearing row (height 8): two bearings per segment between turning and end points.
    void DrawBearingRow(ProfileSheet& sheet, const ProfileLayout& layout, const CDocData& data);
};
