// The stream command line: UTF-16 to UTF-8 through the code-page layer.
#include "host/core/ed/CommandLine.h"

#include "platform/codepage/Unicode.h"

namespace ed {

void StreamCommandLine::write(std::u16string_view text) {
    if (stream_ == nullptr) {
        return;
    }
    const std::string utf8 = platform::utf16ToUtf8(text).text;
    std::fwrite(utf8.data(), 1, utf8.size(), stream_);
    std::fflush(stream_);
}

} // namespace ed
