// Scanning the applications key and loading what it registers for start-up.
#include "host/core/ap/StartupLoader.h"

#include "host/core/ap/Text.h"
#include "platform/registry/Registry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ap {
namespace {

namespace reg = platform::registry;

// A path longer than this is not a path the installer wrote.
constexpr std::uint32_t kMaxLoaderBytes = 8192;

// Empty when LOADCTRLS is missing, is not a REG_DWORD or is not exactly four bytes. The caller
// passes over such a key without a message, whereas a bad LOADER is reported.
std::optional<std::uint32_t> loadControls(const reg::RegKey& key) {
    std::uint32_t value = 0;
    std::uint32_t size = sizeof value;
    reg::ValueType type = reg::REG_NONE;
    if (key.queryValue(u"LOADCTRLS", &type, &value, &size) != reg::Status::Success ||
        type != reg::REG_DWORD || size != sizeof value) {
        return std::nullopt;
    }
    return value;
}

struct Loader {
    std::u16string path;
    std::u16string why; // set when there is no usable path
};

// Reads the value in two calls, the first with a null buffer to learn type and size, the second
// for the bytes. Whatever goes wrong ends up in why, which the caller tests instead of the path.
Loader loaderPath(const reg::RegKey& key) {
    std::uint32_t size = 0;
    reg::ValueType type = reg::REG_NONE;
    if (key.queryValue(u"LOADER", &type, nullptr, &size) != reg::Status::Success) {
        return {{}, u"it has no LOADER value"};
    }
    // These tests come before the buffer is allocated, so the registry cannot ask for more than
    // kMaxLoaderBytes. An odd size cannot hold whole UTF-16 units.
    if (type != reg::REG_SZ || size > kMaxLoaderBytes || size % 2 != 0) {
        return {{}, u"its LOADER value is not a path (REG_SZ)"};
    }
    std::vector<std::uint8_t> bytes(size);
    // The value can be rewritten between the two calls; a size that no longer matches the buffer
    // shows it.
    if (key.queryValue(u"LOADER", &type, bytes.data(), &size) != reg::Status::Success ||
        size != bytes.size()) {
        return {{}, u"its LOADER value changed while it was read"};
    }
    std::u16string path;
    // Each unit is stored low byte first: the bytes 2F 00 give 0x002F, the character '/'.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        path += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    }
    // REG_SZ data may include its terminating zero. Such zeros are dropped first, or the search
    // below would refuse an ordinary path.
    while (!path.empty() && path.back() == u'\0') {
        path.pop_back();
    }
    // A zero left inside would end the path early for code that reads it as a C string, so that
    // another file would be named than the one in the message.
    if (path.find(u'\0') != std::u16string::npos) {
        return {{}, u"its LOADER path holds a zero character"};
    }
    if (path.empty() || path.front() != u'/') {
        return {{}, concat({u"its LOADER path ", quoted(path), u" is not an absolute path"})};
    }
    return {path, {}};
}

} // namespace

StartupReport loadStartupModules(const HostIdentity& identity, AcRxDynamicLinker& linker,
                                 const PrintFunction& print) {
    StartupReport report;
    const std::u16string keyPath = identity.applicationsKey();
    auto applications =
        reg::RegKey::create(reg::Hive::LocalMachine, keyPath, reg::Access::Full, reg::View::Bits32);
    if (applications.status != reg::Status::Success) {
        print(concat({u"\nThe registry key HKEY_LOCAL_MACHINE\\", keyPath, u" cannot be made: ",
                      applications.message, u"\n"}));
        return report;
    }
    // All names are gathered before the first module loads: enumSubKey goes by position, and a key
    // added or removed during a load would shift the positions.
    std::vector<std::u16string> names;
    for (std::uint32_t i = 0;; ++i) {
        reg::SubKeyEntry entry = applications.key.enumSubKey(i);
        if (entry.status != reg::Status::Success) {
            break;
        }
        names.push_back(std::move(entry.name));
    }
    for (const std::u16string& name : names) {
        auto key = reg::RegKey::open(applications.key, name, reg::Access::Read, reg::View::Bits32);
        // A key that cannot be opened is passed over and counts neither as loaded nor as refused.
        if (key.status != reg::Status::Success) {
            continue;
        }
        const auto controls = loadControls(key.key);
        // Only the one bit matters: 3 (binary 11) and 14 (binary 1110) load the module, 12 (binary
        // 1100) does not.
        if (!controls || (*controls & kLoadOnStartup) == 0) {
            continue;
        }
        const Loader loader = loaderPath(key.key);
        if (!loader.why.empty()) {
            print(concat({u"\nModule ", name, u" refused: ", loader.why, u".\n"}));
            ++report.refused;
            continue;
        }
        if (linker.load(loader.path, true).done) {
            ++report.loaded;
        } else {
            ++report.refused;
        }
    }
    return report;
}

} // namespace ap
