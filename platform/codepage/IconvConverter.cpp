// Conversion loops over iconv that replace what iconv refuses instead of stopping there.
#include "platform/codepage/IconvConverter.h"

#include "platform/codepage/Unicode.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));
constexpr std::size_t kIconvError = static_cast<std::size_t>(-1);

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAscii(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

char16_t unitAt(std::string_view utf16Bytes, std::size_t index) {
    char16_t unit;
    std::memcpy(&unit, utf16Bytes.data() + index * sizeof unit, sizeof unit);
    return unit;
}

std::string_view bytesOf(std::u16string_view text) {
    return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

// Runs `descriptor` over all of `input` into `out`. Where iconv refuses the input (a sequence it
// cannot convert, or one cut off at the end), `replacement` is written and `skipLength(rest)`
// bytes of input are passed over (at least one), so the conversion always reaches the end.
// Returns the number of replacements. The descriptor must be in its initial state, and is left
// in it: every conversion ends with a flush, which spares a reset call per string.
template <class String, class SkipLength>
std::size_t convertAll(iconv_t descriptor, std::string_view input, std::string_view replacement,
                       SkipLength skipLength, String& out) {
    using Unit = typename String::value_type;
    // iconv's signature takes char** for its input although it never writes through it.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t used = 0;
    std::size_t replaced = 0;
    out.resize(input.size() + 8);

    const auto makeRoom = [&](std::size_t bytes) {
        if (out.size() * sizeof(Unit) - used < bytes) {
            out.resize(std::max(out.size() * 2, (used + bytes) / sizeof(Unit) + 1));
        }
    };
    // With null input iconv writes out what it holds back (1258 keeps a base letter until it
    // knows that no combining accent follows) and returns to its initial state.
    const auto step = [&](bool flush) {
        for (;;) {
            makeRoom(16);
            char* outPtr = reinterpret_cast<char*>(out.data()) + used;
            std::size_t outLeft = out.size() * sizeof(Unit) - used;
            const std::size_t result = flush
                                           ? iconv(descriptor, nullptr, nullptr, &outPtr, &outLeft)
                                           : iconv(descriptor, &in, &inLeft, &outPtr, &outLeft);
            const int error = errno;
            used = static_cast<std::size_t>(outPtr - reinterpret_cast<char*>(out.data()));
            if (result != kIconvError) {
                return 0;
            }
            if (error != E2BIG) {
                return error;
            }
            makeRoom(out.size() * sizeof(Unit));
        }
    };

    while (inLeft > 0) {
        const int error = step(false);
        if (error == 0) {
            break;
        }
        step(true);
        makeRoom(replacement.size());
        std::memcpy(reinterpret_cast<char*>(out.data()) + used, replacement.data(),
                    replacement.size());
        used += replacement.size();
        ++replaced;
        const std::size_t skip =
            error == EINVAL ? inLeft : std::clamp<std::size_t>(skipLength({in, inLeft}), 1, inLeft);
        in += skip;
        inLeft -= skip;
    }
    step(true);
    out.resize(used / sizeof(Unit));
    return replaced;
}

// True when `byte` alone is the incomplete start of a character, not a character or an error.
// Leaves the decoder in its initial state.
bool leadsMultiByte(iconv_t decoder, unsigned char byte) {
    char input = static_cast<char>(byte);
    char* in = &input;
    std::size_t inLeft = 1;
    char16_t output[4];
    char* outPtr = reinterpret_cast<char*>(output);
    std::size_t outLeft = sizeof output;
    const bool incomplete =
        iconv(decoder, &in, &inLeft, &outPtr, &outLeft) == kIconvError && errno == EINVAL;
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    return incomplete;
}

class ConverterCache {
public:
    const IconvConverter* find(unsigned codePage, const char* iconvName) {
        for (const auto& [number, converter] : converters_) {
            if (number == codePage) {
                return converter.get();
            }
        }
        // A code page that fails to open is remembered too, so that it is not retried per string.
        converters_.emplace_back(codePage, IconvConverter::open(iconvName));
        return converters_.back().second.get();
    }

private:
    std::vector<std::pair<unsigned, std::unique_ptr<IconvConverter>>> converters_;
};

} // namespace

std::unique_ptr<IconvConverter> IconvConverter::open(const char* iconvName) {
    const iconv_t decoder = iconv_open(kUtf16, iconvName);
    const iconv_t encoder = iconv_open(iconvName, kUtf16);
    if (decoder == kNoDescriptor || encoder == kNoDescriptor) {
        if (decoder != kNoDescriptor) {
            iconv_close(decoder);
        }
        if (encoder != kNoDescriptor) {
            iconv_close(encoder);
        }
        return nullptr;
    }
    std::unique_ptr<IconvConverter> converter(new IconvConverter(decoder, encoder));

    std::string ascii(0x80, '\0');
    std::u16string asciiText(0x80, u'\0');
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        ascii[i] = static_cast<char>(i);
        asciiText[i] = static_cast<char16_t>(i);
    }
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        converter->leadsMultiByte_[byte] =
            leadsMultiByte(decoder, static_cast<unsigned char>(byte));
    }
    const Converted<std::u16string> decoded = converter->decode(ascii);
    const Converted<std::string> encoded = converter->encode(asciiText);
    converter->asciiDecodesAsIs_ = decoded.exact() && decoded.text == asciiText;
    converter->asciiEncodesAsIs_ = encoded.exact() && encoded.text == ascii;
    return converter;
}

