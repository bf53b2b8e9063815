// The iconv descriptors of one code page on one thread, reused for every conversion there.
#pragma once

#include "platform/codepage/Converted.h"

#include <iconv.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Converts between UTF-16 (in the machine's byte order) and one iconv character set. Opening
// probes the set once: whether ASCII passes through unchanged both ways (it does not in 864 or
// Johab), which then skips iconv for pure-ASCII text, and which bytes lead a multi-byte
// character, which decides how much of an invalid sequence one U+FFFD replaces.
// Not thread-safe: each thread uses its own (see `threadConverter`).
class IconvConverter {
public:
    // nullptr when iconv does not know `iconvName`.
    static std::unique_ptr<IconvConverter> open(const char* iconvName);

    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;
    ~IconvConverter();

    Converted<std::u16string> decode(std::string_view bytes) const;
    Converted<std::string> encode(std::u16string_view text) const;

private:
    IconvConverter(iconv_t decoder, iconv_t encoder);
    std::size_t invalidSequenceLength(std::string_view rest) const;

    iconv_t decoder_;
    iconv_t encoder_;
    bool asciiDecodesAsIs_ = false;
    bool asciiEncodesAsIs_ = false;
    std::array<bool, 256> leadsMultiByte_{};
};

// The calling thread's converter for the Windows code page `codePage`, which iconv calls
// `iconvName`; opened on first use and kept until the thread ends. nullptr when it cannot be
// opened.
const IconvConverter* threadConverter(unsigned codePage, const char* iconvName);

} // namespace platform
