// Hive files: the text written, byte-exact round trips through a fresh process, refused files,
// failed saves, and changes made by others.
#include "RegistryFixture.h"
#include "platform/codepage/Unicode.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace platform::registry::test {
namespace {

using HiveFileTest = RegistryTest;

// Passes the bytes on as they are, with no terminating zero added and no check of their number
// against the type, which the odd cases below rely on.
Status setBytes(const RegKey& key, std::u16string_view name, ValueType type,
                const std::vector<std::uint8_t>& bytes) {
    return key.setValue(name, type, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// Asks twice: without a buffer for the size alone, then with a buffer of exactly that size. A
// value without bytes gives an empty vector. The type is passed back through the parameter.
std::vector<std::uint8_t> queryBytes(const RegKey& key, std::u16string_view name, ValueType& type) {
    std::uint32_t size = 0;
    EXPECT_EQ(key.queryValue(name, &type, nullptr, &size), Status::Success);
    std::vector<std::uint8_t> bytes(size);
    EXPECT_EQ(key.queryValue(name, &type, bytes.data(), &size), Status::Success);
    return bytes;
}

// Compares the whole file, so the order of keys and values, the blank lines and the line ends are
// all part of what is fixed here.
TEST_F(HiveFileTest, TheFileIsARegistryEditorExport) {
    const RegKey zidi = createKey(Hive::CurrentUser, u"Software\\ZIDI");
    // Created after ZIDI but expected before it in the file, while the values of ZIDI keep the
    // order in which they were set.
    createKey(Hive::CurrentUser, u"Software\\Empty");
    // Quoted text stands for a string with its terminating zero. This one has none, so it must be
    // written as bytes: "0.0" becomes 30,00,2e,00,30,00.
    ASSERT_EQ(setBytes(zidi, u"AddNum", REG_SZ, utf16Bytes(u"0.0", false)), Status::Success);
    // The bytes are stored lowest first, so 1,0,0,0 is written as dword:00000001.
    ASSERT_EQ(setBytes(zidi, u"bXYEqual", REG_DWORD, {1, 0, 0, 0}), Status::Success);
    ASSERT_EQ(setBytes(zidi, u"strPmName", REG_SZ, utf16Bytes(u"剖面图", true)), Status::Success);
    // The empty name is the key's default value, written as @; quotes and backslashes in the text
    // each get a backslash in front.
    ASSERT_EQ(setBytes(zidi, u"", REG_SZ, utf16Bytes(u"say \"C:\\x\"", true)), Status::Success);
    ASSERT_EQ(setBytes(zidi, u"q\"\\", REG_BINARY, {0xde, 0xad}), Status::Success);
    // Three bytes do not make a 32-bit number, so the dword form cannot hold them and the value
    // falls back to hex with its type number.
    ASSERT_EQ(setBytes(zidi, u"short", REG_DWORD, {1, 2, 3}), Status::Success);
    // Long enough to be wrapped: 21 bytes on the first line, which ends in a comma and a
    // backslash, and the other 9 on an indented line.
    ASSERT_EQ(setBytes(zidi, u"list", REG_MULTI_SZ, std::vector<std::uint8_t>(30, 0x41)),
              Status::Success);

    EXPECT_EQ(readFile(hiveFile(Hive::CurrentUser)),
              "Windows Registry Editor Version 5.00\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Empty]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\ZIDI]\n"
              "\"AddNum\"=hex(1):30,00,2e,00,30,00\n"
              "\"bXYEqual\"=dword:00000001\n"
              "\"strPmName\"=\"剖面图\"\n"
              "@=\"say \\\"C:\\\\x\\\"\"\n"
              "\"q\\\"\\\\\"=hex:de,ad\n"
              "\"short\"=hex(4):01,02,03\n"
              "\"list\"=hex(7):41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,\\\n"
              "  41,41,41,41,41,41,41,41,41\n"
              "\n");
    ;
    // The lock file stays beside the hive after the saves, but no temporary file does.
    EXPECT_EQ(folderEntries(),
              (std::vector<std::string>{"HKEY_CURRENT_USER.lock", "HKEY_CURRENT_USER.reg"}));
}

TEST_F(HiveFileTest, EveryValueComesBackByteForByteInAFreshProcess) {
    struct Case {
        const char* name;
        ValueType type;
        std::vector<std::uint8_t> bytes;
    };
    // Chiefly the values that a quoted string or a dword cannot express: missing, doubled or
    // embedded zeros, odd lengths, half a surrogate pair, no bytes, an unknown type.
    const std::vector<Case> cases = {
        {"sz with terminating zero", REG_SZ, utf16Bytes(u"1000.0", true)},
        {"sz without terminating zero", REG_SZ, utf16Bytes(u"1000.0", false)},
        {"sz with two terminating zeros", REG_SZ, utf16Bytes(std::u16string(u"a\0", 2), true)},
        {"sz of odd length", REG_SZ, {0x41, 0x00, 0x42}},
        {"sz with embedded zero", REG_SZ, utf16Bytes(std::u16string(u"a\0b", 3), true)},
        {"sz with a line break", REG_SZ, utf16Bytes(u"a\r\nb", true)},
        {"sz with a lone surrogate", REG_SZ, utf16Bytes(std::u16string(1, char16_t(0xDC00)), true)},
        {"sz outside the BMP", REG_SZ, utf16Bytes(u"\U0001F600 剖面", true)},
        {"sz empty", REG_SZ, {}},
        {"sz only a terminating zero", REG_SZ, {0, 0}},
        {"dword", REG_DWORD, {0xff, 0xff, 0xff, 0xff}},
        {"dword of 3 bytes", REG_DWORD, {1, 2, 3}},
        {"binary of 100 bytes", REG_BINARY, std::vector<std::uint8_t>(100, 0x5a)},
        {"expand sz", REG_EXPAND_SZ, utf16Bytes(u"%HOME%", true)},
        {"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"none, empty", REG_NONE, {}},
        {"type without a name", 0x12345678, {9}},
    };
    const RegKey key = createKey(Hive::LocalMachine, u"SOFTWARE\\Values");
    // All values are set before any is read, so each must also survive the later saves of its
    // neighbours.
    for (const Case& c : cases) {
        // Widens the name char by char, which is enough for the ASCII names in the table.
        const std::u16string name(c.name, c.name + std::strlen(c.name));
        ASSERT_EQ(setBytes(key, name, c.type, c.bytes), Status::Success) << c.name;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string name(c.name, c.name + std::strlen(c.name));
        ValueType type = REG_NONE;
        EXPECT_EQ(queryBytes(key, name, type), c.bytes);
        EXPECT_EQ(type, c.type);
        // The worker has nothing of this process's memory, so its answer must come from the file.
        // It asks for the key in lower case, so the lookup has to ignore case too.
        EXPECT_EQ(runWorker({"query", "HKLM", "software\\values", c.name}),
                  "type=" + std::to_string(c.type) + " data=" + hex(c.bytes) + "\n");
    }
}

TEST_F(HiveFileTest, AHandWrittenExportIsRead) {
    // Holds what the writer itself does not produce: a byte order mark, CRLF line ends, a comment,
    // blanks after a key line and around the equals sign, upper-case digits, and a dword of ten
    // digits whose leading zeros keep it within 32 bits.
    writeFile(hiveFile(Hive::CurrentUser), "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
                                           "\r\n"
                                           "; settings of the plug-in\r\n"
                                           "[HKEY_CURRENT_USER\\Software\\ZIDI]  \r\n"
                                           "\"txtX\" = hex(1):35,00,\\\r\n"
                                           "    2E,00,30,00\r\n"
                                           "\"bXScale\"=dword:000000000A\r\n"
                                           "@=\"\"\r\n"
                                           "\"bin\"=hex:\r\n");
    const auto opened = RegKey::open(Hive::CurrentUser, u"Software\\ZIDI", Access::Read);
    ASSERT_EQ(opened.status, Status::Success) << platform::utf16ToUtf8(opened.message).text;
    ValueType type = REG_NONE;
    // The bytes continue on the next line after the backslash, and its indentation is skipped:
    // 35,00 and 2E,00,30,00 together are "5.0" without a terminating zero.
    EXPECT_EQ(queryBytes(opened.key, u"txtX", type), utf16Bytes(u"5.0", false));
    EXPECT_EQ(queryBytes(opened.key, u"bXScale", type), (std::vector<std::uint8_t>{10, 0, 0, 0}));
    // An empty quoted string still has its terminating zero, hence two bytes and not none.
    EXPECT_EQ(queryBytes(opened.key, u"", type), (std::vector<std::uint8_t>{0, 0}));
    // Nothing after "hex:" is valid and means binary data of length 0, unlike an empty dword,
    // which is refused.
    EXPECT_EQ(queryBytes(opened.key, u"bin", type), std::vector<std::uint8_t>{});
    EXPECT_EQ(type, REG_BINARY);
}

TEST_F(HiveFileTest, AMalformedFileIsRefusedAndLeftAsItIs) {
    struct Case {
        const char* name;
        std::string body; // after the header line and a blank line
        int line;
        const char* says;
    };
    std::string tooDeep = "[HKEY_CURRENT_USER";
    // One level more than the 512 that are allowed, so this checks the exact edge.
    for (int level = 0; level < 513; ++level) {
        tooDeep += "\\K";
    }
    tooDeep += "]\n";
    const Case cases[] = {
        {"key 513 levels deep", tooDeep, 3, "more than 512 levels below its hive"},
        {"dword above 32 bits", "[HKEY_CURRENT_USER\\A]\n\"n\"=dword:1ffffffff\n", 4,
         "dword:1ffffffff does not fit in 32 bits"},
        {"dword not hexadecimal", "[HKEY_CURRENT_USER\\A]\n\"n\"=dword:12g\n", 4, "dword"},
        {"dword empty", "[HKEY_CURRENT_USER\\A]\n\"n\"=dword:\n", 4, "dword"},
        {"value before any key", "\"n\"=\"x\"\n", 3, "before the first [key]"},
        {"unterminated quote", "[HKEY_CURRENT_USER\\A]\n\"n\"=\"x\n", 4, "closing quote"},
        {"unknown escape", "[HKEY_CURRENT_USER\\A]\n\"n\"=\"a\\tb\"\n", 4, "backslash"},
        {"no equals sign", "[HKEY_CURRENT_USER\\A]\n\"n\" \"x\"\n", 4, "'='"},
        {"text after the data", "[HKEY_CURRENT_USER\\A]\n\"n\"=\"x\" y\n", 4, "after"},
        {"bad hex byte", "[HKEY_CURRENT_USER\\A]\n\"n\"=hex:01,0g\n", 4, "\"0g\""},
        {"hex of three digits", "[HKEY_CURRENT_USER\\A]\n\"n\"=hex:123\n", 4, "\"123\""},
        {"hex ends with a comma", "[HKEY_CURRENT_USER\\A]\n\"n\"=hex:01,\n", 4, "comma"},
        {"type above 32 bits", "[HKEY_CURRENT_USER\\A]\n\"n\"=hex(100000000):01\n", 4, "hex(N)"},
        {"continued past the end", "[HKEY_CURRENT_USER\\A]\n\"n\"=hex:01,\\", 4, "end of the file"},
        {"unknown data", "[HKEY_CURRENT_USER\\A]\n\"n\"=qword:1\n", 4, "data must be"},
        {"value deletion", "[HKEY_CURRENT_USER\\A]\n\"n\"=-\n", 4, "deletion"},
        {"key deletion", "[-HKEY_CURRENT_USER\\A]\n", 3, "deletion"},
        {"other hive", "[HKEY_LOCAL_MACHINE\\A]\n", 3, "not below HKEY_CURRENT_USER"},
        {"empty key name", "[HKEY_CURRENT_USER\\\\A]\n", 3, "empty"},
        {"key line not closed", "[HKEY_CURRENT_USER\\A\n", 3, "']'"},
        {"invalid UTF-8", "[HKEY_CURRENT_USER\\A]\n\"\xC0\xAF\"=\"x\"\n", 4, "UTF-8"},
        {"name neither quoted nor @", "[HKEY_CURRENT_USER\\A]\nn=\"x\"\n", 4, "quoted name"},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) {
        texts.push_back("Windows Registry Editor Version 5.00\n\n" + c.body);
    }
    // Added apart from the table, because the rows all share the correct first line and this text
    // is about a wrong one.
    texts.push_back("REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n");
    const std::string file = hiveFile(Hive::CurrentUser).string();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The last text has no row in cases, so the conditions below must test this flag before
        // indexing; cases[i] would be past the end.
        const bool header = i == texts.size() - 1;
        const std::string name = header ? "wrong first line" : cases[i].name;
        const int line = header ? 1 : cases[i].line;
        const std::string says = header ? "first line" : cases[i].says;
        SCOPED_TRACE(name);
        writeFile(file, texts[i]);

        // Most of the texts contain a good line for key A, yet opening it fails: one bad line
        // refuses the whole file, and nothing is taken from the part before it.
        const auto opened = RegKey::open(Hive::CurrentUser, u"A", Access::Full);
        EXPECT_EQ(opened.status, Status::BadDatabase);
        const std::string message(platform::utf16ToUtf8(opened.message).text);
        EXPECT_NE(message.find("\"" + file + "\", line " + std::to_string(line) + ": "),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find(says), std::string::npos) << message;
        EXPECT_EQ(checkHive(Hive::CurrentUser).message, opened.message);

        // Changes must be refused as well: saving a hive that was not fully read would replace the
        // user's file with less than it held.
        const auto created = RegKey::create(Hive::CurrentUser, u"B", Access::Full);
        EXPECT_EQ(created.status, Status::BadDatabase);
        EXPECT_EQ(created.message, opened.message);
        EXPECT_EQ(RegKey::deleteKey(Hive::CurrentUser, u"A"), Status::BadDatabase);
        // Neither the create nor the delete may have touched the file, down to the last byte.
        EXPECT_EQ(readFile(file), texts[i]);
        EXPECT_EQ(folderEntries(),
                  (std::vector<std::string>{"HKEY_CURRENT_USER.lock", "HKEY_CURRENT_USER.reg"}));
    }
}

TEST_F(HiveFileTest, HandlesSeeTheRefusalOfAFileChangedUnderThem) {
    const RegKey key = createKey(Hive::CurrentUser, u"A");
    writeFile(hiveFile(Hive::CurrentUser), "Windows Registry Editor Version 5.00\n\n[\n");
    EXPECT_EQ(key.setValue(u"n", REG_BINARY, nullptr, 0), Status::BadDatabase);
    EXPECT_EQ(key.enumValue(0).status, Status::BadDatabase);
    EXPECT_EQ(checkHive(Hive::CurrentUser).status, Status::BadDatabase);
    // The refused setValue must not have written its own picture of the hive over the damaged
    // file.
    EXPECT_EQ(readFile(hiveFile(Hive::CurrentUser)), "Windows Registry Editor Version 5.00\n\n[\n");
}

// Each case makes a change fail at a different step, in ways that stop root too; the hive file
// (or whatever stands at its place) keeps its content and no temporary file is left.
TEST_F(HiveFileTest, AFailedSaveKeepsTheOldFile) {
    const RegKey key = createKey(Hive::CurrentUser, u"Software\\ZIDI");
    ASSERT_EQ(setBytes(key, u"XScale", REG_SZ, utf16Bytes(u"500.0", false)), Status::Success);
    // The content and the list of files to which the first failure below must return.
    const std::string before = readFile(hiveFile(Hive::CurrentUser));
    const std::vector<std::string> entries = folderEntries();

    // Writing fails: the file-size limit stops the temporary file short (EFBIG).
    const pid_t child = ::fork();
    // The limit is lowered in a child, because an ordinary process cannot raise a hard limit again
    // and the rest of the test still has to write.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the limit sends SIGXFSZ, which would end the child; when it is ignored, the
        // write fails with an error that the code under test can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // 16 bytes is less than the 36 characters of the header line, so no complete hive can be
        // written.
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // A failed check in the child would not reach the parent's test result, so the outcome
        // travels as the exit code: 0 for CantWrite alone.
        const auto status = setBytes(key, u"XScale", REG_SZ, utf16Bytes(u"250.0", false));
        ::_exit(status == Status::CantWrite ? 0 : 1);
    }
    int childStatus = 0;
    ASSERT_EQ(::waitpid(child, &childStatus, 0), child);
    // A child ended by a signal has no exit code, so both are checked.
    EXPECT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0);
    EXPECT_EQ(readFile(hiveFile(Hive::CurrentUser)), before);
    EXPECT_EQ(folderEntries(), entries);
    ValueType type = REG_NONE;
    // The handle in this process still reads 500.0; the 250.0 that could not be saved has left no
    // trace.
    EXPECT_EQ(queryBytes(key, u"XScale", type), utf16Bytes(u"500.0", false));

    // Reading fails: a folder stands where the other hive's file would be; nothing is written.
    std::filesystem::create_directories(hiveFile(Hive::LocalMachine) / "inside");
    // Creating a key has to read the hive first, and reading a folder fails even for root.
    const auto created = RegKey::create(Hive::LocalMachine, u"SOFTWARE", Access::Full);
    EXPECT_EQ(created.status, Status::CantRead);
    EXPECT_NE(platform::utf16ToUtf8(created.message).text.find("HKEY_LOCAL_MACHINE.reg"),
              std::string::npos);
    // The inner folder shows that the obstacle was neither replaced nor emptied.
    EXPECT_TRUE(std::filesystem::is_directory(hiveFile(Hive::LocalMachine) / "inside"));
    std::vector<std::string> withFolder = entries;
    // The refused attempt still leaves a lock file for the other hive; the .reg entry is the
    // folder made above. Sorting puts both where a listing in name order has them.
    withFolder.insert(withFolder.begin(), {"HKEY_LOCAL_MACHINE.lock", "HKEY_LOCAL_MACHINE.reg"});
    std::sort(withFolder.begin(), withFolder.end());
    EXPECT_EQ(folderEntries(), withFolder);

    // The folder cannot be made: a file stands in its way.
    writeFile(folder_ / "plain", "x");
    ::setenv("KZP_REGISTRY_DIR", (folder_ / "plain" / "registry").c_str(), 1);
    // No folder can be made below a plain file, whatever the user's rights, and the message must
    // name the file in the way.
    const auto blocked = RegKey::create(Hive::CurrentUser, u"Software", Access::Full);
    EXPECT_EQ(blocked.status, Status::CantWrite);
    EXPECT_NE(platform::utf16ToUtf8(blocked.message).text.find("plain"), std::string::npos);
    // A constructor has no result to return, so a transaction that could not start tells it
    // through status().
    EXPECT_EQ(Transaction(Hive::CurrentUser).status(), Status::CantWrite);
    EXPECT_EQ(readFile(folder_ / "plain"), "x");
}

// A FIFO where the hive's file would be is refused at once (never waited on) and left as it is.
TEST_F(HiveFileTest, AFifoInThePlaceOfTheHiveIsRefusedWithoutWaiting) {
    // No key has been created in this test, so the folder of the hive may not exist yet, and
    // mkfifo does not make it.
    std::filesystem::create_directories(hiveFile(Hive::CurrentUser).parent_path());
    ASSERT_EQ(::mkfifo(hiveFile(Hive::CurrentUser).c_str(), 0600), 0);
    const auto created = RegKey::create(Hive::CurrentUser, u"Software\\ZIDI", Access::Full);
    EXPECT_EQ(created.status, Status::CantRead);
    EXPECT_NE(platform::utf16ToUtf8(created.message).text.find("it is a FIFO, not a regular file"),
              std::string::npos)
        << platform::utf16ToUtf8(created.message).text;
    // Still a FIFO: the refused create must not have put a new hive file in its place.
    EXPECT_TRUE(std::filesystem::is_fifo(hiveFile(Hive::CurrentUser)));
}

TEST_F(HiveFileTest, ReadsSeeChangesMadeByOthers) {
    const RegKey key = createKey(Hive::CurrentUser, u"Software\\Stress");
    std::uint32_t size = 0;
    // Reads once before the other process writes, so a copy of the hive kept from this call would
    // lack the counter and show up below.
    ASSERT_EQ(key.queryValue(u"counter", nullptr, nullptr, &size), Status::FileNotFound);
    // One round by a separate process: the shared counter goes from missing to 1.
    runWorker({"writer", "7", "1"});
    std::uint32_t counter = 0;
    // The size is the buffer's length going in and the data's length coming out, so it must be set
    // again after the call above.
    size = sizeof counter;
    EXPECT_EQ(key.queryValue(u"counter", nullptr, &counter, &size), Status::Success);
    EXPECT_EQ(counter, 1u);

    // Rewritten in place within the same tick of the file system's clock: same inode, same
    // size, same mtime; only the content tells.
    const std::string file = hiveFile(Hive::CurrentUser).string();
    // Taken before the rewrite, for the times that are put back afterwards.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    std::string text = readFile(file);
    const std::size_t at = text.find("dword:00000001");
    ASSERT_NE(at, std::string::npos);
    // 14 characters replace 14, so the file's size does not change.
    text.replace(at, 14, "dword:00000002");
    writeFile(file, text);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // Puts both times back to the nanosecond, so a check of size and modification time would take
    // the file for unchanged and answer 1 again.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(key.queryValue(u"counter", nullptr, &counter, &size), Status::Success);
    EXPECT_EQ(counter, 2u);

    std::filesystem::remove(file);
    // With the file gone the key itself no longer exists, and the open handle says so with
    // KeyDeleted; FileNotFound would mean that only the value is missing.
    EXPECT_EQ(key.queryValue(u"counter", nullptr, &counter, &size), Status::KeyDeleted);
}

} // namespace
} // namespace platform::registry::test