IconvConverter::IconvConverter(iconv_t decoder, iconv_t encoder)
    : decoder_(decoder), encoder_(encoder) {}

IconvConverter::~IconvConverter() {
    iconv_close(decoder_);
    iconv_close(encoder_);
}

std::size_t IconvConverter::invalidSequenceLength(std::string_view rest) const {
    // A lead byte and a non-ASCII byte that together make no character are one error; an ASCII
    // byte after a lead byte is taken as itself, so that a damaged character does not swallow
    // the delimiter behind it.
    const bool pair = rest.size() >= 2 && leadsMultiByte_[static_cast<unsigned char>(rest[0])] &&
                      static_cast<unsigned char>(rest[1]) >= 0x80;
    return pair ? 2 : 1;
}

Converted<std::u16string> IconvConverter::decode(std::string_view bytes) const {
    Converted<std::u16string> result;
    if (asciiDecodesAsIs_ && isAscii(bytes)) {
        result.text.assign(bytes.begin(), bytes.end());
        return result;
    }
    const char16_t replacement = kReplacementCharacter;
    result.replaced = convertAll(
        decoder_, bytes, {reinterpret_cast<const char*>(&replacement), sizeof replacement},
        [this](std::string_view rest) { return invalidSequenceLength(rest); }, result.text);
    return result;
}

Converted<std::string> IconvConverter::encode(std::u16string_view text) const {
    Converted<std::string> result;
    if (asciiEncodesAsIs_ && isAscii(text)) {
        result.text.assign(text.begin(), text.end());
        return result;
    }
    // iconv stops at the first unit of the character it cannot write: a whole surrogate pair is
    // one character, a lone surrogate is one as well.
    const auto characterLength = [](std::string_view rest) {
        const bool pair = rest.size() >= 2 * sizeof(char16_t) && isHighSurrogate(unitAt(rest, 0)) &&
                          isLowSurrogate(unitAt(rest, 1));
        return (pair ? 2 : 1) * sizeof(char16_t);
    };
    result.replaced = convertAll(encoder_, bytesOf(text), "?", characterLength, result.text);
    return result;
}

const IconvConverter* threadConverter(unsigned codePage, const char* iconvName) {
    thread_local ConverterCache cache;
    return cache.find(codePage, iconvName);
}

} // namespace platform
