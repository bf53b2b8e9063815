// The fonts drawing texts are shown in, and the fallback that gives widgets Chinese glyphs.
#pragma once

#include <QFont>
#include <QStringList>
#include <string_view>

namespace gui {

// The serif face that stands in for 宋体 (SimSun) and its kin, and the fallbacks behind it.
inline constexpr char kChineseSerif[] = "AR PL UMing CN";
inline constexpr char kChineseSerifFallback[] = "Noto Serif CJK SC";
inline constexpr char kChineseSans[] = "Noto Sans CJK SC";
// What SHX fonts (txt.shx, simplex.shx, ...) are shown in: the host has no shape fonts.
inline constexpr char kShapeFontStandIn[] = "DejaVu Sans";

// The families, best first, for a text style: its TrueType face (typeface, as the style's font
// data names it) or else its font file (fileName: an SHX or a TrueType file), with its big font
// for Asian characters. Chinese faces (宋体, 黑体, 仿宋, 楷体 and their Latin names, or their font
// files) map to the installed Chinese faces; other faces are kept by name, then fall back to
// the stand-in; the Chinese faces always come last, so that Chinese text never shows boxes.
QStringList textFamilies(std::u16string_view typeface, std::u16string_view fileName,
                         std::u16string_view bigFontFileName);

// The font of a text style at the given pixel size.
QFont textFont(std::u16string_view typeface, std::u16string_view fileName,
               std::u16string_view bigFontFileName, bool bold, bool italic, int pixelSize);

// Gives the application's font the Chinese faces as fallbacks, so that widgets (the command
// line, the palettes, dialogs) show Chinese text with glyphs. Needs the application object.
void installChineseFontFallback();

} // namespace gui
