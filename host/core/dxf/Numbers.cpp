// Locale-independent number parsing with std::from_chars.
#include "host/core/dxf/Numbers.h"

#include "host/core/dxf/TagScanner.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace dxf {
namespace {

std::string_view plainNumber(std::string_view text) {
    // Writers mostly leave no blanks: trimming is the exception.
    if (text.empty() || text.front() == ' ' || text.back() == ' ' || text.back() == '\r' ||
        text.front() == '\t' || text.back() == '\t') {
        text = trimBlanks(text);
    }
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

bool inRange(int code, int first, int last) {
    return code >= first && code <= last;
}

// The powers of ten a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr std::uint64_t kMaxExactInteger = std::uint64_t{1} << 53;

// Eight bytes from p on as a word, the first in the lowest byte.
[[gnu::always_inline]] inline std::uint64_t wordAt(const char* p) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, 8);
    return word;
}

// The word's highest `count` bytes (0 to 8) kept, the others zero.
[[gnu::always_inline]] inline std::uint64_t highBytes(unsigned count) {
    return count == 0 ? 0 : ~std::uint64_t{0} << (8 * (8 - count));
}

// Bytes of the word that are no decimal digit, as 0x80 in each; every byte tested on its own,
// without carries between bytes.
[[gnu::always_inline]] inline std::uint64_t nonDigits(std::uint64_t word) {
    const std::uint64_t high = (word & 0xF0F0F0F0F0F0F0F0) ^ 0x3030303030303030;
    const std::uint64_t wrongHigh = high | (high << 1) | (high << 2) | (high << 3);
    const std::uint64_t wrongLow = ((word & 0x0F0F0F0F0F0F0F0F) + 0x0606060606060606) << 3;
    return (wrongHigh | wrongLow) & 0x8080808080808080;
}

// The bytes of the word equal to c, as 0x80 in each.
[[gnu::always_inline]] inline std::uint64_t bytesEqual(std::uint64_t word, char c) {
    const std::uint64_t x = word ^ (0x0101010101010101 * static_cast<unsigned char>(c));
    return ~(((x & 0x7F7F7F7F7F7F7F7F) + 0x7F7F7F7F7F7F7F7F) | x | 0x7F7F7F7F7F7F7F7F);
}

// The value of a word of digits as a number of eight digits, the lowest byte the most
// significant; bytes that are zero count as leading zeros.
[[gnu::always_inline]] inline std::uint64_t eightDigits(std::uint64_t digits) {
    std::uint64_t v = digits * 10 + (digits >> 8);
    constexpr std::uint64_t kPairs = 0x000000FF000000FF;
    return ((v & kPairs) * 0x000F424000000064 + ((v >> 16) & kPairs) * 0x0000271000000001) >> 32;
}

constexpr std::uint64_t kPowersToEight[] = {1,      10,      100,      1000,     10000,
                                            100000, 1000000, 10000000, 100000000};

// The commonest coordinate of all, "-dddddd.ddd": 8 to 18 bytes, an optional '-', at most eight
// digits before a point and eight after it, and nothing else. Both parts are read eight bytes at
// a time and without a branch on their lengths (the text's first eight bytes and its last
// eight, never a byte outside it). false when the text has another form; digits and the
// number of digits after the point otherwise.
[[gnu::always_inline]] inline bool plainDecimal(const char* p, std::size_t n, std::uint64_t& digits,
                                                unsigned& fraction) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    }
    if (n < 8 || n > 18) {
        return false;
    }
    const std::uint64_t first = wordAt(p);
    const std::uint64_t last = wordAt(p + n - 8);
    // The point: in the first eight bytes, else in the last eight.
    std::size_t point = 0;
    if (const std::uint64_t inFirst = bytesEqual(first, '.'); inFirst != 0) {
        point = static_cast<std::size_t>(std::countr_zero(inFirst)) / 8;
    } else if (const std::uint64_t inLast = bytesEqual(last, '.'); inLast != 0) {
        point = n - 8 + static_cast<std::size_t>(std::countr_zero(inLast)) / 8;
    } else {
        return false;
    }
    const std::size_t start = p[0] == '-' ? 1 : 0;
    if (point < start || point - start > 8 || n - point - 1 > 8 || n - start < 2) {
        return false;
    }
    const auto whole = static_cast<unsigned>(point - start);
    fraction = static_cast<unsigned>(n - point - 1);
    // The whole part as the highest bytes of a word that ends at the point ...
    const std::uint64_t beforePoint =
        point >= 8 ? wordAt(p + point - 8) : (point == 0 ? 0 : first << (8 * (8 - point)));
    const std::uint64_t wholeMask = highBytes(whole);
    // ... and the fraction as the highest bytes of the text's last word.
    const std::uint64_t fractionMask = highBytes(fraction);
    const std::uint64_t wholeBytes = beforePoint & wholeMask;
    const std::uint64_t fractionBytes = last & fractionMask;
    if (((nonDigits(wholeBytes) & wholeMask) | (nonDigits(fractionBytes) & fractionMask)) != 0) {
        return false;
    }
    digits = eightDigits(wholeBytes - (0x3030303030303030 & wholeMask)) * kPowersToEight[fraction] +
             eightDigits(fractionBytes - (0x3030303030303030 & fractionMask));
    return true;
}

