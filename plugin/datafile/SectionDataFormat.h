// The text of the section data file: a section's points and the four drawing values, written
// and read in the file's format, as bytes of the ANSI code page (936) with CR LF line ends.
#pragma once

#include "plugin/records/DataStruct.h"

#include <cstddef>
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

// What reading a file gives: its content, or the line (counted from 1) at which it does not
// match the format.
struct SectionDataReading {
    std::optional<SectionData> data;
    std::size_t faultLine = 0;
};

// Reads a file's bytes. Refused (at the line named): a first line other than exactly "KZP3.0";
// a count line (3) that is not one non-negative integer; fewer point lines than counted; a
// point line that is not exactly its ten fields, each followed by a comma (integers, finite
// numbers, the flags and the kind as non-negative 32-bit integers, the texts at least one
// character). Numbers may follow blanks; the point is always the decimal separator (the
// locale plays no part). Line ends are CR LF or LF. Whatever follows the last point line is
// ignored. The texts of a point lose their blanks and commas.
//
// The settings line (2) is read as the file's format reads it, field by field: each scale that
// parses as a finite number is taken up to the first field that does not (a number, or the
// comma after it), and the scales from there on keep current's values; the title runs from the
// third scale's comma to the next comma, and is empty when it is empty or the line stopped
// before it (a title written with a comma comes back cut there).
SectionDataReading ReadSectionData(std::string_view bytes, const SectionData& current = {});

// The layer list of points read from a file: the layers of every point except added ones,
// sorted (ordinal, case-sensitive), each once.
std::vector<std::u16string> LayersOfPoints(const std::vector<CDataStruct>& points);
