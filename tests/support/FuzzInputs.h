// The inputs a fuzzer keeps, for the test suites that replay them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The files of fuzz/TARGET/corpus and fuzz/TARGET/found (a folder that does not exist holds
// none), sorted.
std::vector<std::filesystem::path> fuzzInputs(std::string_view target);

// A test name made of the file's name: every character other than a letter or digit is "_".
std::string fuzzInputName(const std::filesystem::path& input);

} // namespace testsupport