// The common case of a coordinate ("-756709.319", "2.5", "1e+20"): at most 19 digits whose
// value a double holds exactly, scaled by an exact power of ten. One rounding of exact operands
// is correctly rounded, so the result is the one from_chars gives (Clinger's fast path).
// Anything else is left to from_chars (false). More than 19 digits may wrap digits around:
// they are refused all the same.
[[gnu::always_inline]] inline bool exactlyScaled(std::string_view text, double& result) {
    const char* const p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    unsigned fraction = 0;
    const bool negative = n > 0 && p[0] == '-';
    if (std::uint64_t plain = 0; plainDecimal(p, n, plain, fraction)) {
        // At most 16 digits: over 2^53 is the only way out of the exact path.
        if (plain > kMaxExactInteger) {
            return false;
        }
        const double value = static_cast<double>(plain) / kExactPowers[fraction];
        result = negative ? -value : value;
        return true;
    }
    i += negative ? 1 : 0;
    std::uint64_t digits = 0;
    const auto takeDigits = [&] {
        const std::size_t first = i;
        for (; i < n && static_cast<unsigned char>(p[i] - '0') <= 9; ++i) {
            digits = digits * 10 + static_cast<std::uint64_t>(p[i] - '0');
        }
        return i - first;
    };
    std::size_t count = takeDigits();
    int exponent = 0;
    if (i < n && p[i] == '.') {
        ++i;
        const std::size_t fractionDigits = takeDigits();
        count += fractionDigits;
        exponent = -static_cast<int>(fractionDigits);
    }
    if (count == 0 || count > 19) {
        return false;
    }
    if (i < n && (p[i] == 'e' || p[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < n && p[i] == '-';
        i += i < n && (p[i] == '-' || p[i] == '+') ? 1 : 0;
        int written = 0;
        int digitsOfExponent = 0;
        for (; i < n && static_cast<unsigned char>(p[i] - '0') <= 9 && digitsOfExponent < 4; ++i) {
            written = written * 10 + (p[i] - '0');
            ++digitsOfExponent;
        }
        if (digitsOfExponent == 0) {
            return false;
        }
        exponent += negativeExponent ? -written : written;
    }
    if (i != n || digits > kMaxExactInteger || exponent < -kMaxExactPower ||
        exponent > kMaxExactPower) {
        return false;
    }
    double value = static_cast<double>(digits);
    value = exponent < 0 ? value / kExactPowers[-exponent] : value * kExactPowers[exponent];
    result = negative ? -value : value;
    return true;
}

} // namespace

ValueKind valueKindOf(int code) {
    if (code == 5 || code == 105 || inRange(code, 320, 369) || inRange(code, 390, 399) ||
        code == 480 || code == 481 || code == 1005) {
        return ValueKind::handle;
    }
    if (inRange(code, 10, 59) || inRange(code, 110, 149) || inRange(code, 210, 239) ||
        inRange(code, 460, 469) || inRange(code, 1010, 1059)) {
        return ValueKind::real;
    }
    if (inRange(code, 60, 99) || inRange(code, 160, 179) || inRange(code, 270, 299) ||
        inRange(code, 370, 389) || inRange(code, 400, 409) || inRange(code, 420, 429) ||
        inRange(code, 440, 459) || inRange(code, 1060, 1071)) {
        return ValueKind::integer;
    }
    return ValueKind::text;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    text = plainNumber(text);
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (!text.empty() && result.ec == std::errc() && result.ptr == end) {
        return value;
    }
    const std::optional<double> real = parseReal(text);
    // Integral reals within +-2^53 convert exactly.
    if (real && *real == std::floor(*real) && std::fabs(*real) <= 9007199254740992.0) {
        return static_cast<std::int64_t>(*real);
    }
    return std::nullopt;
}

bool readReal(std::string_view text, double& value) {
    if (exactlyScaled(text, value)) {
        return true;
    }
    const std::optional<double> read = parseReal(text);
    value = read.value_or(0.0);
    return read.has_value();
}

std::optional<double> parseReal(std::string_view text) {
    if (double value = 0.0; exactlyScaled(text, value)) {
        return value;
    }
    // A plain number that fills the value.
    {
        double value = 0.0;
        const char* end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
        if (result.ec == std::errc() && result.ptr == end && !text.empty() &&
            std::isfinite(value)) {
            return value;
        }
    }
    text = plainNumber(text);
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || result.ptr != end) {
        return std::nullopt;
    }
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow (a negative exponent) is zero; overflow is no number.
        const std::size_t e = text.find_first_of("eE");
        if (e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-') {
            return 0.0;
        }
        return std::nullopt;
    }
    if (result.ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::u16string numberText(std::string_view text) {
    text = trimBlanks(text);
    return std::u16string(text.begin(), text.end());
}

std::optional<AcDbHandle> parseHandle(std::string_view text) {
    text = trimBlanks(text);
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text.size() > 16) {
        return std::nullopt;
    }
    const auto result = std::from_chars(text.data(), end, value, 16);
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return AcDbHandle(value);
}

} // namespace dxf
