// Key handles: the buffer contract, names, access rights, deletion, enumeration, the 32-bit view.
#include "RegistryFixture.h"

#include <array>

namespace platform::registry::test {
namespace {

// Exercises RegKey handles through their calls and checks the returned status, the buffers and
// what a later enumeration lists. Tests start from the empty registry folder that the fixture sets
// up, so each one first creates the keys it needs, mostly with createKey, and then looks at them
// through the same handle or a freshly opened one. setDword shortens writes, while subKeyNames and
// valueNames turn index-by-index enumeration into lists that can be compared whole. Within a test
// the steps build on each other: later expectations rely on values written, overwritten or deleted
// above them.
Status setDword(const RegKey& key, std::u16string_view name, std::uint32_t value) {
    return key.setValue(name, REG_DWORD, &value, sizeof value);
}

// Asks for index 0, 1, 2 and so on until a call does not succeed. The walk must end with
// NoMoreItems; another status fails the test, yet the names gathered so far are still returned.
std::vector<std::u16string> subKeyNames(const RegKey& key) {
    std::vector<std::u16string> names;
    for (std::uint32_t i = 0;; ++i) {
        auto entry = key.enumSubKey(i);
        if (entry.status != Status::Success) {
            EXPECT_EQ(entry.status, Status::NoMoreItems);
            return names;
        }
        names.push_back(entry.name);
    }
}

// Works like subKeyNames, but over values, and keeps the order in which enumValue reports them, so
// callers can check that order too.
std::vector<std::u16string> valueNames(const RegKey& key) {
    std::vector<std::u16string> names;
    for (std::uint32_t i = 0;; ++i) {
        auto entry = key.enumValue(i);
        if (entry.status != Status::Success) {
            EXPECT_EQ(entry.status, Status::NoMoreItems);
            return names;
        }
        names.push_back(entry.name);
    }
}

using RegKeyTest = RegistryTest;

TEST_F(RegKeyTest, BufferTooSmallReportsTheSizeAndFillsNothing) {
    const RegKey key = createKey(Hive::CurrentUser, u"Software\\ZIDI");
    // 51 UTF-16 units of two bytes each make 102 bytes. No terminator is included, so the size
    // reported later must be exactly the size that was stored.
    const auto title = utf16Bytes(std::u16string(51, u'剖'), false); // 102 bytes
    ASSERT_EQ(key.setValue(u"strPmName", REG_SZ, title.data(), 102), Status::Success);

    // The buffer is two bytes too short for the value. Filling it with 0xAA makes even a partial
    // copy visible, because the whole array is compared afterwards.
    std::array<std::uint8_t, 100> buffer{};
    buffer.fill(0xAA);
    ValueType type = REG_NONE;
    // The size goes both ways: it carries the buffer's capacity in and the value's size out, here
    // 100 in and 102 out. The type is reported even though the data did not fit.
    std::uint32_t size = buffer.size();
    EXPECT_EQ(key.queryValue(u"strPmName", &type, buffer.data(), &size), Status::MoreData);
    EXPECT_EQ(size, 102u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](auto b) { return b == 0xAA; }));

    const auto scale = utf16Bytes(u"500.0", false);
    ASSERT_EQ(key.setValue(u"XScale", REG_SZ, scale.data(), 10), Status::Success);
    // The same contract with a tiny buffer: "500.0" is 5 units or 10 bytes, and the variable
    // offers 4. Its pattern must survive the refused call.
    std::uint32_t dword = 0xAAAAAAAA;
    size = sizeof dword;
    EXPECT_EQ(key.queryValue(u"XScale", nullptr, &dword, &size), Status::MoreData);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(dword, 0xAAAAAAAAu);

    // Capacity equal to the value's size is enough. The limit is the size passed in, not the
    // array's real length of 100.
    size = 10;
    EXPECT_EQ(key.queryValue(u"XScale", nullptr, buffer.data(), &size), Status::Success);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 10), scale);

    // A null data pointer with a size pointer only asks for the size, so it succeeds even though
    // the capacity given is 0. The opposite, a buffer without a size pointer, is an invalid
    // parameter.
    size = 0;
    EXPECT_EQ(key.queryValue(u"strPmName", nullptr, nullptr, &size), Status::Success);
    EXPECT_EQ(size, 102u);
    EXPECT_EQ(key.queryValue(u"strPmName", nullptr, buffer.data(), nullptr),
              Status::InvalidParameter);
    EXPECT_EQ(key.queryValue(u"missing", nullptr, nullptr, &size), Status::FileNotFound);
}

