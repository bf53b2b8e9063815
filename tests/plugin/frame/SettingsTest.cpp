// The settings in the registry: first run, repair, rounding to one decimal, buffer limits, the
// reading of numbers, and a hive that cannot be read.
#include "plugin/frame/Settings.h"

#include "FrameFixture.h"
#include "platform/registry/Registry.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace frametest {
namespace {

namespace reg = platform::registry;

using Bytes = std::vector<std::uint8_t>;

// Puts raw values into the test's own registry key, runs LoadSettings or SaveSettings, and
// compares both the record and the bytes left in the key. The helpers build the stored form by
// hand, so the encoding is checked independently of the functions under test. Because a load also
// writes the values it finds missing, tests prepare the key first and often read it again
// afterwards. The fixture opens the key anew for each access instead of holding it between calls.
Bytes utf16Bytes(std::u16string_view text) {
    Bytes bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// Low byte first, as a REG_DWORD is laid out: 1 becomes 1, 0, 0, 0. Each cast keeps the lowest
// eight bits of the shifted value.
Bytes dwordBytes(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// The defaulted comparison covers name, type and data, so comparing two lists of these also checks
// their order.
struct StoredValue {
    std::u16string name;
    reg::ValueType type;
    Bytes data;
    bool operator==(const StoredValue&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages.
void PrintTo(const StoredValue& value, std::ostream* out) {
    *out << narrow(value.name) << " type " << value.type << " [";
    for (const std::uint8_t byte : value.data) {
        *out << ' ' << int(byte);
    }
    *out << " ]";
}

class Settings : public FrameTest {
protected:
    // The settings key, made when missing.
    reg::RegKey key() {
        reg::CreateResult made =
            reg::RegKey::create(reg::Hive::CurrentUser, SettingsKey, reg::Access::Full);
        EXPECT_EQ(made.status, reg::Status::Success);
        // The key is a member of the result, so it would not be moved out implicitly; the caller
        // becomes its owner.
        return std::move(made.key);
    }
    // Every value of the key, in the order the registry keeps them (the order first set).
    std::vector<StoredValue> stored() {
        std::vector<StoredValue> values;
        const reg::RegKey settings = key();
        for (std::uint32_t i = 0;; ++i) {
            // The registry gives no count here: the first index that does not succeed ends the
            // list. An error in the middle would therefore show as a list that is too short.
            reg::ValueEntry entry = settings.enumValue(i);
            if (entry.status != reg::Status::Success) {
                break;
            }
            values.push_back({entry.name, entry.type, entry.data});
        }
        return values;
    }
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with the value
    // unset and the failure recorded.
    void set(std::u16string_view name, reg::ValueType type, const Bytes& data) {
        ASSERT_EQ(key().setValue(name, type, data.data(), static_cast<std::uint32_t>(data.size())),
                  reg::Status::Success);
    }
    // A missing name is reported with ADD_FAILURE because the ASSERT macros need a function
    // returning void. The empty bytes returned then could also be a stored empty value; the
    // recorded failure tells the two apart.
    Bytes valueOf(std::u16string_view name) {
        for (const StoredValue& value : stored()) {
            if (value.name == name) {
                return value.data;
            }
        }
        ADD_FAILURE() << narrow(name) << " is not stored";
        return {};
    }
};

// The whole key after a first load, in the order of writing. Numbers are texts with one decimal,
// flags are double words, and no text has a terminating zero, so "0.0" takes six bytes. Members
// that are not persisted, such as bFrameRange or dMaxHigh, have no entry.
const std::vector<StoredValue> kDefaultValues{
    {u"AddNum", reg::REG_SZ, utf16Bytes(u"0.0")},
    {u"XYScale", reg::REG_SZ, utf16Bytes(u"1000.0")},
    {u"XScale", reg::REG_SZ, utf16Bytes(u"500.0")},
    {u"YScale", reg::REG_SZ, utf16Bytes(u"500.0")},
    {u"bXYEqual", reg::REG_DWORD, dwordBytes(1)},
    {u"bXScale", reg::REG_DWORD, dwordBytes(0)},
    {u"txtX", reg::REG_SZ, utf16Bytes(u"5.0")},
    {u"txtY", reg::REG_SZ, utf16Bytes(u"5.0")},
    {u"strPmName", reg::REG_SZ, utf16Bytes(u"剖面图")},
    {u"bLineType", reg::REG_DWORD, dwordBytes(0)},
    {u"bReverse", reg::REG_DWORD, dwordBytes(0)},
    {u"bDistAndHigh", reg::REG_DWORD, dwordBytes(1)},
    {u"bDirection", reg::REG_DWORD, dwordBytes(0)},
};

TEST_F(Settings, TheFirstLoadWritesTheDefaultsInOrderWithoutTerminatingZeros) {
    CDocData record;
    LoadSettings(record);
    EXPECT_EQ(stored(), kDefaultValues);
    EXPECT_EQ(record.XYScale, 1000);
    EXPECT_EQ(record.strPmName, u"剖面图");
}

TEST_F(Settings, StoredValuesReachTheRecord) {
    set(u"XScale", reg::REG_SZ, utf16Bytes(u"200.0"));
    set(u"bReverse", reg::REG_DWORD, dwordBytes(1));
    set(u"strPmName", reg::REG_SZ, utf16Bytes(u"A-A剖面"));
    // Only three values exist at this point, so the load mixes stored values with defaults: YScale
    // has no entry and stays 500.
    CDocData record;
    LoadSettings(record);
    EXPECT_EQ(record.XScale, 200);
    EXPECT_EQ(record.bReverse, 1);
    EXPECT_EQ(record.strPmName, u"A-A剖面");
    EXPECT_EQ(record.YScale, 500);
}

TEST_F(Settings, AMissingValueIsRepairedFromTheRecord) {
    CDocData defaults;
    // Fills the key first, so that exactly the two values deleted next are missing.
    LoadSettings(defaults);
    ASSERT_EQ(key().deleteValue(u"txtY"), reg::Status::Success);
    ASSERT_EQ(key().deleteValue(u"bDirection"), reg::Status::Success);
    set(u"txtX", reg::REG_SZ, utf16Bytes(u"7.0"));

    CDocData record;
    // Both differ from the defaults 5 and 0. That shows the repair writes what the record holds,
    // not the built-in defaults.
    record.txtY = 12.25;
    record.bDirection = 1;
    LoadSettings(record);
    EXPECT_EQ(record.txtX, 7) << "values that exist are read";
    EXPECT_EQ(record.txtY, 12.25) << "the repaired member keeps its value";
    EXPECT_EQ(valueOf(u"txtY"), utf16Bytes(u"12.2")) << "%.1f rounds 12.25 to even";
    EXPECT_EQ(valueOf(u"bDirection"), dwordBytes(1));
}

TEST_F(Settings, SavedDoublesComeBackWithOneDecimal) {
    CDocData saved;
    saved.txtY = 2.34;
    saved.XYScale = 2000;
    saved.bXScale = 1;
    saved.strPmName = u"1-1'剖面";
    SaveSettings(saved);
    // The text is where precision is lost: 2.34 is stored as "2.3", and the load below can return
    // no more than 2.3.
    EXPECT_EQ(valueOf(u"txtY"), utf16Bytes(u"2.3"));

    CDocData loaded;
    LoadSettings(loaded);
    EXPECT_EQ(loaded.txtY, 2.3);
    EXPECT_EQ(loaded.XYScale, 2000);
    EXPECT_EQ(loaded.bXScale, 1);
    EXPECT_EQ(loaded.strPmName, u"1-1'剖面");
    // The same number as in kDefaultValues: saving and loading add no further entries.
    EXPECT_EQ(stored().size(), 13u);
}

// Data longer than the buffer count as missing: the member stays and the value is rewritten.
TEST_F(Settings, ValuesLongerThanTheirBufferAreRewritten) {
    // The limit for texts lies at 50 characters, or 100 bytes. One character more is too long,
    // while exactly 50 is still accepted.
    const std::u16string fifty(50, u'x');
    struct Case {
        const char* what;
        std::u16string name;
        reg::ValueType type;
        Bytes data;
        Bytes rewritten; // empty: kept as stored
    };
    // Each oversized value is chosen so that a truncated read would show. The number text would
    // give a huge scale instead of 1000, and the first four bytes of the flag would give 7 instead
    // of 1.
    const std::vector<Case> cases{
        {"title of 51 characters", u"strPmName", reg::REG_SZ, utf16Bytes(fifty + u"y"),
         utf16Bytes(u"剖面图")},
        {"number text of 51 characters", u"XYScale", reg::REG_SZ,
         utf16Bytes(u"1" + std::u16string(50, u'0')), utf16Bytes(u"1000.0")},
        {"eight-byte flag", u"bXYEqual", reg::REG_BINARY, Bytes{7, 0, 0, 0, 0, 0, 0, 0},
         dwordBytes(1)},
        {"title of exactly 50 characters fits", u"strPmName", reg::REG_SZ, utf16Bytes(fifty), {}},
    };
    // The key is not cleared between rounds. This works because a load has replaced each rejected
    // value by its default before the next case starts, so the common checks on XYScale and
    // bXYEqual hold in every round.
    for (const Case& c : cases) {
        set(c.name, c.type, c.data);
        CDocData record;
        LoadSettings(record);
        if (c.rewritten.empty()) {
            EXPECT_EQ(valueOf(c.name), c.data) << c.what;
            EXPECT_EQ(record.strPmName, fifty) << c.what;
        } else {
            EXPECT_EQ(valueOf(c.name), c.rewritten) << c.what;
        }
        EXPECT_EQ(record.XYScale, 1000) << c.what;
        EXPECT_EQ(record.bXYEqual, 1) << c.what;
    }
}

// Texts as the C library's wide-string-to-double conversion reads them in the "C" locale.
TEST_F(Settings, NumberTextsReadAsTheCLibraryReadsThem) {
    struct Case {
        std::u16string text;
        double expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Reading stops at the first character that cannot continue the number, so "12abc" gives 12
    // and "1,5" gives 1. Text without a leading number gives 0, and this includes full-width
    // digits and the empty text, which counts as present and not as missing. Too large a number
    // becomes infinity.
    const std::vector<Case> cases{
        {u"2.5", 2.5},
        {u"  -3.25", -3.25},
        {u"+1e3", 1000},
        {u"0x10", 16},
        {u"12abc", 12},
        {u"abc", 0},
        {u"", 0},
        {u"1,5", 1},
        {u"１２", 0},
        {u"inf", inf},
        {u"1e999", inf},
        {u"7\u0000"
         u"9",
         7},
        {u".5", 0.5},
        {u"-", 0},
    };
    for (const Case& c : cases) {
        set(u"txtX", reg::REG_SZ, utf16Bytes(c.text));
        // A fresh record starts with txtX at 5, which none of the cases expects, so a value that
        // was not read cannot pass unnoticed.
        CDocData record;
        LoadSettings(record);
        EXPECT_EQ(record.txtX, c.expected) << '"' << narrow(c.text) << '"';
        EXPECT_EQ(valueOf(u"txtX"), utf16Bytes(c.text)) << "a stored value is never rewritten";
    }
}

// Under a decimal-comma locale the texts are written and read as in the "C" locale.
TEST_F(Settings, TheProcesssLocalePlaysNoPart) {
    // While this object lives, functions that follow the locale would write 2.5 as "2,5" and read
    // "7,5" as 7.5. The test expects "2.5" and 7.
    const CommaDecimalLocale german;
    // If the locale could not be set, the rest would pass without proving anything, so the test
    // stops here.
    ASSERT_TRUE(german.ok()) << "no de_DE.UTF-8 below " KZP_TEST_LOCPATH;
    CDocData saved;
    saved.txtX = 2.5;
    SaveSettings(saved);
    EXPECT_EQ(valueOf(u"txtX"), utf16Bytes(u"2.5"));
    set(u"txtY", reg::REG_SZ, utf16Bytes(u"7,5"));
    CDocData loaded;
    LoadSettings(loaded);
    EXPECT_EQ(loaded.txtX, 2.5);
    EXPECT_EQ(loaded.txtY, 7) << "a comma ends the number, as in the C locale";
}

TEST_F(Settings, AnUnreadableHiveLeavesTheRecordAndTheFileAlone) {
    const std::filesystem::path hive = registryFolder() / "HKEY_CURRENT_USER.reg";
    const std::string garbage = "this is no registry export\n";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load opens the file.
    std::ofstream(hive) << garbage;

    CDocData record;
    record.txtX = 9;
    LoadSettings(record);
    // The save matters as much as the load: treating the unreadable hive as empty would replace
    // the file with a new one.
    SaveSettings(record);
    EXPECT_EQ(record.txtX, 9);
    EXPECT_EQ(record.XYScale, 1000);
    std::stringstream text;
    text << std::ifstream(hive).rdbuf();
    EXPECT_EQ(text.str(), garbage);
}

TEST_F(Settings, TheCurrentDocumentsRecordIsLoadedAndSaved) {
    // The overloads without an argument work on the record of the current document, so one must
    // exist before they are called.
    documents().newDocument();
    docData().XScale = 1234.56;
    SaveSettings();
    EXPECT_EQ(valueOf(u"XScale"), utf16Bytes(u"1234.6"));

    // No CDocReactor is attached in this test, so the new document starts with the default 500.
    // Only the explicit load brings in the saved value, rounded from 1234.56 to 1234.6.
    documents().newDocument();
    EXPECT_EQ(docData().XScale, 500);
    LoadSettings();
    EXPECT_EQ(docData().XScale, 1234.6);
}

} // namespace
} // namespace frametest
