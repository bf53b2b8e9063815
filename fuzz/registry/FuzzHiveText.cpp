// Fuzzes the registry hive parser: any text parsed without a crash, and a hive that parses
// formats as text that parses back and formats to the same bytes a second time.
#include "fuzz/registry/HiveRoundTrip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<std::string> fault = platform::registry::fuzz::roundTripFault(text)) {
        std::fprintf(stderr, "%s\n", fault->c_str());
        std::abort();
    }
    return 0;
}