TEST_F(RegKeyTest, NamesCompareCaseInsensitivelyAndKeepTheirCase) {
    const RegKey key = createKey(Hive::CurrentUser, u"Software\\ZIDI");
    ASSERT_EQ(setDword(key, u"bXYEqual", 1), Status::Success);
    // This name differs from the first only in case, so it overwrites that value: 1 becomes 0. The
    // enumeration below therefore lists one entry for both writes, still spelled as first written.
    ASSERT_EQ(setDword(key, u"BXYEQUAL", 0), Status::Success);
    ASSERT_EQ(setDword(key, u"Ärger", 7), Status::Success);

    const auto reopened = RegKey::open(Hive::CurrentUser, u"SOFTWARE\\zidi", Access::Read);
    ASSERT_EQ(reopened.status, Status::Success);
    std::uint32_t value = 9;
    std::uint32_t size = sizeof value;
    EXPECT_EQ(reopened.key.queryValue(u"bxyequal", nullptr, &value, &size), Status::Success);
    EXPECT_EQ(value, 0u);
    // Case folding must reach beyond ASCII, since Ä and ä have to match here. The size variable
    // can be reused because the previous read left it at 4, which is again the capacity needed.
    EXPECT_EQ(reopened.key.queryValue(u"äRGER", nullptr, &value, &size), Status::Success);
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(valueNames(reopened.key), (std::vector<std::u16string>{u"bXYEqual", u"Ärger"}));

    // Creating a key that exists under another spelling opens it and must not rename it: the list
    // below still shows ZIDI.
    const auto again = RegKey::create(Hive::CurrentUser, u"software\\Zidi", Access::Read);
    EXPECT_EQ(again.disposition, Disposition::OpenedExistingKey);
    const auto software = RegKey::open(Hive::CurrentUser, u"SoftWare", Access::Read);
    EXPECT_EQ(subKeyNames(software.key), std::vector<std::u16string>{u"ZIDI"});
}

