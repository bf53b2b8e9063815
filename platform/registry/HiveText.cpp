// A hive as text in the format of the Windows registry editor's export, written in UTF-8.
#include "platform/registry/HiveText.h"

#include "platform/codepage/Unicode.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::registry {
namespace {

// Turns a key tree into registry text and back. Writing walks the tree recursively, a key before
// its subkeys, and picks for a value the text or dword form when that carries the bytes exactly,
// else hex. Reading splits the input into lines first and takes them in order: a bracketed line
// selects the current key, and the value lines after it fill that key. Hex data can run over
// several lines, so the line index is state shared by the main loop and the byte reader. The first
// fault ends the reading with a line number and a message in place of the tree.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kLineWidth = 80;

// ---- writing ----

// Names and texts written are storable (isStorableName, plainText): the conversion is exact.
std::string utf8(std::u16string_view text) {
    return utf16ToUtf8(text).text;
}

// Works byte by byte on UTF-8: the bytes of a multi-byte character are all 0x80 or above, so none
// is mistaken for a backslash or a quote. C:\a becomes "C:\\a".
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + '"';
}

// The UTF-16 text of REG_SZ data that "text" carries exactly, without its terminating zero.
std::optional<std::u16string> plainText(const std::vector<std::uint8_t>& data) {
    // The size test also keeps the indexes of the last two bytes below valid.
    if (data.size() < 2 || data.size() % 2 != 0) {
        return std::nullopt;
    }
    std::u16string text;
    // Stops before the last unit, the expected terminator: 30 00 00 00 gives the text 0. Units are
    // stored low byte first.
    for (std::size_t i = 0; i + 2 < data.size(); i += 2) {
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }
    const bool terminated = data[data.size() - 2] == 0 && data[data.size() - 1] == 0;
    // The explicit length 3 makes the zero part of the searched set; without it the literal would
    // end at that zero and the set would be empty.
    if (!terminated || text.find_first_of(std::u16string_view(u"\0\r\n", 3)) != text.npos ||
        !utf16ToUtf8(text).exact()) {
        return std::nullopt;
    }
    return text;
}

// Moves full lines to `out` and leaves the last one in `line` for the caller to finish. Empty data
// add nothing, so a bare hex: stands for zero bytes.
void appendHex(std::string& line, const std::vector<std::uint8_t>& data, std::string& out) {
    static constexpr char kDigits[] = "0123456789abcdef";
    bool lineHasByte = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::string token{kDigits[data[i] >> 4], kDigits[data[i] & 0xF]};
        // The last byte gets no comma, because readBytes refuses data that end with one.
        if (i + 1 < data.size()) {
            token += ',';
        }
        // The extra 1 is room for the backslash. With a three-character token, a line of 76 grows
        // to 79 and may still take the backslash, while one of 77 wraps. `lineHasByte` keeps the
        // first byte on the line of the value's name, however long that name is.
        if (lineHasByte && line.size() + token.size() + 1 > kLineWidth) {
            out += line + "\\\n";
            line = "  ";
        }
        line += token;
        lineHasByte = true;
    }
}

// Digits come out lowest first and are put in front: 0x1f gives f, then 1f. The do loop runs once
// even for type 0, which gives hex(0):.
std::string hexType(ValueType type) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[type & 0xF]);
        type >>= 4;
    } while (type != 0);
    return "hex(" + digits + "):";
}

