// The check of the registry hive fuzzer and of its replay in the test suite.
#pragma once

#include "platform/registry/HiveText.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::registry::fuzz {

// What is wrong with parsing the text as a hive of either root: nothing (also for text that is
// refused, with a line) when a hive that parses formats as text that parses back, and that text
// formatted again gives the same bytes. Otherwise the fault, in words.
inline std::optional<std::string> roundTripFault(std::string_view text) {
    for (const Hive hive : {Hive::CurrentUser, Hive::LocalMachine}) {
        const ParsedHive first = parseHiveText(text, hive);
        if (!first.root) {
            if (first.errorLine == 0 || first.error.empty()) {
                return "a refused hive names no line or no fault";
            }
            continue;
        }
        const std::string written = formatHiveText(*first.root, hive);
        const ParsedHive second = parseHiveText(written, hive);
        if (!second.root) {
            return "our own hive text does not parse back: line " +
                   std::to_string(second.errorLine) + ": " + second.error;
        }
        if (formatHiveText(*second.root, hive) != written) {
            return "formatting the hive parsed back gives another text";
        }
    }
    return std::nullopt;
}

} // namespace platform::registry::fuzz
