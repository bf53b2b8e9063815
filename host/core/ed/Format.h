// printf-style formatting of UTF-16 text with type-checked values (acutPrintf's formatter).
#pragma once

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace ed {

// One value for a conversion, with its C++ kind kept: signed and unsigned integers (with their
// width, for %x and %u of negative values), floating-point numbers, one UTF-16 code unit, and
// UTF-16 strings (borrowed: the value must outlive the formatting call). Anything else, narrow
// strings included, does not compile.
class FormatArg {
public:
    struct Signed {
        long long value;
        int bits;
    };
    struct Unsigned {
        unsigned long long value;
    };
    struct Character {
        char16_t value;
    };

    template <std::signed_integral T>
    requires(!std::same_as<T, char>) FormatArg(T value)
        : value_(Signed{value, static_cast<int>(sizeof(T) * 8)}) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, char16_t> && !std::same_as<T, bool> && !std::same_as<T, char>)
        FormatArg(T value)
        : value_(Unsigned{value}) {}
    template <std::floating_point T>
    FormatArg(T value) : value_(static_cast<double>(value)) {}
    FormatArg(char16_t value) : value_(Character{value}) {}
    FormatArg(bool value) : value_(Signed{value ? 1 : 0, 32}) {}
    FormatArg(std::u16string_view text) : value_(text) {}
    FormatArg(const std::u16string& text) : value_(std::u16string_view(text)) {}
    // A null pointer prints as "(null)".
    FormatArg(const char16_t* text)
        : value_(text != nullptr ? std::u16string_view(text) : std::u16string_view(u"(null)")) {}

    using Value = std::variant<Signed, Unsigned, double, Character, std::u16string_view>;
    const Value& value() const { return value_; }

private:
    Value value_;
};

// Formats as C's printf does, in UTF-16: conversions %d %i %u %x %X %o %c %s %f %F %e %E %g %G
// and %%, each with flags (- + space # 0), width and precision (numbers or *), and length
// modifiers (h, l, ll, I64, ...), which are accepted and ignored since the values carry their
// types. %s takes a UTF-16 string; %c a code unit or an integer; the integer conversions take
// integers (a bool counts as one); the floating ones take floating-point numbers. A
// conversion whose value is of another kind, or missing, is written out as it stands in the
// format (so the fault shows) and uses up that value; extra values are ignored. An incomplete
// conversion at the end is written out as it stands.
std::u16string formatPrintf(std::u16string_view format, std::span<const FormatArg> args);

template <class... Args>
std::u16string format(std::u16string_view text, const Args&... args) {
    const FormatArg list[sizeof...(Args) + 1] = {FormatArg(args)..., FormatArg(0)};
    return formatPrintf(text, std::span<const FormatArg>(list, sizeof...(Args)));
}

} // namespace ed
