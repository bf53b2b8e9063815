// A Windows code page: conversion between UTF-16 text and the code page's bytes, through iconv.
#pragma once

#include "platform/codepage/Converted.h"

#include <string>
#include <string_view>

namespace platform {

// A code page named by its Windows number: 936 (GBK), 932, 949, 950, 1361, 874, 1250 to 1258,
// the DOS pages 437, 737, 775, 850, 852, 855, 857, 858, 860 to 866, 869, 10000 (Mac Roman),
// 20127 (ASCII), 20866 and 21866 (KOI8-R, KOI8-U), 28591 to 28599, 28603 and 28605 (ISO 8859) and
// 54936 (GB18030). Any other number, or a code page that this system's iconv lacks, is not
// available.
//
// The mappings are glibc's. 936 is glibc's GBK (its CP936 is an alias), which, like Windows,
// maps 0x80 to the euro sign; 950 is glibc's Big5 and lacks Microsoft's additions (the euro at
// 0xA3E1). Byte values that a table leaves undefined (0x81 in 1252, 0xFF in 936) are invalid,
// not passed through as C1 controls as Windows does.
//
// A value is small and immutable, and may be shared between threads: the iconv descriptors
// behind it are opened once per thread and code page and reused. Constructing one costs a table
// look-up, and the first use of a code page on a thread opens and probes its descriptors.
class CodePage {
public:
    explicit CodePage(unsigned number);

    unsigned number() const { return number_; }
    bool isAvailable() const { return iconvName_ != nullptr; }

    // Decodes bytes into UTF-16. An invalid byte, or a lead byte together with a non-ASCII byte
    // that does not complete it, becomes one U+FFFD; an ASCII byte after a lead byte is kept.
    // A multi-byte character cut off at the end becomes one U+FFFD. Characters outside the BMP
    // (GB18030) become surrogate pairs. When the code page is not available, every byte above
    // 0x7F becomes U+FFFD.
    Converted<std::u16string> decode(std::string_view bytes) const;

    // Encodes UTF-16 text. A character that the code page cannot represent becomes one "?": a
    // surrogate pair counts as one character, a lone surrogate as one. When the code page is not
    // available, every character above U+007F becomes "?".
    Converted<std::string> encode(std::u16string_view text) const;

private:
    unsigned number_;
    const char* iconvName_;
};

} // namespace platform
