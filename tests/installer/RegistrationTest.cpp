// Registration with the AutoCAD versions over a registry folder of the test's own: the versions
// found, install and uninstall with their messages, the values and keys written, typed text in
// the combo box, the hive file's text, and a key that can be neither opened nor created.
#include "VandelFixture.h"
#include "installer/VandelResources.h"
#include "platform/registry/Registry.h"
#include "tests/support/Process.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdint>

namespace installer::test {
namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

// Type and raw bytes are compared together, so a value with the right bytes but the wrong registry
// type does not pass.
struct Value {
    reg::ValueType type = reg::REG_NONE;
    std::vector<std::uint8_t> bytes;
    bool operator==(const Value&) const = default;
};

// Reads through the 32-bit view, the one in which the tests expect the application key. A key or
// value that is missing gives an empty optional, which equals no Value, so EXPECT_EQ against
// dword() or text() fails instead of crashing.
std::optional<Value> readValue(std::u16string_view key, std::u16string_view name) {
    const reg::OpenResult opened =
        reg::RegKey::open(reg::Hive::LocalMachine, key, reg::Access::Read, reg::View::Bits32);
    if (opened.status != reg::Status::Success) {
        return std::nullopt;
    }
    Value value;
    std::uint32_t size = 0;
    // With no buffer the query gives the type and the size in bytes, from which the buffer for the
    // second query is made.
    if (opened.key.queryValue(name, &value.type, nullptr, &size) != reg::Status::Success) {
        return std::nullopt;
    }
    // The buffer must have its full size before the second call, which writes through the bare
    // pointer.
    value.bytes.resize(size);
    opened.key.queryValue(name, &value.type, value.bytes.data(), &size);
    return value;
}

// Fills the lowest byte only, so it holds for numbers from 0 to 255. dword(2) is 02 00 00 00,
// little-endian.
Value dword(std::uint32_t number) {
    return {reg::REG_DWORD, {static_cast<std::uint8_t>(number), 0, 0, 0}};
}

// A REG_SZ as the CAD program reads it: UTF-16LE with one terminating zero.
Value text(std::u16string_view characters) {
    Value value{reg::REG_SZ, {}};
    for (char16_t c : characters) {
        // The low byte goes first: "/" is U+002F and becomes 2F 00.
        value.bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        value.bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    // The terminator counts as part of the stored data, so n characters take 2n + 2 bytes. The 27
    // characters of "/opt/kzp tools/vexa0830.arx" give 56 bytes.
    value.bytes.insert(value.bytes.end(), {0, 0});
    return value;
}

// Any status but success counts as absent. The view decides what a path means: under Bits32,
// SOFTWARE\Autodesk stands for SOFTWARE\WOW6432Node\Autodesk, while the default view takes the
// path as written.
bool keyExists(std::u16string_view path, reg::View view = reg::View::Bits32) {
    return reg::RegKey::open(reg::Hive::LocalMachine, path, reg::Access::Read, view).status ==
           reg::Status::Success;
}

class RegistrationTest : public VandelTest {
protected:
    // Selects the item with that text from the list, as a click in the list would.
    static void choose(CVandelDlg& dialog, std::u16string_view text) {
        QComboBox& combo = versions(dialog);
        // findText compares the whole text by default, so the leading space of the display texts
        // has to be there. A failed assertion leaves only this function, and the test goes on with
        // the old selection.
        const int index = combo.findText(qs(text));
        ASSERT_GE(index, 0) << utf8(text);
        combo.setCurrentIndex(index);
        // Qt sends activated for a choice by the user and not for setCurrentIndex, so it is sent
        // by hand for whatever listens to it.
        emit combo.activated(index);
    }
    // Reads the file itself and not the registry interface, so a test sees what was really saved.
    std::string hiveText() const {
        return testsupport::readAll(registry_ / "HKEY_LOCAL_MACHINE.reg");
    }
};

TEST_F(RegistrationTest, TheComboListsTheInstalledVersionsInOrderTheFirstSelected) {
    struct Case {
        const char* name;
        std::vector<std::u16string_view> installed;
        std::vector<std::u16string> listed;
    };
    // Without a version the list still has one item, the message that AutoCAD is not installed.
    // The reversed cases show that the order comes from the version table and not from the order
    // in which the keys were made.
    const Case cases[] = {
        {"none", {}, {u" 您未安装AutoCAD软件"}},
        {"2008 and 2011",
         {u"2008", u"2011"},
         {u" AutoCAD2008简体中文版", u" AutoCAD2011简体中文版"}},
        {"made in reverse order",
         {u"2012", u"2007"},
         {u" AutoCAD2007简体中文版", u" AutoCAD2012简体中文版"}},
        {"all six",
         {u"2012", u"2011", u"2010", u"2009", u"2008", u"2007"},
         {u" AutoCAD2007简体中文版", u" AutoCAD2008简体中文版", u" AutoCAD2009简体中文版",
          u" AutoCAD2010简体中文版", u" AutoCAD2011简体中文版", u" AutoCAD2012简体中文版"}},
    };
    for (const Case& c : cases) {
        // Takes away the keys of the case before. The folder itself goes too, so the first case
        // also shows that a dialog opens with no registry folder; for the others, creating a key
        // brings it back.
        fs::remove_all(registry_);
        for (std::u16string_view year : c.installed) {
            installAcad(version(year));
        }
        // The dialog is made after the keys, and its list is read without showing it, so the
        // versions must be found during construction.
        const auto dialog = makeDialog(u"/opt/kzp/vandel");
        EXPECT_EQ(items(*dialog), c.listed) << c.name;
        EXPECT_EQ(versions(*dialog).currentIndex(), 0) << c.name;
        EXPECT_EQ(versions(*dialog).currentText().toStdU16String(), c.listed.front()) << c.name;
    }
}

TEST_F(RegistrationTest, OnlyThe32BitViewCounts) {
    // The 64-bit view's key of a 64-bit AutoCAD is not where the 32-bit one reads its modules.
    ASSERT_EQ(reg::RegKey::create(reg::Hive::LocalMachine, detectionKey(version(u"2011")),
                                  reg::Access::Full, reg::View::Default)
                  .status,
              reg::Status::Success);
    // The key just made has the same path but lies outside WOW6432Node, so the search through the
    // 32-bit view must miss it.
    const auto dialog = makeDialog(u"/opt/kzp/vandel");
    EXPECT_EQ(items(*dialog), std::vector<std::u16string>{u" 您未安装AutoCAD软件"});
}

TEST_F(RegistrationTest, InstallWritesTheApplicationKeyOfTheSelectedVersion) {
    struct Case {
        std::u16string_view year;
        std::u16string_view key; // below SOFTWARE\WOW6432Node\Autodesk\AutoCAD
        std::u16string_view loader;
    };
    // The plug-in files need not exist for the installation to be done.
    const Case cases[] = {
        {u"2007", u"R17.0\\ACAD-5001:804", u"/opt/kzp tools/vexa0830.arx"},
        {u"2008", u"R17.1\\ACAD-6001:804", u"/opt/kzp tools/vexa0830.arx"},
        {u"2009", u"R17.2\\ACAD-7001:804", u"/opt/kzp tools/vexa0830.arx"},
        {u"2010", u"R18.0\\ACAD-8001:804", u"/opt/kzp tools/vexa1030.arx"},
        {u"2011", u"R18.1\\ACAD-9001:804", u"/opt/kzp tools/vexa1030.arx"},
        {u"2012", u"R18.2\\ACAD-A001:804", u"/opt/kzp tools/vexa1030.arx"},
    };
    // The six versions are present before the dialog is made, so each pass has to write below the
    // key of the selected one and cannot succeed by taking the only one there is.
    for (const Case& c : cases) {
        installAcad(version(c.year));
    }
    // The loader path is the folder of this program file with the plug-in's name: "/opt/kzp
    // tools/vandel" gives "/opt/kzp tools/vexa0830.arx" for 2007 to 2009 and vexa1030.arx for 2010
    // to 2012. The space in the folder must come through unquoted.
    const auto dialog = makeDialog(u"/opt/kzp tools/vandel");
    for (const Case& c : cases) {
        choose(*dialog, version(c.year).displayText);
        QTest::mouseClick(&button(*dialog, IDC_INSTALL), Qt::LeftButton);
        // takeMessages() returns what is new since the last call, so each pass sees its own
        // message alone.
        EXPECT_EQ(takeMessages(), std::vector<std::string>{"Exclamation: 安装成功"})
            << utf8(c.year);
        // The same key is looked up by two paths: this one names WOW6432Node and is used with the
        // default view, the other leaves it out and is used with the 32-bit view. Together they
        // show where the key really lies.
        const std::u16string native = u"SOFTWARE\\WOW6432Node\\Autodesk\\AutoCAD\\" +
                                      std::u16string(c.key) + u"\\Applications\\KZP";
        const std::u16string viewed =
            u"SOFTWARE\\Autodesk\\AutoCAD\\" + std::u16string(c.key) + u"\\Applications\\KZP";
        EXPECT_TRUE(keyExists(native, reg::View::Default)) << utf8(native);
        EXPECT_EQ(readValue(viewed, u"LOADCTRLS"), dword(2)) << utf8(c.year);
        EXPECT_EQ(readValue(viewed, u"LOADER"), text(c.loader)) << utf8(c.year);
    }
}

TEST_F(RegistrationTest, InstallingAgainFromAnotherFolderKeepsTheSecondFolder) {
    installAcad(version(u"2011"));
    const std::u16string key = std::u16string(version(u"2011").applicationKey);
    // OnInstall is called directly and the dialog is gone at the end of the statement, so the
    // second installation can know of the first only through the registry.
    makeDialog(u"/mnt/first/vandel")->OnInstall();
    makeDialog(u"/mnt/second/vandel")->OnInstall();
    EXPECT_EQ(takeMessages(),
              (std::vector<std::string>{"Exclamation: 安装成功", "Exclamation: 安装成功"}));
    // The existing key is no obstacle: LOADER is overwritten, so the plug-in loads from the folder
    // installed last.
    EXPECT_EQ(readValue(key, u"LOADER"), text(u"/mnt/second/vexa1030.arx"));
    EXPECT_EQ(readValue(key, u"LOADCTRLS"), dword(2));
}

TEST_F(RegistrationTest, UninstallRemovesOnlyTheSelectedVersionsKeyAndThenFails) {
    installAcad(version(u"2008"));
    installAcad(version(u"2011"));
    const auto dialog = makeDialog(u"/opt/kzp/vandel");
    // The loop ends with 2011 selected, and that is the version the uninstall button acts on
    // below.
    for (std::u16string_view year : {u"2008", u"2011"}) {
        choose(*dialog, version(year).displayText);
        dialog->OnInstall();
    }
    // Drops the two messages of the installations, so that the next call returns the answer to
    // uninstalling alone.
    takeMessages();
    QTest::mouseClick(&button(*dialog, IDC_UNINSTALL), Qt::LeftButton);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"Exclamation: 卸载成功"});
    EXPECT_FALSE(keyExists(version(u"2011").applicationKey));
    // The detection key must survive, or AutoCAD would vanish from the list of the next dialog.
    EXPECT_TRUE(keyExists(detectionKey(version(u"2011"))));
    EXPECT_TRUE(keyExists(version(u"2008").applicationKey));
    // The selection is unchanged, but the key is already gone, so the same click now ends in the
    // failure message.
    QTest::mouseClick(&button(*dialog, IDC_UNINSTALL), Qt::LeftButton);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"Error: 卸载失败"});
}

