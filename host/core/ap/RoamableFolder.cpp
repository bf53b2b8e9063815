// Locating and making the roamable root folder.
#include "host/core/ap/RoamableFolder.h"

#include "platform/codepage/Unicode.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ap {

// Chooses the per-user configuration home from the environment, makes the release's folder below
// it and returns the path as UTF-16 text.
Acad::ErrorStatus getRoamableRootFolder(const HostIdentity& identity, std::u16string& folder) {
    folder.clear();
    std::filesystem::path home;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* user = std::getenv("HOME");
    if (config != nullptr && config[0] == '/') {
        home = config;
    } else if (user != nullptr && user[0] == '/') {
        home = std::filesystem::path(user) / ".config";
    } else {
        return Acad::eNotApplicable;
    }
    const std::filesystem::path path =
        home / "cadhost" / platform::utf16ToUtf8(identity.release).text;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // create_directories reports no error for a folder that exists already, so a repeated call
    // succeeds. Both calls take the error code, so a file system failure becomes a status instead
    // of an exception.
    if (error || !std::filesystem::is_directory(path, error)) {
        return Acad::eNotApplicable;
    }
    folder = platform::utf8ToUtf16(path.string()).text;
    folder += u'/';
    return Acad::eOk;
}

} // namespace ap