// Tries the readable forms first. A REG_SZ that plainText refuses and a REG_DWORD that is not 4
// bytes long fall through to hex with their type number, so that reading restores type and bytes
// unchanged.
void formatValue(const RegValue& value, std::string& out) {
    std::string line = value.name.empty() ? "@" : quoted(utf8(value.name));
    line += '=';
    if (value.type == REG_SZ) {
        if (const auto text = plainText(value.data)) {
            out += line + quoted(utf8(*text)) + '\n';
            return;
        }
    }
    if (value.type == REG_DWORD && value.data.size() == 4) {
        static constexpr char kDigits[] = "0123456789abcdef";
        line += "dword:";
        // The data are little-endian, so the bytes are printed from the last to the first: 01 00
        // 00 00 becomes 00000001.
        for (int i = 3; i >= 0; --i) {
            line += kDigits[value.data[i] >> 4];
            line += kDigits[value.data[i] & 0xF];
        }
        out += line + '\n';
        return;
    }
    line += value.type == REG_BINARY ? std::string("hex:") : hexType(value.type);
    appendHex(line, value.data, out);
    out += line + '\n';
}

void formatKey(const KeyNode& key, const std::string& path, bool isRoot, std::string& out) {
    // A key without values still gets its line, or it would be lost on reading. The root can be
    // left out because the parser makes it anyway.
    if (!isRoot || !key.values().empty()) {
        out += '[' + path + "]\n";
        for (const RegValue& value : key.values()) {
            formatValue(value, out);
        }
        out += '\n';
    }
    for (const auto& [folded, child] : key.children()) {
        // The names in a path are joined without escapes, since openKey splits at each backslash
        // and undoes none. The child's own name is used, not the folded map key, to keep its case.
        formatKey(*child, path + '\\' + utf8(child->name()), false, out);
    }
}

