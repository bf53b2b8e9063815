// The placement's attributes, written and read strictly (a malformed file restores nothing).
#include "host/gui/palette/PalettePlacement.h"

#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

namespace gui {
namespace {

using platform::xml::XmlElement;

// Converts a placement to attributes and back, with one table of side names serving both
// directions. Writing leaves out what is unknown, and reading accepts those gaps except for a
// floating set without its rectangle. Reading fills a default placement step by step and gives up
// at the first bad value, so the caller gets a complete placement or none.
constexpr std::array<std::pair<DockSide, std::u16string_view>, 5> kSideNames = {{
    {DockSide::left, u"Left"},
    {DockSide::top, u"Top"},
    {DockSide::right, u"Right"},
    {DockSide::bottom, u"Bottom"},
    {DockSide::floating, u"Float"},
}};

// Coordinates and sizes beyond this are not a window's.
constexpr int kLimit = 1'000'000;

// std::to_string has no char16_t form; its output here is ASCII digits and '-', so widening each
// character is enough.
std::u16string decimal(int value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// None when the text is not a decimal integer within +-kLimit (an optional '-', digits).
std::optional<int> integer(const std::u16string& text) {
    // from_chars works on char, so the text is narrowed first. Characters above 0x7F must be
    // refused before the cast, which could turn them into digits: U+0130 would become '0'.
    std::string ascii;
    for (char16_t c : text) {
        if (c > 0x7F) {
            return std::nullopt;
        }
        ascii += static_cast<char>(c);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // Parsing must reach the end of the text, so "12px" fails although 12 was read. Overflow shows
    // in error, and the limit keeps sums such as x plus width well within an int.
    if (error != std::errc() || end != ascii.data() + ascii.size() || ascii.empty() ||
        value < -kLimit || value > kLimit) {
        return std::nullopt;
    }
    return value;
}

} // namespace

bool writePlacement(XmlElement& element, const PalettePlacement& placement) {
    if (element.isNull()) {
        return false;
    }
    for (const auto& [side, name] : kSideNames) {
        if (side == placement.side) {
            element.setAttribute(u"Dock", name);
        }
    }
    element.setAttribute(u"Visible", placement.visible ? u"1" : u"0");
    element.setAttribute(u"Opacity", decimal(placement.opacity));
    // The four values are written together or not at all, because readPlacement refuses a partial
    // rectangle.
    if (!placement.floating.isEmpty()) {
        element.setAttribute(u"FloatX", decimal(placement.floating.x()));
        element.setAttribute(u"FloatY", decimal(placement.floating.y()));
        element.setAttribute(u"FloatWidth", decimal(placement.floating.width()));
        element.setAttribute(u"FloatHeight", decimal(placement.floating.height()));
    }
    if (placement.dockedSize > 0) {
        element.setAttribute(u"DockedSize", decimal(placement.dockedSize));
    }
    return true;
}

std::optional<PalettePlacement> readPlacement(const XmlElement& element) {
    PalettePlacement placement;
    const std::optional<std::u16string> dock = element.getAttribute(u"Dock");
    if (!dock) {
        return std::nullopt;
    }
    // The default side is left, so only this flag tells a matched "Left" from an unknown name.
    bool known = false;
    for (const auto& [side, name] : kSideNames) {
        if (name == *dock) {
            placement.side = side;
            known = true;
        }
    }
    if (!known) {
        return std::nullopt;
    }
    if (const std::optional<std::u16string> visible = element.getAttribute(u"Visible")) {
        if (*visible != u"0" && *visible != u"1") {
            return std::nullopt;
        }
        placement.visible = *visible == u"1";
    }

    if (const std::optional<std::u16string> text = element.getAttribute(u"Opacity")) {
        const std::optional<int> value = integer(*text);
        if (!value || *value < 0 || *value > 100) {
            return std::nullopt;
        }
        placement.opacity = *value;
    }

    const std::u16string_view rectNames[] = {u"FloatX", u"FloatY", u"FloatWidth", u"FloatHeight"};
    int rect[4] = {};
    // Counts the attributes present, since 0 is a valid coordinate and cannot mark a missing one.
    int given = 0;
    for (int i = 0; i < 4; ++i) {
        if (const std::optional<std::u16string> text = element.getAttribute(rectNames[i])) {
            const std::optional<int> value = integer(*text);
            if (!value) {
                return std::nullopt;
            }
            rect[i] = *value;
            ++given;
        }
    }
    // All four attributes must give a positive width and height, while x and y may be negative, as
    // on a screen left of the primary one. One to three attributes are refused; none is accepted
    // only for a docked set.
    if (given == 4) {
        if (rect[2] <= 0 || rect[3] <= 0) {
            return std::nullopt;
        }
        placement.floating = QRect(rect[0], rect[1], rect[2], rect[3]);
    } else if (given != 0 || placement.side == DockSide::floating) {
        return std::nullopt;
    }

    if (const std::optional<std::u16string> text = element.getAttribute(u"DockedSize")) {
        const std::optional<int> value = integer(*text);
        // An explicit 0 is refused although 0 means unknown in memory: writePlacement expresses
        // unknown by leaving the attribute out.
        if (!value || *value <= 0) {
            return std::nullopt;
        }
        placement.dockedSize = *value;
    }
    return placement;
}

} // namespace gui