TEST_F(RegistrationTest, WithoutAutoCadBothButtonsAnswerAndNothingIsWritten) {
    const auto dialog = makeDialog(u"/opt/kzp/vandel");
    QTest::mouseClick(&button(*dialog, IDC_INSTALL), Qt::LeftButton);
    QTest::mouseClick(&button(*dialog, IDC_UNINSTALL), Qt::LeftButton);
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"Error: 你的电脑未安装有AutoCAD",
                                                        "Error: 请选择正确CAD版本"}));
    // The hive file comes into being with the first saved change. Its absence shows that neither
    // looking for versions nor the two refused buttons wrote anything.
    EXPECT_FALSE(fs::exists(registry_ / "HKEY_LOCAL_MACHINE.reg"));
}

TEST_F(RegistrationTest, TextTypedIntoTheComboMatchesNoVersion) {
    installAcad(version(u"2008"));
    installAcad(version(u"2011"));
    const auto dialog = makeDialog(u"/opt/kzp/vandel");
    QLineEdit& edit = *versions(*dialog).lineEdit();
    // The second text equals an item of the list character for character and still counts as no
    // version: what matters is an item chosen from the list, not the wording in the edit field.
    for (const QString& typed : {QStringLiteral("2011"), qs(version(u"2011").displayText)}) {
        edit.clear();
        for (const QChar character : typed) {
            // The characters are sent one by one, as typing would, so a completer would have its
            // chance to fill in the rest; the check below shows that none does.
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
        }
        EXPECT_EQ(edit.text(), typed) << "nothing completed";
        dialog->OnInstall();
        dialog->OnUninstall();
        EXPECT_EQ(takeMessages(), (std::vector<std::string>{"Error: 你的电脑未安装有AutoCAD",
                                                            "Error: 请选择正确CAD版本"}))
            << typed.toStdString();
    }
    EXPECT_EQ(items(*dialog).size(), 2u) << "typed text is not added to the list";
    // Choosing from the list again selects an item.
    QTest::keyClick(&versions(*dialog), Qt::Key_Down);
    // Down has moved from the first item, 2008, to the second, 2011, so the key checked below is
    // that of 2011.
    dialog->OnInstall();
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"Exclamation: 安装成功"});
    EXPECT_TRUE(keyExists(version(u"2011").applicationKey));
}

