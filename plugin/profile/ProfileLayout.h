// The coordinate system of one profile drawing: how distances along the section and elevations
// become drawing coordinates, how large the frame is, and whether the settings allow a drawing.
#pragma once

#include "plugin/frame/DocData.h"

#include <optional>
#include <string_view>

// With d0, dN the distances of the first and the last point, kx = XYScale / XScale and
// ky = XYScale / YScale (drawing units per metre), lo, hi the frame's bottom and top and tx, ty
// the tick intervals: W = (dN - d0) kx is the profile's width, H = (hi - lo + ty) ky the
// frame's height. The origin is the bottom of the frame's left axis; the profile starts 5 units
// right of it, and y = 0 is elevation lo - ty. Everything is in drawing units.
struct ProfileLayout {
    double d0 = 0.0;
    double dN = 0.0;
    double kx = 1.0;
    double ky = 1.0;
    double lo = 0.0;
    double hi = 0.0;
    double tx = 1.0;
    double ty = 1.0;
    double W = 0.0;
    double H = 0.0;
    bool reverse = false;

    // Forward, d0 stands at x = 5; reversed, dN does, and the order along x is mirrored.
    double X(double d) const { return reverse ? 5.0 + (dN - d) * kx : 5.0 + (d - d0) * kx; }
    double Y(double h) const { return (h - lo + ty) * ky; }
};

// The most elevation bands of the frame, and the most distance ticks of the distance row, that
// one drawing makes (each band or tick is a few entities): 0.5 m ticks on a 20 km section. The
// largest drawing allowed, both loops at the limit and every base row on, is about 140,000
// entities; bench_profile_limit measures how long it takes to draw and save.
inline constexpr double kMaxIntervalsPerLoop = 20000.0;
// The largest magnitude of a coordinate the drawing creates before it is dragged into place.
inline constexpr double kMaxProfileCoordinate = 1e15;

// The messages of a refused drawing, printed on the command line.
inline constexpr std::u16string_view kInvalidScaleMessage = u"\n命令:比例尺或刻度设置无效\n";
inline constexpr std::u16string_view kInvalidFrameRangeMessage = u"\n命令:图框高程范围设置无效\n";
inline constexpr std::u16string_view kTooManyIntervalsMessage =
    u"\n命令:刻度过密，剖面图实体过多\n";
inline constexpr std::u16string_view kOutOfRangeMessage = u"\n命令:剖面数据超出绘图范围\n";

struct ProfileLayoutResult {
    std::optional<ProfileLayout> layout;
    // Empty when the layout was made; else the message that refuses the drawing.
    std::u16string_view refusal;
};

// The layout of data's drawing. Precondition: data holds at least two points. Refused when a
// scale or tick interval (XYScale, XScale, YScale, txtX, txtY, and so kx, ky and one interval
// in drawing units) is not a finite number greater than 0; when the frame's top or bottom is
// not finite; when the frame would have more than kMaxIntervalsPerLoop bands (H / 2t) or the
// distance row more than as many ticks (W / 2s, only when that row is drawn); or when the
// position of some point, the width or the height is not finite or exceeds
// kMaxProfileCoordinate. An accepted layout gives only finite coordinates to every entity of the
// drawing, and every interval loop ends after at most kMaxIntervalsPerLoop steps.
ProfileLayoutResult MakeProfileLayout(const CDocData& data);
