// Fuzzes the section data file's reader: any bytes read without a crash, and a file that reads
// holds finite numbers, writes a file that reads back, and writes the same bytes a second time.
#include "fuzz/datafile/SectionDataRoundTrip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const std::optional<std::string> fault = datafile::fuzz::roundTripFault(bytes)) {
        std::fprintf(stderr, "%s\n", fault->c_str());
        std::abort();
    }
    return 0;
}
