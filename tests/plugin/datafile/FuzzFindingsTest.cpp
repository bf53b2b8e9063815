// The section data file fuzzer's seeds and every input it found, replayed in the ordinary test
// run: whatever the bytes, a file that reads holds finite numbers, writes a file that reads
// back, and writes the same bytes again.
#include "fuzz/datafile/SectionDataRoundTrip.h"
#include "tests/support/FuzzInputs.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

namespace {

class DataFileFuzzInput : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(DataFileFuzzInput, ReadsWritesAndReadsBackToTheSameBytes) {
    const std::optional<std::string> fault =
        datafile::fuzz::roundTripFault(testsupport::readAll(GetParam()));
    EXPECT_FALSE(fault) << *fault;
}

TEST(DataFileFuzzCheck, RefusedFilesAndExtremeNumbersAreNoFault) {
    EXPECT_FALSE(datafile::fuzz::roundTripFault("not a data file"));
    EXPECT_FALSE(datafile::fuzz::roundTripFault("KZP3.0\r\n1,2,3,T,\r\n0\r\n"));
    // Read with three decimals, a long coordinate comes back as the same number.
    EXPECT_FALSE(datafile::fuzz::roundTripFault(
        "KZP3.0\r\n1,2,3,T,\r\n1\r\n0,1e300,-0.0004,3,4,0,n ,1,0,L ,\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Inputs, DataFileFuzzInput,
                         ::testing::ValuesIn(testsupport::fuzzInputs("datafile")),
                         [](const auto& info) { return testsupport::fuzzInputName(info.param); });

} // namespace