TEST_F(RegistrationTest, TheHiveFileReadsAsARegistryEditorExport) {
    installAcad(version(u"2011"));
    // The quotation marks in the folder name are there for the escaping: the file must hold them
    // as \" inside the quoted value.
    makeDialog(u"/opt/kzp \"tools\"/vandel")->OnInstall();
    // The whole text is compared, so the order of keys and values, the entry for every parent key
    // and the blank line after each block are all fixed. A change in how the hive is written has
    // to be matched here.
    EXPECT_EQ(hiveText(), "Windows Registry Editor Version 5.00\n"
                          "\n"
                          "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
                          "\n"
                          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node]\n"
                          "\n"
                          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Autodesk]\n"
                          "\n"
                          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Autodesk\\AutoCAD]\n"
                          "\n"
                          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Autodesk\\AutoCAD\\R18.1]\n"
                          "\n"
                          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Autodesk\\AutoCAD\\R18.1\\"
                          "ACAD-9001:804]\n"
                          "\n"
                          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Autodesk\\AutoCAD\\R18.1\\"
                          "ACAD-9001:804\\Applications]\n"
                          "\n"
                          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Autodesk\\AutoCAD\\R18.1\\"
                          "ACAD-9001:804\\Applications\\KZP]\n"
                          "\"LOADCTRLS\"=dword:00000002\n"
                          "\"LOADER\"=\"/opt/kzp \\\"tools\\\"/vexa1030.arx\"\n"
                          "\n");
    // Reads the file back through the registry's own check, so the format is proved readable and
    // not just equal to the text above.
    EXPECT_EQ(reg::checkHive(reg::Hive::LocalMachine).status, reg::Status::Success);
}

