// Key and value names as the registry compares them, key paths, and the 32-bit view.
#include "platform/registry/KeyPath.h"

#include "platform/codepage/AsciiCase.h"
#include "platform/codepage/Unicode.h"

#include <locale.h>
#include <wctype.h>

namespace platform::registry {
namespace {

// The C library's Unicode case tables, independent of the process's own locale.
locale_t unicodeLocale() {
    // Made on the first call and kept for the life of the process. newlocale returns the null
    // handle on failure, and upper() then leaves units outside ASCII as they are.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

char16_t upper(char16_t c) {
    if (c < 0x80) {
        return asciiUpper(c);
    }
    // A surrogate is half a character and has no case of its own.
    if ((c >= 0xD800 && c <= 0xDFFF) || unicodeLocale() == locale_t{}) {
        return c;
    }
    const wint_t mapped = towupper_l(static_cast<wint_t>(c), unicodeLocale());
    // A result too large for one unit is dropped, so folding keeps the length of a name; the size
    // test in sameName relies on that.
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

} // namespace

std::u16string foldName(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) {
        c = upper(c);
    }
    return folded;
}

bool sameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Uses the same mapping as foldName, so values found by comparison and subkeys found by
        // folded key follow one rule.
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

bool isStorableName(std::u16string_view name) {
    return name.find_first_of(u"\r\n") == std::u16string_view::npos && utf16ToUtf8(name).exact();
}

std::optional<KeyPath> parseKeyPath(std::u16string_view path) {
    KeyPath names;
    if (path.empty()) {
        return names;
    }
    for (;;) {
        // A\B gives A, then B. For a trailing backslash the rest is empty and fails in the next
        // round.
        const std::size_t end = path.find(u'\\');
        const std::u16string_view name = path.substr(0, end);
        if (name.empty() || !isStorableName(name)) {
            return std::nullopt;
        }
        names.emplace_back(name);
        if (end == std::u16string_view::npos) {
            return names;
        }
        path.remove_prefix(end + 1);
    }
}

KeyPath resolveView(Hive hive, KeyPath path, View view) {
    const bool software = !path.empty() && sameName(path[0], u"SOFTWARE");
    // A path that has been resolved once is left alone, so RegKey can pass a parent's stored path
    // through here again.
    const bool redirected = path.size() > 1 && sameName(path[1], u"WOW6432Node");
    if (hive == Hive::LocalMachine && view == View::Bits32 && software && !redirected) {
        path.insert(path.begin() + 1, u"WOW6432Node");
    }
    return path;
}

std::u16string_view hiveName(Hive hive) {
    return hive == Hive::CurrentUser ? u"HKEY_CURRENT_USER" : u"HKEY_LOCAL_MACHINE";
}

} // namespace platform::registry
