// What stands for the administrator's rights that the program asks for when it starts: the
// right to change the machine-wide hive (HKEY_LOCAL_MACHINE), which the registrations live in.
#pragma once

#include <optional>
#include <string>

namespace installer {

// Nothing when the machine-wide hive can be read and changed by this process; else the message
// (Chinese, with the registry's reason) with which the program refuses to start. Asked before
// anything is written.
std::optional<std::u16string> administratorRefusal();

} // namespace installer
