// Formats DXF groups into a byte buffer, spilled to a file being saved as it fills.
#pragma once

#include "host/core/db/Handle.h"
#include "host/core/dxf/TextCodec.h"
#include "host/core/ge/Point3d.h"
#include "platform/files/AtomicFile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dxf {

// Codes are right-aligned in three columns as the CAD program writes them; reals are the
// shortest text that reads back to the same double (std::to_chars), never in the process's
// locale. Text values are encoded for the target (TextCodec::encode). With a file the buffer is
// written out whenever it passes a megabyte; failed() tells whether a write failed (the file's
// error() says why).
class TagWriter {
public:
    explicit TagWriter(const TextCodec& codec, platform::files::AtomicFile* file = nullptr)
        : codec_(codec), file_(file) {}

    void raw(int code, std::string_view value);
    void text(int code, std::u16string_view value);
    void real(int code, double value);
    void integer(int code, std::int64_t value);
    void handle(int code, AcDbHandle value);
    // The point's x, y, z under base, base + 10, base + 20.
    void point(int base, const AcGePoint3d& p);
    void point2(int base, double x, double y);

    // Text values that had to be cut to the longest line a reader takes (TagScanner's cap):
    // only text that is already absurd gets there (tens of thousands of characters).
    std::size_t truncated() const { return truncated_; }
    // Writes what is buffered to the file; false once a write failed.
    bool flush();
    bool failed() const { return failed_; }
    // The bytes not yet written out (everything, without a file).
    std::string& buffer() { return buffer_; }
    const TextCodec& codec() const { return codec_; }

private:
    void code(int code);
    void spillIfFull();

    const TextCodec& codec_;
    platform::files::AtomicFile* file_;
    bool failed_ = false;
    std::size_t truncated_ = 0;
    std::string buffer_;
};

} // namespace dxf
