// The start-up check of the rights on HKEY_LOCAL_MACHINE.
#include "installer/AdministratorRights.h"

#include "platform/registry/Registry.h"

namespace installer {

namespace reg = platform::registry;

// Probes the machine-wide hive for changing first and for reading second, and turns the first
// failure into a user message ending with the registry's reason. The order matters: when both
// would fail, the user gets the advice about administrator rights.
std::optional<std::u16string> administratorRefusal() {
    const reg::HiveCheck rights = reg::checkHiveWritable(reg::Hive::LocalMachine);
    if (rights.status != reg::Status::Success) {
        return u"Vandel 需要管理员权限：当前用户无权更改注册表 HKEY_LOCAL_MACHINE，"
               u"无法安装或卸载插件。\n请以管理员（root）身份重新运行 Vandel。\n\n" +
               rights.message;
    }
    const reg::HiveCheck readable = reg::checkHive(reg::Hive::LocalMachine);
    if (readable.status != reg::Status::Success) {
        return u"无法读取注册表 HKEY_LOCAL_MACHINE，无法安装或卸载插件。\n\n" + readable.message;
    }
    return std::nullopt;
}

} // namespace installer
