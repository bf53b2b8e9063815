// The hive parser fuzzer's seeds and every input it found, replayed in the ordinary test run:
// whatever the text, a hive that parses formats as text that parses back and formats to the
// same bytes again.
#include "fuzz/registry/HiveRoundTrip.h"
#include "tests/support/FuzzInputs.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

namespace {

class HiveFuzzInput : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(HiveFuzzInput, ParsesFormatsAndParsesBackToTheSameText) {
    const std::optional<std::string> fault =
        platform::registry::fuzz::roundTripFault(testsupport::readAll(GetParam()));
    EXPECT_FALSE(fault) << *fault;
}

INSTANTIATE_TEST_SUITE_P(Inputs, HiveFuzzInput,
                         ::testing::ValuesIn(testsupport::fuzzInputs("registry")),
                         [](const auto& info) { return testsupport::fuzzInputName(info.param); });

} // namespace
