// printf-style formatting: the conversions are parsed here and numbers rendered by snprintf in
// the C locale.
#include "host/core/ed/Format.h"

#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace ed {

namespace {

// Widths and precisions beyond this are taken as this (no message needs more).
constexpr int kMaxField = 4096;

// One conversion as written, less its length modifier. A '*' leaves width or precision empty and
// sets the matching FromArg flag; formatPrintf fills in the number from the arguments before
// render sees the directive.
struct Directive {
    std::string flags;
    std::optional<int> width;
    bool widthFromArg = false;
    std::optional<int> precision;
    bool precisionFromArg = false;
    char conversion = 0;
};

bool isFlag(char16_t c) {
    return c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'0';
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Leaves i after the last digit. Clamping at every step keeps the product within int however many
// digits there are: "99999" goes 9, 99, 999, 4096, 4096. With no digit at i the result is 0.
int readNumber(std::u16string_view format, std::size_t& i) {
    int value = 0;
    while (i < format.size() && isDigit(format[i])) {
        value = std::min(kMaxField, value * 10 + (format[i] - u'0'));
        ++i;
    }
    return value;
}

// Takes any run of modifiers without checking that the combination is one C knows, since render
// chooses the length from the value's kind.
void skipLength(std::u16string_view format, std::size_t& i) {
    while (i < format.size()) {
        const char16_t c = format[i];
        if (c == u'h' || c == u'l' || c == u'L' || c == u'q' || c == u'j' || c == u'z' ||
            c == u't' || c == u'w') {
            ++i;
        } else if (c == u'I') {
            ++i;
            // After the step past 'I', i is at most format.size(), where substr gives an empty
            // view instead of throwing.
            if (format.substr(i, 2) == u"64" || format.substr(i, 2) == u"32") {
                i += 2;
            }
        } else {
            return;
        }
    }
}

// Conversions left out here, such as %p and %n, make parseDirective fail, so their text is written
// out and no argument is used up.
bool isConversion(char16_t c) {
    return std::u16string_view(u"diuxXocsfFeEgG%").find(c) != std::u16string_view::npos;
}

// Parses the conversion that starts after the '%' at format[i - 1]; i ends after it. None when
// the format ends first or the character there is no conversion.
std::optional<Directive> parseDirective(std::u16string_view format, std::size_t& i) {
    Directive directive;
    // Flags are read before the width, so a leading zero is a flag: "%08d" gives flags "0" and
    // width 8.
    while (i < format.size() && isFlag(format[i])) {
        directive.flags += static_cast<char>(format[i]);
        ++i;
    }
    if (i < format.size() && format[i] == u'*') {
        directive.widthFromArg = true;
        ++i;
    } else if (i < format.size() && isDigit(format[i])) {
        directive.width = readNumber(format, i);
    }
    if (i < format.size() && format[i] == u'.') {
        ++i;
        if (i < format.size() && format[i] == u'*') {
            directive.precisionFromArg = true;
            ++i;
        } else {
            // A '.' without digits gives precision 0, as in C: "%.f" prints no decimals.
            directive.precision = readNumber(format, i);
        }
    }
    skipLength(format, i);
    if (i >= format.size() || !isConversion(format[i])) {
        return std::nullopt;
    }
    directive.conversion = static_cast<char>(format[i]);
    ++i;
    return directive;
}

// Copies char by char, which is right only for ASCII; printNumber's output in the C locale is
// that.
std::u16string widen(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// The C locale on this thread while it lives: the CAD program prints "100.0" whatever the
// user's locale is (Qt sets the process's locale from the environment, which may want "100,0").
class CLocaleNumbers {
public:
    // uselocale changes the calling thread only and returns the locale it replaces. If the C
    // locale could not be made, nothing is switched and previous_ stays null, which tells the
    // destructor that there is nothing to restore.
    CLocaleNumbers() : previous_(c() != locale_t{} ? ::uselocale(c()) : locale_t{}) {}
    ~CLocaleNumbers() {
        if (previous_ != locale_t{}) {
            ::uselocale(previous_);
        }
    }
    CLocaleNumbers(const CLocaleNumbers&) = delete;
    CLocaleNumbers& operator=(const CLocaleNumbers&) = delete;

private:
    static locale_t c() {
        // Made once, on first use, and never freed, because every thread that formats numbers
        // shares it.
        static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
        return locale;
    }
    locale_t previous_;
};

// The format must match T exactly, since snprintf cannot check it: "ll" conversions for the long
// long types, no length for double. The first call only measures and the second writes.
template <class T>
std::string printNumber(const std::string& cFormat, T value) {
    const CLocaleNumbers cLocale;
    const int size = std::snprintf(nullptr, 0, cFormat.c_str(), value);
    // Negative is an error; zero is a legitimate empty result, such as "%.0d" of 0.
    if (size <= 0) {
        return {};
    }
    // One char more than the text, for the terminator snprintf writes; the resize below drops it.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), cFormat.c_str(), value);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

// Rebuilds a C format in the order C requires, with the caller's length in place of the one
// written: "%-8.3hd" of an integer becomes "%-8.3lld".
std::string cFormat(const Directive& directive, const char* length, char conversion) {
    std::string f(1, '%');
    f.append(directive.flags);
    if (directive.width) {
        f.append(std::to_string(*directive.width));
    }
    if (directive.precision) {
        f.push_back('.');
        f.append(std::to_string(*directive.precision));
    }
    f.append(length);
    f.push_back(conversion);
    return f;
}

// Width counts UTF-16 code units, and the fill is spaces even with the '0' flag. "%5s" of "abc"
// gets two spaces in front, "%-5s" two behind.
std::u16string pad(std::u16string text, const Directive& directive) {
    const auto width = static_cast<std::size_t>(directive.width.value_or(0));
    if (text.size() >= width) {
        return text;
    }
    const std::u16string fill(width - text.size(), u' ');
    return directive.flags.find('-') != std::string::npos ? text + fill : fill + text;
}

// Cuts the sign extension back to the value's own width, so a 16-bit -1 prints as ffff with %x and
// not as sixteen f's. A shift by 64 would be undefined, hence the separate case.
unsigned long long asUnsigned(const FormatArg::Signed& s) {
    const auto bits = static_cast<unsigned long long>(s.value);
    return s.bits >= 64 ? bits : bits & ((1ULL << s.bits) - 1);
}

// The text of one conversion, or none when the value does not fit it.
std::optional<std::u16string> render(const Directive& directive, const FormatArg& arg) {
    const FormatArg::Value& value = arg.value();
    const auto* sgn = std::get_if<FormatArg::Signed>(&value);
    const auto* uns = std::get_if<FormatArg::Unsigned>(&value);
    switch (directive.conversion) {
    case 'd':
    case 'i':
        if (sgn != nullptr) {
            return widen(printNumber(cFormat(directive, "ll", 'd'), sgn->value));
        }
        if (uns != nullptr) {
            // An unsigned value keeps its magnitude under %d: 4294967295 prints as that, not as
            // -1.
            return widen(printNumber(cFormat(directive, "ll", 'u'), uns->value));
        }
        return std::nullopt;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        if (sgn != nullptr || uns != nullptr) {
            const unsigned long long bits = sgn != nullptr ? asUnsigned(*sgn) : uns->value;
            return widen(printNumber(cFormat(directive, "ll", directive.conversion), bits));
        }
        return std::nullopt;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
        if (const auto* real = std::get_if<double>(&value)) {
            return widen(printNumber(cFormat(directive, "", directive.conversion), *real));
        }
        return std::nullopt;
    case 'c':
        if (const auto* c = std::get_if<FormatArg::Character>(&value)) {
            return pad(std::u16string(1, c->value), directive);
        }
        if (sgn != nullptr || uns != nullptr) {
            // Keeps the low 16 bits of the integer: 0x10041 gives 'A'.
            const auto unit = static_cast<char16_t>(sgn != nullptr ? sgn->value : uns->value);
            return pad(std::u16string(1, unit), directive);
        }
        return std::nullopt;
    case 's':
        if (const auto* text = std::get_if<std::u16string_view>(&value)) {
            std::u16string_view shown = *text;
            // Precision is the greatest number of code units shown, so "%.3s" of "abcdef" gives
            // "abc". The cut comes before padding, which then fills up to the width.
            if (directive.precision &&
                static_cast<std::size_t>(*directive.precision) < shown.size()) {
                shown = shown.substr(0, static_cast<std::size_t>(*directive.precision));
            }
            return pad(std::u16string(shown), directive);
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The integer value of a * field; none when the value is not an integer.
std::optional<int> starValue(const FormatArg& arg) {
    const FormatArg::Value& value = arg.value();
    // The clamp to plus or minus kMaxField happens in 64 bits, so neither the cast to int nor the
    // caller's std::abs can overflow.
    if (const auto* s = std::get_if<FormatArg::Signed>(&value)) {
        return static_cast<int>(
            std::max<long long>(-kMaxField, std::min<long long>(kMaxField, s->value)));
    }
    if (const auto* u = std::get_if<FormatArg::Unsigned>(&value)) {
        return static_cast<int>(std::min<unsigned long long>(kMaxField, u->value));
    }
    return std::nullopt;
}

} // namespace

// Arguments are used up in C's order: the '*' width, the '*' precision, then the value. next may
// run past the end of args, so each access checks it first.
std::u16string formatPrintf(std::u16string_view format, std::span<const FormatArg> args) {
    std::u16string out;
    out.reserve(format.size());
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != u'%') {
            out += format[i++];
            continue;
        }
        const std::size_t start = i++;
        std::optional<Directive> directive = parseDirective(format, i);
        if (!directive) {
            // Not a conversion: the text stands as written, from the '%' to where parsing
            // stopped (a stray character after it is kept by the main loop).
            out += format.substr(start, i - start);
            continue;
        }
        const std::u16string_view written = format.substr(start, i - start);
        // Handled before the '*' fields, so a percent sign uses up no argument.
        if (directive->conversion == '%') {
            out += u'%';
            continue;
        }
        bool fits = true;
        if (directive->widthFromArg) {
            const std::optional<int> width =
                next < args.size() ? starValue(args[next]) : std::nullopt;
            ++next;
            fits = width.has_value();
            // As in C, a negative '*' width means left-justified in its absolute value: -6 for
            // "%*d" acts as "%-6d".
            if (width && *width < 0) {
                directive->flags += '-';
            }
            directive->width = width ? std::abs(*width) : 0;
        }
        if (directive->precisionFromArg) {
            const std::optional<int> precision =
                next < args.size() ? starValue(args[next]) : std::nullopt;
            ++next;
            fits = fits && precision.has_value();
            // A negative '*' precision counts as none given, as in C, but still fits.
            if (precision && *precision >= 0) {
                directive->precision = *precision;
            }
        }
        std::optional<std::u16string> text;
        if (fits && next < args.size()) {
            text = render(*directive, args[next]);
        }
        // Moves on even when the value was missing or of the wrong kind, so later conversions keep
        // their own values: "%d %s" with the strings "a" and "b" gives "%d b".
        ++next;
        out += text ? *text : std::u16string(written);
    }
    return out;
}

} // namespace ed
