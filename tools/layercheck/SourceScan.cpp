// Include lines and CMake commands, read with a small hand-written scanner (neither needs more
// than the shape of a line or of a command's arguments).
#include "tools/layercheck/SourceScan.h"

#include <cctype>

namespace layercheck {
namespace {

// Extracts include lines from C++ text and commands from CMake text, each with the line it stands
// on. Includes are found line by line without any state. CMake commands can span lines, so a
// reader moves a single position through the text: it skips space and comments, takes a name, and
// if a parenthesis follows collects arguments up to the matching one. Both accept malformed input
// and return what they could recognize, with no error.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isSpace(char c) {
    return isBlank(c) || c == '\n' || c == '\r';
}

bool isIdentifierChar(char c) {
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // bytes outside ASCII.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Reads CMake text position by position, counting lines.
class CMakeReader {
public:
    explicit CMakeReader(std::string_view text) : text_(text) {}

    std::vector<CMakeCommand> commands() {
        std::vector<CMakeCommand> found;
        while (skipSpaceAndComments()) {
            // A character that can't begin a name is stepped over, so stray text doesn't stall the
            // loop.
            if (!isIdentifierChar(peek())) {
                advance();
                continue;
            }
            CMakeCommand command;
            while (!atEnd() && isIdentifierChar(peek())) {
                // CMake ignores case in command names; lower case lets callers compare with one
                // spelling.
                command.name += static_cast<char>(std::tolower(static_cast<unsigned char>(peek())));
                advance();
            }
            while (!atEnd() && isBlank(peek())) {
                advance();
            }
            // A name without a parenthesis is dropped, and scanning goes on from where it ended.
            // At the end of the text peek() gives '\0', so this needs no check of its own.
            if (peek() != '(') {
                continue;
            }
            advance();
            readArguments(command.arguments);
            found.push_back(std::move(command));
        }
        return found;
    }

private:
    bool atEnd() const { return at_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const {
        return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
    }
    // Moves at_ one character at a time and counts a newline before leaving it. Code that changed
    // at_ directly would make the line numbers wrong.
    void advance() {
        if (peek() == '\n') {
            ++line_;
        }
        ++at_;
    }

    // The length of the bracket opening "[==[" at the position (0 when there is none) and its
    // number of '='.
    std::size_t bracketOpen(std::size_t& equals) const {
        if (peek() != '[') {
            return 0;
        }
        equals = 0;
        // For "[==[" this counts 2 and returns 4, the length of the opening. "[a" returns 0 and is
        // read as an unquoted argument.
        while (peek(1 + equals) == '=') {
            ++equals;
        }
        return peek(1 + equals) == '[' ? equals + 2 : 0;
    }

    // Skips a bracket argument or comment whose opening is at the position; its text.
    std::string bracketContent(std::size_t equals) {
        // The closing must have as many '=' as the opening: for 2, "====" becomes "]==]". A "]]"
        // inside is then plain content.
        std::string close(equals + 2, '=');
        close.front() = ']';
        close.back() = ']';
        for (std::size_t i = 0; i < equals + 2; ++i) {
            advance();
        }
        std::string content;
        while (!atEnd() && text_.substr(at_, close.size()) != close) {
            content += peek();
            advance();
        }
        for (std::size_t i = 0; i < close.size() && !atEnd(); ++i) {
            advance();
        }
        return content;
    }

    void skipComment() {
        advance();
        std::size_t equals = 0;
        // "#[[" opens a comment that can span lines. Any other comment stops before the newline,
        // which is left for the caller to skip and count.
        if (bracketOpen(equals) != 0) {
            bracketContent(equals);
            return;
        }
        while (!atEnd() && peek() != '\n') {
            advance();
        }
    }

    // False at the end of the text.
    bool skipSpaceAndComments() {
        while (!atEnd()) {
            if (isSpace(peek())) {
                advance();
            } else if (peek() == '#') {
                skipComment();
            } else {
                return true;
            }
        }
        return false;
    }

    void readArguments(std::vector<CMakeArgument>& arguments) {
        // The caller has already consumed the opening parenthesis, so depth starts at 1. Inner
        // parentheses are only counted, not stored: "if((A) AND B)" gives A, AND and B.
        int depth = 1;
        while (skipSpaceAndComments()) {
            const char c = peek();
            std::size_t equals = 0;
            if (c == ')') {
                advance();
                if (--depth == 0) {
                    return;
                }
            } else if (c == '(') {
                advance();
                ++depth;
            } else if (c == '"') {
                // Taken before reading, because an argument may run over several lines and should
                // be reported where it begins. Braces evaluate left to right, so line_ written
                // inside them would already be the last line.
                const std::size_t line = line_;
                arguments.push_back({quoted(), line});
            } else if (bracketOpen(equals) != 0) {
                const std::size_t line = line_;
                arguments.push_back({bracketContent(equals), line});
            } else {
                const std::size_t line = line_;
                arguments.push_back({unquoted(), line});
            }
        }
    }

    std::string quoted() {
        advance();
        std::string text;
        while (!atEnd() && peek() != '"') {
            // The backslash is dropped and the next character taken as it is, so an escaped quote
            // doesn't end the argument.
            if (peek() == '\\' && at_ + 1 < text_.size()) {
                advance();
            }
            text += peek();
            advance();
        }
        advance();
        return text;
    }

    // An unquoted argument: up to a blank, a parenthesis or a comment; the blanks and
    // parentheses of a generator expression or variable reference belong to it.
    std::string unquoted() {
        std::string text;
        int nesting = 0;
        while (!atEnd()) {
            const char c = peek();
            // Both characters are taken at once and nesting goes up, so "$<$<CONFIG:Debug>:a b>"
            // remains one argument despite its blank. The matching '>' or '}' lowers it again and
            // is still added to the text below.
            if ((c == '$' && (peek(1) == '<' || peek(1) == '{'))) {
                text += c;
                advance();
                text += peek();
                advance();
                ++nesting;
                continue;
            }
            if (nesting > 0 && (c == '>' || c == '}')) {
                --nesting;
            } else if (nesting == 0 && (isSpace(c) || c == '(' || c == ')' || c == '#')) {
                // The delimiter is left unread, since readArguments has to see a ')' to count it.
                // It calls this only when the current character is no delimiter, so at least one
                // character is consumed and its loop moves on.
                break;
            } else if (c == '\\' && at_ + 1 < text_.size()) {
                // Unlike in quoted(), the backslash is kept; the character after it is added below
                // without being tested as a delimiter.
                text += c;
                advance();
            }
            text += peek();
            advance();
        }
        return text;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

} // namespace

std::vector<Include> findIncludes(std::string_view text) {
    std::vector<Include> includes;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The text moves on before any test of the line, so each continue below goes to the next
        // line rather than repeating this one.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        std::size_t at = 0;
        const auto skipBlanks = [&] {
            while (at < line.size() && isBlank(line[at])) {
                ++at;
            }
        };
        skipBlanks();
        if (at >= line.size() || line[at] != '#') {
            continue;
        }
        ++at;
        skipBlanks();
        constexpr std::string_view kInclude = "include";
        // Blanks are allowed on both sides of '#'. A longer word such as "include_next" passes
        // here but fails the next test, which wants a quote or '<'; an include through a macro
        // fails there too.
        if (line.substr(at, kInclude.size()) != kInclude) {
            continue;
        }
        at += kInclude.size();
        skipBlanks();
        if (at >= line.size() || (line[at] != '"' && line[at] != '<')) {
            continue;
        }
        const char close = line[at] == '"' ? '"' : '>';
        const std::size_t closing = line.find(close, at + 1);
        // Without the closing character the line is ignored. Whatever follows it, such as a
        // trailing comment, has no effect.
        if (closing != std::string_view::npos) {
            includes.push_back({number, std::string(line.substr(at + 1, closing - at - 1))});
        }
    }
    return includes;
}

std::vector<CMakeCommand> readCMakeCommands(std::string_view text) {
    return CMakeReader(text).commands();
}

} // namespace layercheck