TEST_F(RegistrationTest, AKeyThatCanBeNeitherOpenedNorCreatedIsReportedAndNothingWritten) {
    installAcad(version(u"2011"));
    // Taken after the detection key is saved and before the lock is blocked; the last check
    // compares against it.
    const std::string before = hiveText();
    // The hive's lock cannot be taken, so no change can be saved; reading still works.
    fs::remove(registry_ / "HKEY_LOCAL_MACHINE.lock");
    // A folder of that name stands where the lock file belongs, which also blocks a user whom file
    // permissions would not stop.
    fs::create_directory(registry_ / "HKEY_LOCAL_MACHINE.lock");
    const auto dialog = makeDialog(u"/opt/kzp/vandel");
    // Fatal, because without the version in the list OnInstall would give another message and the
    // rest would test nothing.
    ASSERT_EQ(items(*dialog),
              std::vector<std::u16string>{std::u16string(version(u"2011").displayText)});
    dialog->OnInstall();
    const std::vector<std::string> messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks the beginning of the
    // message. The key is shown as the 32-bit view names it, without WOW6432Node.
    EXPECT_EQ(
        messages[0].rfind("Error: 无法打开或创建注册表项\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\\"
                          "AutoCAD\\R18.1\\ACAD-9001:804\\Applications\\KZP\n未写入任何内容",
                          0),
        0u)
        << messages[0];
    // The rest of the message gives the cause, which is checked just by the name of the lock.
    EXPECT_NE(messages[0].find("HKEY_LOCAL_MACHINE.lock"), std::string::npos) << messages[0];
    dialog->OnUninstall();
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"Error: 卸载失败"});
    // Neither the failed installation nor the failed removal may change a byte of the saved file.
    EXPECT_EQ(hiveText(), before);
}

} // namespace
} // namespace installer::test
