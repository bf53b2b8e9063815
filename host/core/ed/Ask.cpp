// Reading typed points and keywords, and the loop that asks for a point.
#include "host/core/ed/Ask.h"

#include "host/core/ed/Ads.h"
#include "platform/codepage/AsciiCase.h"

#include <charconv>
#include <cmath>
#include <variant>

namespace ed {

namespace {

// Turns what the user types into points and keywords, and runs the loop that asks until an event
// settles the request. askPoint takes the pending options from the editor once, prints the prompt,
// then handles one input event per turn. Typed text is tried as a point first, then as a keyword,
// and last as free text under RSG_OTHER, so text that reads as coordinates never reaches the
// keyword match. The parsing helpers keep no state; a keyword answer leaves through the editor's
// last keyword, the rest through the returned status and point.
constexpr std::u16string_view kPointRequired = u"\nPoint or option keyword required.\n";

bool startsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (prefix.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (platform::asciiUpper(text[i]) != platform::asciiUpper(prefix[i])) {
            return false;
        }
    }
    return true;
}

std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<double> parseNumber(std::u16string_view text) {
    text = trimmed(text);
    std::string ascii;
    for (const char16_t c : text) {
        // Must come before the cast, which would cut a wider unit to its low byte: U+0131 would
        // turn into 0x31, the digit '1'.
        if (c > 0x7f) {
            return std::nullopt;
        }
        ascii += static_cast<char>(c);
    }
    double value = 0.0;
    const char* first = ascii.data();
    const char* last = ascii.data() + ascii.size();
    // std::from_chars takes a leading minus but no plus, so the plus is stepped over by hand.
    if (!ascii.empty() && *first == '+') {
        ++first;
    }
    const auto [end, error] = std::from_chars(first, last, value);
    // end != last refuses trailing text such as "12abc". The finite test is needed because
    // from_chars also reads "inf" and "nan" without an error.
    if (error != std::errc() || end != last || first == last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<TypedPoint> parsePoint(std::u16string_view text) {
    double values[3] = {0.0, 0.0, 0.0};
    std::size_t count = 0;
    std::size_t start = 0;
    // One piece per turn: "1,2,3" has commas at 1 and 3, so start goes 0, 2, 4. "5," leaves an
    // empty piece after the comma, which parseNumber refuses, and with it the whole text.
    for (;;) {
        const std::size_t comma = text.find(u',', start);
        const std::size_t end = comma == std::u16string_view::npos ? text.size() : comma;
        const std::optional<double> value = parseNumber(text.substr(start, end - start));
        // Testing count before the store keeps a fourth number from being written past values[2].
        if (!value || count == 3) {
            return std::nullopt;
        }
        values[count++] = *value;
        if (comma == std::u16string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    if (count < 2) {
        return std::nullopt;
    }
    return TypedPoint{{values[0], values[1], values[2]}, count == 3};
}

std::vector<std::u16string> splitKeywords(const ACHAR* keywords) {
    std::vector<std::u16string> list;
    if (keywords == nullptr) {
        return list;
    }
    const std::u16string_view text(keywords);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u' ', start);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        // Two blanks in a row give an empty word, which is dropped: in "A  B" the second turn has
        // start and end both 2.
        if (end > start) {
            list.emplace_back(text.substr(start, end - start));
        }
        // After the last word end is text.size(), so start moves past it and the loop ends.
        start = end + 1;
    }
    return list;
}

std::optional<std::u16string> matchKeyword(std::u16string_view text,
                                           const std::vector<std::u16string>& keywords) {
    text = trimmed(text);
    // Empty text is a prefix of every keyword, so without this a list of one keyword would match
    // blank input.
    if (text.empty()) {
        return std::nullopt;
    }
    std::optional<std::u16string> match;
    for (const std::u16string& keyword : keywords) {
        if (keyword.size() == text.size() && startsWithNoCase(keyword, text)) {
            return keyword;
        }
        if (startsWithNoCase(keyword, text)) {
            // A second keyword with the same prefix makes the text ambiguous: with "Undo" and
            // "Uniform", "un" names neither, while "und" gives "Undo".
            if (match) {
                return std::nullopt;
            }
            match = keyword;
        }
    }
    return match;
}

namespace {

double currentElevation(Editor& editor) {
    return editor.context() != nullptr ? editor.context()->variables().getReal(u"ELEVATION", 0.0)
                                       : 0.0;
}

} // namespace

PointAnswer askPoint(Editor& editor, RequestKind kind, std::u16string_view prompt,
                     const AcGePoint3d* basePoint, const DragPreview* drag, bool box) {
    // Taking the options resets the editor's copy, so this local one has to serve every repeat of
    // the question. It is taken once, outside the loop.
    const Editor::InputOptions options = editor.takeInputOptions();
    InputRequest request;
    request.kind = kind;
    request.prompt = prompt;
    request.basePoint = basePoint;
    request.box = box;
    request.drag = drag;
    request.keywords = options.keywords;
    request.acceptsEnter = (options.flags & RSG_NONULL) == 0;
    editor.print(prompt);
    for (;;) {
        const InputEvent event = editor.ask(request);
        if (const auto* picked = std::get_if<PointPicked>(&event)) {
            AcGePoint3d point = picked->point;
            if (!picked->hasZ) {
                point.z = currentElevation(editor);
            }
            return {RTNORM, point};
        }
        if (const auto* typed = std::get_if<TextTyped>(&event)) {
            if (const std::optional<TypedPoint> parsed = parsePoint(typed->text)) {
                AcGePoint3d point = parsed->point;
                if (!parsed->hasZ) {
                    point.z = currentElevation(editor);
                }
                return {RTNORM, point};
            }
            if (std::optional<std::u16string> keyword =
                    matchKeyword(typed->text, options.keywords)) {
                editor.setLastKeyword(std::move(*keyword));
                return {RTKWORD, {}};
            }
            // Comes after the keyword match, so an abbreviation is kept as the full keyword from
            // the list, while other text is kept just as typed, blanks included.
            if ((options.flags & RSG_OTHER) != 0) {
                editor.setLastKeyword(typed->text);
                return {RTKWORD, {}};
            }
            editor.print(kPointRequired);
            editor.print(prompt);
            continue;
        }
        if (std::holds_alternative<EnterPressed>(event)) {
            if (request.acceptsEnter) {
                return {RTNONE, {}};
            }
            editor.print(kPointRequired);
            editor.print(prompt);
            continue;
        }
        // Any other event ends the request. This includes the Cancelled that Editor::ask returns
        // without an input source, which would otherwise keep the loop running forever.
        return {RTCAN, {}};
    }
}

} // namespace ed
