// The text of the section data file: a section's points and the four drawing values, written
// and read in the file's format, as bytes of the ANSI code page (936) with CR LF line ends.
#pragma once

#include "plugin/records/DataStruct.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a file holds. Written with three decimals, so numbers come back to the nearest 0.001;
// pt.z is not kept (read back as 0).
struct SectionData {
    double XYScale = 0.0;
    double XScale = 0.0;
    double YScale = 0.0;
    std::u16string strPmName;
    std::vector<CDataStruct> vecData;
};

inline constexpr std::string_view kSectionDataMagic = "KZP3.0";

// Removes every blank (U+0020) and every comma: notes and layer names are kept so in the file.
void RemoveBlanksAndCommas(std::u16string& text);

// The file's bytes:
//   KZP3.0
//   XYScale,XScale,YScale,title,            (three decimals; the title as it is)
//   n
//   nIndex,x,y,dHigh,dDist,bDelete,note ,bMark,nType,layer ,     (n lines)
//   a credit line without a line end.
// Notes and layers are written without blanks and commas, each followed by one blank, so that
// an empty one still fills its field. Characters that code page 936 cannot hold become "?".
std::string WriteSectionData(const SectionData& data);

// The content of a file, or nothing when the bytes do not match the format: a first line other
// than exactly "KZP3.0"; a second line without three finite numbers, each followed by a comma;
// a count line that is not one non-negative integer; fewer point lines than counted; a point
// line that is not exactly its ten fields, each followed by a comma (integers, finite numbers,
// the flags and the kind as non-negative 32-bit integers, the texts at least one character).
// Numbers may follow blanks; the point is always the decimal separator (the locale plays no
// part). Line ends are CR LF or LF. The title runs to the next comma (a title written with a
// comma comes back cut there; an empty one is empty); the texts of a point lose their blanks
// and commas. Whatever follows the last point line is ignored.
std::optional<SectionData> ReadSectionData(std::string_view bytes);

// The layer list of points read from a file: the layers of every point except added ones,
// sorted (ordinal, case-sensitive), each once.
std::vector<std::u16string> LayersOfPoints(const std::vector<CDataStruct>& points);
