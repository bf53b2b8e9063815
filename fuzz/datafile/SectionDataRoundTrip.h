// The check of the section data file fuzzer and of its replay in the test suite.
#pragma once

#include "plugin/datafile/SectionDataFormat.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace datafile::fuzz {

// The scales the fuzzer reads with, as a document would have them: a settings line that stops
// early leaves these.
inline SectionData currentScales() {
    SectionData current;
    current.XYScale = 1000;
    current.XScale = 500;
    current.YScale = 250;
    return current;
}

// What is wrong with reading the bytes: nothing (also for bytes that are refused) when a file
// that reads holds finite numbers only, writes a file that reads back, and that file written
// again gives the same bytes. Otherwise the fault, in words.
inline std::optional<std::string> roundTripFault(std::string_view bytes) {
    const SectionDataReading first = ReadSectionData(bytes, currentScales());
    if (!first.data) {
        if (first.faultLine == 0) {
            return "a refused file names no line";
        }
        return std::nullopt;
    }
    const auto finite = [](const SectionData& data) {
        for (double value : {data.XYScale, data.XScale, data.YScale}) {
            if (!std::isfinite(value)) {
                return false;
            }
        }
        for (const CDataStruct& point : data.vecData) {
            for (double value : {point.pt.x, point.pt.y, point.pt.z, point.dHigh, point.dDist}) {
                if (!std::isfinite(value)) {
                    return false;
                }
            }
        }
        return true;
    };
    if (!finite(*first.data)) {
        return "a number read is not finite";
    }
    const std::string written = WriteSectionData(*first.data);
    const SectionDataReading second = ReadSectionData(written, currentScales());
    if (!second.data) {
        return "our own file does not read back: line " + std::to_string(second.faultLine);
    }
    if (WriteSectionData(*second.data) != written) {
        return "writing the file read back gives another file";
    }
    return std::nullopt;
}

} // namespace datafile::fuzz
