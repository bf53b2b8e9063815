// The version table and the application keys in the registry.
#include "installer/AcadVersions.h"

#include "platform/registry/Registry.h"

#include <cstdint>

namespace installer {
namespace {

namespace reg = platform::registry;

// Drives the plug-in's registration from one table whose rows tie a display text to a registry key
// and a plug-in file. Detection opens the parent of a row's key, registration writes two values
// into the key itself, and removal deletes it. The version pointers handed out refer to this
// static table, so they stay valid while the program runs and must not be freed. The registry
// calls all name the 32-bit view; a different view in one of them could miss the key that the
// others use.
constexpr AcadVersion kVersions[] = {
    {u" AutoCAD2007简体中文版",
     u"SOFTWARE\\Autodesk\\AutoCAD\\R17.0\\ACAD-5001:804\\Applications\\KZP", u"/vexa0830.arx"},
    {u" AutoCAD2008简体中文版",
     u"SOFTWARE\\Autodesk\\AutoCAD\\R17.1\\ACAD-6001:804\\Applications\\KZP", u"/vexa0830.arx"},
    {u" AutoCAD2009简体中文版",
     u"SOFTWARE\\Autodesk\\AutoCAD\\R17.2\\ACAD-7001:804\\Applications\\KZP", u"/vexa0830.arx"},
    {u" AutoCAD2010简体中文版",
     u"SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:804\\Applications\\KZP", u"/vexa1030.arx"},
    {u" AutoCAD2011简体中文版",
     u"SOFTWARE\\Autodesk\\AutoCAD\\R18.1\\ACAD-9001:804\\Applications\\KZP", u"/vexa1030.arx"},
    {u" AutoCAD2012简体中文版",
     u"SOFTWARE\\Autodesk\\AutoCAD\\R18.2\\ACAD-A001:804\\Applications\\KZP", u"/vexa1030.arx"},
};

// detectionKey cuts this suffix off by length without comparing, so every application key in the
// table must end in it.
constexpr std::u16string_view kApplicationName = u"\\KZP";
constexpr std::uint32_t kLoadOnStartup = 2;

} // namespace

std::span<const AcadVersion> acadVersions() {
    return kVersions;
}

const AcadVersion* findVersion(std::u16string_view text) {
    for (const AcadVersion& version : kVersions) {
        if (version.displayText == text) {
            return &version;
        }
    }
    return nullptr;
}

// The result is a view into the version's own text: "...\ACAD-5001:804\Applications\KZP" gives
// "...\ACAD-5001:804\Applications".
std::u16string_view detectionKey(const AcadVersion& version) {
    return version.applicationKey.substr(0,
                                         version.applicationKey.size() - kApplicationName.size());
}

std::vector<const AcadVersion*> installedVersions() {
    std::vector<const AcadVersion*> installed;
    for (const AcadVersion& version : kVersions) {
        const reg::OpenResult key = reg::RegKey::open(
            reg::Hive::LocalMachine, detectionKey(version), reg::Access::Full, reg::View::Bits32);
        // Any other status leaves the version out, including a key that exists but does not open
        // with full access.
        if (key.status == reg::Status::Success) {
            installed.push_back(&version);
        }
    }
    return installed;
}

std::u16string loaderPath(std::u16string_view programFile, const AcadVersion& version) {
    const std::size_t slash = programFile.rfind(u'/');
    // The slash itself is dropped because pluginFile begins with one: "/opt/app/setup" with
    // "/vexa0830.arx" gives "/opt/app/vexa0830.arx".
    std::u16string path(programFile.substr(0, slash == std::u16string_view::npos ? 0 : slash));
    path += version.pluginFile;
    return path;
}

RegistrationResult registerPlugin(const AcadVersion& version, std::u16string_view programFile) {
    RegistrationResult result;
    reg::RegKey key;
    bool made = false;
    // Opening comes before creating, and only FileNotFound leads to creation; other failures are
    // passed on with their message.
    reg::OpenResult opened = reg::RegKey::open(reg::Hive::LocalMachine, version.applicationKey,
                                               reg::Access::SetValue, reg::View::Bits32);
    if (opened.status == reg::Status::Success) {
        key = std::move(opened.key);
    } else if (opened.status == reg::Status::FileNotFound) {
        reg::CreateResult created =
            reg::RegKey::create(reg::Hive::LocalMachine, version.applicationKey,
                                reg::Access::SetValue, reg::View::Bits32);
        result.status = created.status;
        result.message = std::move(created.message);
        key = std::move(created.key);
        // The key may have come into being between the two calls. The disposition keeps such a key
        // from being deleted below as if it were new.
        made = created.disposition == reg::Disposition::CreatedNewKey;
    } else {
        result.status = opened.status;
        result.message = std::move(opened.message);
    }
    if (!key.isOpen()) {
        return result;
    }
    result.keyOpened = true;
    // The path with its terminating zero, as the CAD program reads a REG_SZ.
    std::u16string loader = loaderPath(programFile, version);
    // size() counts this zero too, and setValue takes bytes: a path of 10 characters is written as
    // 22 bytes.
    loader += u'\0';
    result.status =
        key.setValue(u"LOADCTRLS", reg::REG_DWORD, &kLoadOnStartup, sizeof kLoadOnStartup);
    // LOADER is written only after LOADCTRLS succeeded, so status keeps the first failure.
    if (result.status == reg::Status::Success) {
        result.status = key.setValue(u"LOADER", reg::REG_SZ, loader.data(),
                                     static_cast<std::uint32_t>(loader.size() * sizeof(char16_t)));
    }
    // The key is closed before it may be deleted. A key that existed before is kept even when a
    // write fails, and the deletion's own status is not reported, so the caller sees why the write
    // failed.
    key.close();
    if (result.status != reg::Status::Success && made) {
        reg::RegKey::deleteKey(reg::Hive::LocalMachine, version.applicationKey, reg::View::Bits32);
    }
    return result;
}

reg::Status unregisterPlugin(const AcadVersion& version) {
    return reg::RegKey::deleteKey(reg::Hive::LocalMachine, version.applicationKey,
                                  reg::View::Bits32);
}

} // namespace installer
