// The AutoCAD versions that the plug-in is registered with, and the registration itself: the
// application key "KZP" below a version's "Applications" key in HKEY_LOCAL_MACHINE, in the
// registry's 32-bit view, with the values that make the CAD program load the plug-in at start.
#pragma once

#include "platform/registry/RegistryTypes.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

struct AcadVersion {
    std::u16string_view displayText;    // the combo box's text, beginning with one blank
    std::u16string_view applicationKey; // below HKEY_LOCAL_MACHINE, ending in "\KZP"
    std::u16string_view pluginFile;     // "/vexa0830.arx" (R17.x) or "/vexa1030.arx" (R18.x)
};

// The supported versions, AutoCAD 2007 to 2012, in the order they are probed.
std::span<const AcadVersion> acadVersions();

// The version whose display text is exactly `text` (case-sensitive); null for any other text.
const AcadVersion* findVersion(std::u16string_view text);

// The version's "Applications" key, which exists when that version is installed: the application
// key without its final "\KZP".
std::u16string_view detectionKey(const AcadVersion& version);

// The versions whose detection key opens with full access, in table order.
std::vector<const AcadVersion*> installedVersions();

// The plug-in file that the registration names: the folder of the program's own file (its path
// up to, not including, the last "/") followed by the version's plug-in file.
std::u16string loaderPath(std::u16string_view programFile, const AcadVersion& version);

struct RegistrationResult {
    platform::registry::Status status = platform::registry::Status::Success;
    bool keyOpened = false; // false: the application key could be neither opened nor created
    std::u16string message; // the registry's reason, when it gave one
};

// Opens the version's application key for setting values, or creates it when it does not exist,
// and writes "LOADCTRLS" = 2 (REG_DWORD: load at start) and "LOADER" = loaderPath (REG_SZ with
// its terminating zero). Registering again rewrites both values. When a value cannot be written
// into a key made just now, the key is deleted again, so that no half registration is left.
RegistrationResult registerPlugin(const AcadVersion& version, std::u16string_view programFile);

// Deletes the version's application key: Success, FileNotFound when it is not there, another
// status when it cannot be deleted.
platform::registry::Status unregisterPlugin(const AcadVersion& version);

} // namespace installer
