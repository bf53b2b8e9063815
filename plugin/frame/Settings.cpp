// Settings in the registry: the table of the thirteen values and their text and DWORD formats.
#include "plugin/frame/Settings.h"

#include "platform/registry/Registry.h"

#include <locale.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace reg = platform::registry;

namespace {

// The member a setting lives in; its type decides the registry format.
using SettingMember =
    std::variant<double CDocData::*, Adesk::Int32 CDocData::*, std::u16string CDocData::*>;

struct Setting {
    std::u16string_view name;
    SettingMember member;
};

// In the order they are read and written.
const std::array<Setting, 13> kSettings{{
    {u"AddNum", &CDocData::dAddNum},
    {u"XYScale", &CDocData::XYScale},
    {u"XScale", &CDocData::XScale},
    {u"YScale", &CDocData::YScale},
    {u"bXYEqual", &CDocData::bXYEqual},
    {u"bXScale", &CDocData::bXScale},
    {u"txtX", &CDocData::txtX},
    {u"txtY", &CDocData::txtY},
    {u"strPmName", &CDocData::strPmName},
    {u"bLineType", &CDocData::bLineType},
    {u"bReverse", &CDocData::bReverse},
    {u"bDistAndHigh", &CDocData::bDistAndHigh},
    {u"bDirection", &CDocData::bDirection},
}};

// The buffers values are read into; longer data counts as missing.
constexpr std::uint32_t kTextBufferBytes = 100;
constexpr std::uint32_t kDwordBytes = 4;

// UTF-16 code units as little-endian bytes, without a terminating zero.
std::vector<std::uint8_t> textBytes(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// Little-endian bytes as UTF-16, up to the first zero code unit (an odd last byte is dropped).
std::u16string textOf(const std::uint8_t* bytes, std::uint32_t size) {
    std::u16string text;
    for (std::uint32_t i = 0; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) {
            break;
        }
        text.push_back(unit);
    }
    return text;
}

// "%.1f", independent of the process's locale.
std::u16string formatOneDecimal(double value) {
    std::array<char, 400> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::fixed, 1);
    return std::u16string(digits.data(), result.ptr);
}

// The "C" locale for the number conversions, made per load so that no state outlives it.
class CNumericLocale {
public:
    CNumericLocale() : locale_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))) {}
    ~CNumericLocale() {
        if (locale_ != static_cast<locale_t>(nullptr)) {
            freelocale(locale_);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

    // The text read as wcstod reads it: leading blanks, a sign, a decimal or hexadecimal number,
    // "inf" or "nan"; 0 when no number begins the text. A code unit outside ASCII can be part of
    // no number, so the text is cut there.
    double toDouble(std::u16string_view text) const {
        std::string ascii;
        for (const char16_t unit : text) {
            if (unit == 0 || unit > 0x7F) {
                break;
            }
            ascii.push_back(static_cast<char>(unit));
        }
        if (locale_ == static_cast<locale_t>(nullptr)) {
            return 0.0;
        }
        return strtod_l(ascii.c_str(), nullptr, locale_);
    }

private:
    locale_t locale_;
};

std::vector<std::uint8_t> encode(const CDocData& record, const SettingMember& member) {
    return std::visit(
        [&record](auto pointer) -> std::vector<std::uint8_t> {
            const auto& value = record.*pointer;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, double>) {
                return textBytes(formatOneDecimal(value));
            } else if constexpr (std::is_same_v<Value, Adesk::Int32>) {
                const auto bits = static_cast<std::uint32_t>(value);
                return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                        static_cast<std::uint8_t>(bits >> 16),
                        static_cast<std::uint8_t>(bits >> 24)};
            } else {
                return textBytes(value);
            }
        },
        member);
}

reg::ValueType typeOf(const SettingMember& member) {
    return std::holds_alternative<Adesk::Int32 CDocData::*>(member) ? reg::REG_DWORD : reg::REG_SZ;
}

void write(const reg::RegKey& key, const CDocData& record, const Setting& setting) {
    const std::vector<std::uint8_t> bytes = encode(record, setting.member);
    key.setValue(setting.name, typeOf(setting.member), bytes.data(),
                 static_cast<std::uint32_t>(bytes.size()));
}

// Reads the value into the member; false (member unchanged) when the query fails.
bool read(const reg::RegKey& key, CDocData& record, const Setting& setting,
          const CNumericLocale& numbers) {
    const bool isDword = std::holds_alternative<Adesk::Int32 CDocData::*>(setting.member);
    std::array<std::uint8_t, kTextBufferBytes> buffer{};
    std::uint32_t size = isDword ? kDwordBytes : kTextBufferBytes;
    if (key.queryValue(setting.name, nullptr, buffer.data(), &size) != reg::Status::Success) {
        return false;
    }
    std::visit(
        [&](auto pointer) {
            auto& value = record.*pointer;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, double>) {
                value = numbers.toDouble(textOf(buffer.data(), size));
            } else if constexpr (std::is_same_v<Value, Adesk::Int32>) {
                // Shorter data fill the low bytes; the rest of the zeroed buffer stays 0.
                value = static_cast<Adesk::Int32>(buffer[0] | (buffer[1] << 8) | (buffer[2] << 16) |
                                                  (static_cast<std::uint32_t>(buffer[3]) << 24));
            } else {
                value = textOf(buffer.data(), size);
            }
        },
        setting.member);
    return true;
}

std::optional<reg::RegKey> openSettingsKey() {
    reg::OpenResult opened =
        reg::RegKey::open(reg::Hive::CurrentUser, SettingsKey, reg::Access::Full);
    if (opened.status == reg::Status::Success) {
        return std::move(opened.key);
    }
    reg::CreateResult created =
        reg::RegKey::create(reg::Hive::CurrentUser, SettingsKey, reg::Access::Full);
    if (created.status == reg::Status::Success) {
        return std::move(created.key);
    }
    return std::nullopt;
}

} // namespace

void LoadSettings(CDocData& record) {
    std::optional<reg::RegKey> key = openSettingsKey();
    if (!key) {
        return;
    }
    const CNumericLocale numbers;
    for (const Setting& setting : kSettings) {
        if (!read(*key, record, setting, numbers)) {
            write(*key, record, setting);
        }
    }
    key->close();
}

void LoadSettings() {
    LoadSettings(docData());
}

void SaveSettings(const CDocData& record) {
    std::optional<reg::RegKey> key = openSettingsKey();
    if (!key) {
        return;
    }
    for (const Setting& setting : kSettings) {
        write(*key, record, setting);
    }
    key->close();
}

void SaveSettings() {
    SaveSettings(docData());
}
