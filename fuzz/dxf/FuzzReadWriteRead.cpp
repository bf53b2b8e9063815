// Fuzzes the DXF reader and writer: any bytes read without a crash, and a drawing that reads
// writes a file that reads again and writes the same file a second time (its extents to 1e-9).
#include "fuzz/dxf/SameDrawingText.h"
#include "host/core/dxf/DxfReader.h"
#include "host/core/dxf/DxfWriter.h"
#include "platform/codepage/Unicode.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fault(const char* what, const dxf::ReadResult& result) {
    std::fprintf(stderr, "%s", what);
    if (result.error) {
        std::fprintf(stderr, ": line %zu: %s", result.error->line,
                     platform::utf16ToUtf8(result.error->message).text.c_str());
    }
    std::fprintf(stderr, "\n");
    std::abort();
}

// FUZZ_SAME_FILE=0 leaves out the last check (the second write the same as the first), for a
// run that is to fail only on crashes, sanitizer reports and output that does not read back.
bool checksSameFile() {
    static const bool checks = [] {
        const char* setting = std::getenv("FUZZ_SAME_FILE");
        return setting == nullptr || std::string_view(setting) != "0";
    }();
    return checks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const dxf::ReadResult first = dxf::readDxf(bytes, dxf::ReadOptions{1});
    if (!first.ok()) {
        return 0;
    }
    const std::string written = dxf::writeDxf(*first.database);
    const dxf::ReadResult second = dxf::readDxf(written, dxf::ReadOptions{1});
    if (!second.ok()) {
        fault("our own output does not read back", second);
    }
    if (checksSameFile() && !dxf::fuzz::sameDrawingText(dxf::writeDxf(*second.database), written)) {
        fault("writing the drawing read back gives another file", second);
    }
    return 0;
}