TEST_F(RegKeyTest, AccessRightsOfTheHandle) {
    createKey(Hive::CurrentUser, u"Software\\ZIDI");
    struct Case {
        const char* name;
        Access access;
        Status read;
        Status write;
    };
    const Case cases[] = {
        {"read", Access::Read, Status::Success, Status::AccessDenied},
        {"set value", Access::SetValue, Status::AccessDenied, Status::Success},
        {"full", Access::Full, Status::Success, Status::Success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto opened = RegKey::open(Hive::CurrentUser, u"Software\\ZIDI", c.access);
        ASSERT_EQ(opened.status, Status::Success);
        const RegKey& key = opened.key;
        // The write and the delete run in this order so that a handle with write access leaves the
        // key without values again. Each case then starts from the same state, and enumValue(0)
        // can expect NoMoreItems.
        EXPECT_EQ(setDword(key, u"bReverse", 1), c.write);
        EXPECT_EQ(key.deleteValue(u"bReverse"), c.write);
        std::uint32_t size = 0;
        // The value bDirection is not written in this test, so a readable handle reports
        // FileNotFound. A handle without the read right must report AccessDenied instead, which
        // shows that the right is decided before the name's absence is reported.
        EXPECT_EQ(key.queryValue(u"bDirection", nullptr, nullptr, &size),
                  c.read == Status::Success ? Status::FileNotFound : c.read);
        EXPECT_EQ(key.enumValue(0).status,
                  c.read == Status::Success ? Status::NoMoreItems : c.read);
    }

    auto opened = RegKey::open(Hive::CurrentUser, u"Software\\ZIDI", Access::Full);
    // Moving hands the open key over: the source handle then answers InvalidHandle, while the
    // target keeps working until it is closed.
    RegKey moved = std::move(opened.key);
    EXPECT_EQ(setDword(opened.key, u"x", 1), Status::InvalidHandle);
    EXPECT_EQ(setDword(moved, u"x", 1), Status::Success);
    moved.close();
    EXPECT_FALSE(moved.isOpen());
    EXPECT_EQ(moved.enumSubKey(0).status, Status::InvalidHandle);
    // A closed handle cannot serve as the parent for a relative open either; the result is
    // InvalidHandle, not FileNotFound.
    EXPECT_EQ(RegKey::open(moved, u"x", Access::Read).status, Status::InvalidHandle);
}

TEST_F(RegKeyTest, DeletingKeys) {
    // This handle refers to Sub, not to ZIDI, and stays open while Sub is deleted below.
    const RegKey zidi = createKey(Hive::CurrentUser, u"Software\\ZIDI\\Sub");
    const auto parent = RegKey::open(Hive::CurrentUser, u"Software\\ZIDI", Access::Full);
    ASSERT_EQ(parent.status, Status::Success);

    EXPECT_EQ(RegKey::deleteKey(Hive::CurrentUser, u"Software\\Missing"), Status::FileNotFound);
    // ZIDI still has the subkey Sub, so deleting it is refused. The same call succeeds further
    // down, once Sub is gone.
    EXPECT_EQ(RegKey::deleteKey(Hive::CurrentUser, u"Software\\ZIDI"), Status::AccessDenied);
    // An empty path stands for the hive itself, which cannot be deleted. For deleteSubKey an empty
    // name is an invalid parameter instead.
    EXPECT_EQ(RegKey::deleteKey(Hive::CurrentUser, u""), Status::AccessDenied);
    EXPECT_EQ(parent.key.deleteSubKey(u""), Status::InvalidParameter);
    EXPECT_EQ(parent.key.deleteSubKey(u"sub"), Status::Success);
    EXPECT_EQ(parent.key.deleteSubKey(u"sub"), Status::FileNotFound);
    // An open handle does not prevent deletion, but from then on it reports KeyDeleted and does
    // not bring the key back by writing to it.
    EXPECT_EQ(setDword(zidi, u"x", 1), Status::KeyDeleted);

    EXPECT_EQ(RegKey::deleteKey(Hive::CurrentUser, u"SOFTWARE\\zidi"), Status::Success);
    EXPECT_EQ(RegKey::open(Hive::CurrentUser, u"Software\\ZIDI", Access::Read).status,
              Status::FileNotFound);
    std::uint32_t size = 0;
    // After its key is deleted, the parent handle answers KeyDeleted for queries, enumeration,
    // subkey deletion and relative opens. That takes precedence over FileNotFound, even for a
    // value name that was not there.
    EXPECT_EQ(parent.key.queryValue(u"x", nullptr, nullptr, &size), Status::KeyDeleted);
    EXPECT_EQ(parent.key.enumValue(0).status, Status::KeyDeleted);
    EXPECT_EQ(parent.key.deleteSubKey(u"Sub"), Status::KeyDeleted);
    EXPECT_EQ(RegKey::open(parent.key, u"Sub", Access::Read).status, Status::KeyDeleted);
}

TEST_F(RegKeyTest, EnumerationOrderAndTheDefaultValue) {
    const RegKey key = createKey(Hive::CurrentUser, u"Software\\ZIDI");
    // The subkeys are created as b, A, c but must be listed as A, b, c, so their order does not
    // depend on creation.
    for (const auto* name : {u"b", u"A", u"c"}) {
        createKey(Hive::CurrentUser, u"Software\\ZIDI\\" + std::u16string(name));
    }
    EXPECT_EQ(subKeyNames(key), (std::vector<std::u16string>{u"A", u"b", u"c"}));

    ASSERT_EQ(setDword(key, u"zeta", 1), Status::Success);
    ASSERT_EQ(setDword(key, u"", 2), Status::Success);
    ASSERT_EQ(setDword(key, u"alpha", 3), Status::Success);
    // Values, unlike subkeys, are listed in the order they were first written. Writing ZETA
    // replaces zeta in place: index 0 keeps its old spelling and now holds 4, stored as the bytes
    // 4, 0, 0, 0. The empty name is a value like the others and takes its own position.
    ASSERT_EQ(setDword(key, u"ZETA", 4), Status::Success);
    EXPECT_EQ(valueNames(key), (std::vector<std::u16string>{u"zeta", u"", u"alpha"}));
    const auto entry = key.enumValue(0);
    EXPECT_EQ(entry.type, REG_DWORD);
    EXPECT_EQ(entry.data, (std::vector<std::uint8_t>{4, 0, 0, 0}));
    EXPECT_EQ(key.deleteValue(u"Zeta"), Status::Success);
    EXPECT_EQ(key.deleteValue(u"zeta"), Status::FileNotFound);

    // A relative open ignores case as well: B finds the key created as b.
    const auto child = RegKey::open(key, u"B", Access::Read);
    ASSERT_EQ(child.status, Status::Success);
    EXPECT_EQ(RegKey::open(key, u"d", Access::Read).status, Status::FileNotFound);
}

TEST_F(RegKeyTest, CreateMakesTheMissingKeysAndSaysSo) {
    // One call makes A, A\B and A\B\C. The next create finds A\B already there and reports it as
    // opened, and the current user's hive has gained no A.
    const auto made = RegKey::create(Hive::LocalMachine, u"A\\B\\C", Access::Read);
    ASSERT_EQ(made.status, Status::Success);
    EXPECT_EQ(made.disposition, Disposition::CreatedNewKey);
    EXPECT_EQ(RegKey::create(Hive::LocalMachine, u"a\\b", Access::Read).disposition,
              Disposition::OpenedExistingKey);
    EXPECT_EQ(RegKey::open(Hive::LocalMachine, u"A\\B", Access::Read).status, Status::Success);
    EXPECT_EQ(RegKey::open(Hive::CurrentUser, u"A", Access::Read).status, Status::FileNotFound);
}

// A key lies at most 512 levels below its hive (the hive's text, naming each key with its whole
// path, would grow with the square of the depth).
TEST_F(RegKeyTest, AKeyMayLieAtMost512LevelsDeep) {
    // Builds a path with the given number of keys; pathOf(3) gives K\K\K.
    const auto pathOf = [](std::size_t levels) {
        std::u16string path = u"K";
        for (std::size_t i = 1; i < levels; ++i) {
            path += u"\\K";
        }
        return path;
    };
    EXPECT_EQ(RegKey::create(Hive::CurrentUser, pathOf(513), Access::Full).status,
              Status::InvalidParameter);
    // The refusal must come before anything is stored: no hive file may exist, so the first 512
    // levels were not created on the way. This check has to stay ahead of the create below that
    // succeeds.
    EXPECT_FALSE(std::filesystem::exists(hiveFile(Hive::CurrentUser)));
    ASSERT_EQ(RegKey::create(Hive::CurrentUser, pathOf(512), Access::Full).status, Status::Success);
    EXPECT_EQ(RegKey::open(Hive::CurrentUser, pathOf(512), Access::Read).status, Status::Success);
}

TEST_F(RegKeyTest, MalformedPathsAndNames) {
    // 0xD800 is the first half of a surrogate pair and has no second half here, so the text is not
    // valid UTF-16. The closing 0 ends the array when it converts to a string view.
    const char16_t loneSurrogate[] = {u'a', 0xD800, 0};
    // Covers a leading, trailing, doubled and lone separator, and a control character. Open must
    // reject them as invalid and not merely report that no such key was found.
    for (std::u16string_view path : {u"\\A", u"A\\", u"A\\\\B", u"A\nB", u"\\"}) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        EXPECT_EQ(RegKey::create(Hive::CurrentUser, path, Access::Full).status,
                  Status::InvalidParameter);
        EXPECT_EQ(RegKey::open(Hive::CurrentUser, path, Access::Full).status,
                  Status::InvalidParameter);
    }
    EXPECT_EQ(RegKey::create(Hive::CurrentUser, loneSurrogate, Access::Full).status,
              Status::InvalidParameter);
    const RegKey key = createKey(Hive::CurrentUser, u"Software");
    EXPECT_EQ(setDword(key, u"line\nbreak", 1), Status::InvalidParameter);
    EXPECT_EQ(setDword(key, loneSurrogate, 1), Status::InvalidParameter);
    // A null pointer is accepted only together with size 0, which stores an empty value; claiming
    // one byte behind it is invalid.
    EXPECT_EQ(key.setValue(u"x", REG_BINARY, nullptr, 1), Status::InvalidParameter);
    EXPECT_EQ(key.setValue(u"x", REG_BINARY, nullptr, 0), Status::Success);
    // Neither the rejected calls nor the work in the current user's hive may create the other
    // hive's file.
    EXPECT_FALSE(std::filesystem::exists(hiveFile(Hive::LocalMachine)));
}