// ---- reading ----

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Carriage returns are dropped along with blanks, which is how CR LF line ends are accepted.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (isBlank(text.front()) || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A hexadecimal number of at most 32 bits; leading zeros do not count.
std::optional<std::uint32_t> hexNumber(std::string_view digits, bool& tooLarge) {
    tooLarge = false;
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t number = 0;
    for (char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        number = (number << 4) | static_cast<std::uint64_t>(digit);
        // Tested after each digit, so the number stays within 36 bits and the 64-bit shift cannot
        // lose any. 100000000 is refused at its ninth digit, while 0000000001 is 1.
        if (number > 0xFFFFFFFFu) {
            tooLarge = true;
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(number);
}

// The lines are views into the caller's text, which must therefore outlive the parser. An object
// serves for one run.
class Parser {
public:
    Parser(std::string_view text, Hive hive) : hive_(hive) {
        if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            text.remove_prefix(kByteOrderMark.size());
        }
        // The test is <=, so an empty text still gives one empty line and run() may read
        // lines_[0]. A text that ends with a line feed gives an empty last line.
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            lines_.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    ParsedHive run() {
        auto root = std::make_unique<KeyNode>(std::u16string(hiveName(hive_)));
        if (trimmed(lines_[0]) != kHeader) {
            return fail(0, "the first line is not \"" + std::string(kHeader) + '"');
        }
        KeyNode* key = nullptr;
        for (index_ = 1; index_ < lines_.size(); ++index_) {
            const std::string_view line = trimmed(lines_[index_]);
            // readBytes moves index_ over continuation lines. The copy keeps the line where the
            // entry began, and a fault in its continuation is reported there.
            const std::size_t lineIndex = index_;
            std::string error;
            if (line.empty() || line.front() == ';') {
                continue;
            }
            if (line.front() == '[') {
                // The key stays current until the next bracketed line.
                key = openKey(line, *root, error);
            } else if (key == nullptr) {
                error = "a value comes before the first [key] line";
            } else {
                readValue(line, *key, error);
            }
            if (!error.empty()) {
                return fail(lineIndex, error);
            }
        }
        return {std::move(root), 0, {}};
    }

private:
    static ParsedHive fail(std::size_t lineIndex, std::string error) {
        return {nullptr, lineIndex + 1, std::move(error)};
    }

    // A key named by two lines is one node: create returns the existing one, and the values of
    // both sections come together in it.
    KeyNode* openKey(std::string_view line, KeyNode& root, std::string& error) const {
        if (line.back() != ']') {
            error = "a key line must end with ']'";
            return nullptr;
        }
        // The line holds at least two characters here: a lone [ has already failed the test of its
        // last character, so the length cannot wrap around.
        std::string_view path = line.substr(1, line.size() - 2);
        if (!path.empty() && path.front() == '-') {
            error = "a key deletion line [-...] has no place in a hive file";
            return nullptr;
        }
        KeyPath names;
        // Splits before converting. A trailing backslash leaves an empty rest, which the next
        // round refuses as an empty name; [] fails in the same way.
        for (;;) {
            const std::size_t end = path.find('\\');
            auto name = utf8ToUtf16(path.substr(0, end));
            if (!name.exact() || name.text.empty()) {
                error = name.exact() ? "a key name is empty" : "a key name is not valid UTF-8";
                return nullptr;
            }
            names.push_back(std::move(name.text));
            if (end == std::string_view::npos) {
                break;
            }
            path.remove_prefix(end + 1);
        }
        if (!sameName(names.front(), hiveName(hive_))) {
            error = "the key is not below " + utf8(hiveName(hive_));
            return nullptr;
        }
        // The hive's name is dropped because create starts at the root. [HKEY_CURRENT_USER] alone
        // leaves an empty path, which gives the root itself.
        names.erase(names.begin());
        // Counted without the hive's name: 512 levels pass, 513 are refused.
        if (names.size() > kMaxKeyDepth) {
            error =
                "a key lies more than " + std::to_string(kMaxKeyDepth) + " levels below its hive";
            return nullptr;
        }
        return root.create(names).first;
    }

    // A quoted text at the start of `text`, unescaped; `text` is left after the closing quote.
    static std::optional<std::u16string> readQuoted(std::string_view& text, std::string& error) {
        std::string raw;
        // Starts at 1, as the callers have already seen the opening quote.
        for (std::size_t i = 1; i < text.size(); ++i) {
            if (text[i] == '"') {
                text.remove_prefix(i + 1);
                auto converted = utf8ToUtf16(raw);
                if (!converted.exact()) {
                    error = "a quoted text is not valid UTF-8";
                    return std::nullopt;
                }
                return std::move(converted.text);
            }
            if (text[i] == '\\') {
                if (i + 1 == text.size() || (text[i + 1] != '\\' && text[i + 1] != '"')) {
                    error = "a backslash in quotes must be followed by \\ or \"";
                    return std::nullopt;
                }
                // Steps over the backslash, so the character after it is added without being
                // looked at. In "a\"b"= the inner quote joins the text, which becomes a"b, and =
                // is left for the caller.
                ++i;
            }
            raw += text[i];
        }
        error = "a quoted text has no closing quote";
        return std::nullopt;
    }

    void readValue(std::string_view line, KeyNode& key, std::string& error) {
        std::u16string name;
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else if (line.front() == '"') {
            auto quotedName = readQuoted(line, error);
            if (!quotedName) {
                return;
            }
            name = std::move(*quotedName);
        } else {
            error = "a value line must begin with a quoted name or @";
            return;
        }
        line = trimmed(line);
        if (line.empty() || line.front() != '=') {
            error = "'=' must follow the value name";
            return;
        }
        line = trimmed(line.substr(1));
        RegValue value{std::move(name), REG_NONE, {}};
        // The key is touched once the whole data have been read. For a repeated name, the later
        // line replaces type and data, but the value keeps its first place.
        if (readData(line, value, error)) {
            key.setValue(value.name, value.type, std::move(value.data));
        }
    }

    bool readData(std::string_view data, RegValue& value, std::string& error) {
        if (!data.empty() && data.front() == '"') {
            const auto text = readQuoted(data, error);
            if (!text) {
                return false;
            }
            if (!trimmed(data).empty()) {
                error = "unexpected text after the closing quote";
                return false;
            }
            value.type = REG_SZ;
            // Puts back the terminator that plainText took off, low byte first: the text 0 becomes
            // 30 00 00 00.
            for (char16_t unit : *text + u'\0') {
                value.data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
                value.data.push_back(static_cast<std::uint8_t>(unit >> 8));
            }
            return true;
        }
        if (data.starts_with("dword:")) {
            return readDword(data.substr(6), value, error);
        }
        if (data.starts_with("hex:")) {
            value.type = REG_BINARY;
            return readBytes(data.substr(4), value, error);
        }
        if (data.starts_with("hex(")) {
            // The data begin with hex( here, so the match lies at index 4 or later and the length
            // below cannot be negative. With hex(): the digits are empty and are refused.
            const std::size_t close = data.find("):");
            bool tooLarge = false;
            const auto type =
                close == data.npos ? std::nullopt : hexNumber(data.substr(4, close - 4), tooLarge);
            if (!type) {
                error = "hex(N): needs a type number N of at most 8 hexadecimal digits";
                return false;
            }
            value.type = *type;
            // The bytes are not checked against the type, which lets an unterminated REG_SZ come
            // back just as it was.
            return readBytes(data.substr(close + 2), value, error);
        }
        error = data == "-" ? "a value deletion \"name\"=- has no place in a hive file"
                            : "the data must be \"text\", dword:, hex: or hex(N):";
        return false;
    }

    static bool readDword(std::string_view digits, RegValue& value, std::string& error) {
        bool tooLarge = false;
        const auto number = hexNumber(digits, tooLarge);
        if (!number) {
            error = tooLarge ? "dword:" + std::string(digits) + " does not fit in 32 bits"
                             : "dword: needs 1 to 8 hexadecimal digits";
            return false;
        }
        value.type = REG_DWORD;
        // Low byte first, the reverse of formatValue: 00000102 is stored as 02 01 00 00.
        for (int shift = 0; shift < 32; shift += 8) {
            value.data.push_back(static_cast<std::uint8_t>(*number >> shift));
        }
        return true;
    }

    // Comma-separated bytes, continued on the following lines while a line ends with '\'.
    bool readBytes(std::string_view first, RegValue& value, std::string& error) {
        std::string bytes(first);
        // Joins all continuation lines before any byte is read, so the byte loop sees one list.
        while (!bytes.empty() && bytes.back() == '\\') {
            bytes.pop_back();
            if (index_ + 1 >= lines_.size()) {
                error = "the hex data continue past the end of the file";
                return false;
            }
            // Trimming removes the indent, and also a carriage return that would hide the
            // backslash from the loop's test.
            bytes += trimmed(lines_[++index_]);
        }
        std::string_view rest = trimmed(bytes);
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string_view token = trimmed(rest.substr(0, comma));
            const bool valid =
                token.size() == 2 && hexDigit(token[0]) >= 0 && hexDigit(token[1]) >= 0;
            if (!valid) {
                error = "the byte \"";
                error.append(token).append("\" is not two hexadecimal digits");
                return false;
            }
            value.data.push_back(
                static_cast<std::uint8_t>(hexDigit(token[0]) * 16 + hexDigit(token[1])));
            rest = comma == rest.npos ? std::string_view() : rest.substr(comma + 1);
            // Without this test the loop would just end after 01, and accept the stray comma. A
            // doubled comma is caught above as an empty token.
            if (comma != std::string_view::npos && trimmed(rest).empty()) {
                error = "the hex data end with a comma";
                return false;
            }
        }
        return true;
    }

    Hive hive_;
    std::vector<std::string_view> lines_;
    std::size_t index_ = 0;
};

} // namespace

ParsedHive parseHiveText(std::string_view text, Hive hive) {
    return Parser(text, hive).run();
}

std::string formatHiveText(const KeyNode& root, Hive hive) {
    std::string out(kHeader);
    // An empty hive is just the header and a blank line, which the parser reads back as a root
    // without content.
    out += "\n\n";
    formatKey(root, utf8(hiveName(hive)), true, out);
    return out;
}

} // namespace platform::registry