TEST_F(RegKeyTest, TheThirtyTwoBitViewLivesBelowWow6432Node) {
    constexpr std::u16string_view kApplication =
        u"SOFTWARE\\Autodesk\\AutoCAD\\R18.2\\ACAD-A001:804\\Applications\\KZP";
    // The handle has only the right to set values, which is enough to create the path and fill it.
    // Reading happens below through separate handles.
    const auto kzp =
        RegKey::create(Hive::LocalMachine, kApplication, Access::SetValue, View::Bits32);
    ASSERT_EQ(kzp.status, Status::Success);
    ASSERT_EQ(setDword(kzp.key, u"LOADCTRLS", 2), Status::Success);
    // This string is stored with its terminator, so its size includes two zero bytes, and the
    // comparison below expects them back.
    const auto loader = utf16Bytes(u"D:\\Tools\\vexa1030.arx", true);
    ASSERT_EQ(kzp.key.setValue(u"LOADER", REG_SZ, loader.data(), loader.size()), Status::Success);

    // What the host reads at start-up: the subkeys of Applications and their values.
    const auto applications = RegKey::open(
        Hive::LocalMachine, u"SOFTWARE\\Autodesk\\AutoCAD\\R18.2\\ACAD-A001:804\\Applications",
        Access::Read, View::Bits32);
    ASSERT_EQ(applications.status, Status::Success);
    EXPECT_EQ(subKeyNames(applications.key), std::vector<std::u16string>{u"KZP"});
    // No view is given here: the parent handle already lies in the 32-bit part, and a relative
    // open continues from there. The two values then come back in the order written.
    const auto application = RegKey::open(applications.key, u"KZP", Access::Read);
    const ValueEntry loadCtrls = application.key.enumValue(0);
    const ValueEntry loaderEntry = application.key.enumValue(1);
    EXPECT_EQ(loadCtrls.name, u"LOADCTRLS");
    EXPECT_EQ(loadCtrls.data, (std::vector<std::uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(loaderEntry.name, u"LOADER");
    EXPECT_EQ(loaderEntry.type, REG_SZ);
    EXPECT_EQ(loaderEntry.data, loader);

    const auto native = [&](std::u16string_view path) {
        return RegKey::open(Hive::LocalMachine, path, Access::Read).status;
    };
    // Without the 32-bit view the plain path finds nothing; the key is reachable only by naming
    // the Wow6432Node level, in whatever case.
    EXPECT_EQ(native(kApplication), Status::FileNotFound);
    EXPECT_EQ(native(u"SOFTWARE\\WOW6432Node\\Autodesk\\AutoCAD\\R18.2\\ACAD-A001:804"
                     u"\\Applications\\KZP"),
              Status::Success);
    EXPECT_EQ(RegKey::open(Hive::LocalMachine, kApplication, Access::Read, View::Bits32).status,
              Status::Success);
    // A path that already names the node must not be redirected a second time, or this open would
    // look for a node inside the node.
    EXPECT_EQ(RegKey::open(Hive::LocalMachine, u"software\\wow6432node\\Autodesk", Access::Read,
                           View::Bits32)
                  .status,
              Status::Success);

    // Opening SOFTWARE itself in this view lands on the node, so its subkeys are listed without
    // the Wow6432Node level.
    const auto software = RegKey::open(Hive::LocalMachine, u"SOFTWARE", Access::Read, View::Bits32);
    EXPECT_EQ(subKeyNames(software.key), std::vector<std::u16string>{u"Autodesk"});
    const auto autodesk = RegKey::open(software.key, u"Autodesk", Access::Read);
    EXPECT_EQ(autodesk.status, Status::Success);

    // Redirection does not apply to the current user's Software key: what the 32-bit view creates,
    // the default view opens under the same path.
    createKey(Hive::CurrentUser, u"Software\\ZIDI", View::Bits32);
    EXPECT_EQ(RegKey::open(Hive::CurrentUser, u"Software\\ZIDI", Access::Read).status,
              Status::Success);

    // Deletion follows the view as well. The first call misses the key and leaves it in place, the
    // second removes it, and the third confirms that it is gone.
    EXPECT_EQ(RegKey::deleteKey(Hive::LocalMachine, kApplication), Status::FileNotFound);
    EXPECT_EQ(RegKey::deleteKey(Hive::LocalMachine, kApplication, View::Bits32), Status::Success);
    EXPECT_EQ(RegKey::deleteKey(Hive::LocalMachine, kApplication, View::Bits32),
              Status::FileNotFound);
}

} // namespace
} // namespace platform::registry::test
