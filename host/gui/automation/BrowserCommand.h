// The host's BROWSER command: a web address opened in the desktop's browser.
#pragma once

#include "host/core/ap/CommandStack.h"

#include <QUrl>
#include <optional>
#include <string>
#include <string_view>

namespace automation {

// BROWSER asks "\nEnter web location (URL): " (the answer ends at its first blank; Enter or
// Escape does nothing) and opens the address in the desktop's browser. Only http and https
// addresses with a host are opened; anything else (a file, a program's scheme, text that is
// no address) is refused with a message, so that a macro cannot make it open more than a web
// page. Without a desktop (the offscreen and minimal platforms, or no GUI application) the
// address is printed instead: "\nWeb location: <address>\n".
//
// Registered in the group "CADHOST" as "_BROWSER" / "BROWSER", transparent, without a document
// lock. The command stack's status (eDuplicateKey when it is registered already).
Acad::ErrorStatus registerBrowserCommand(AcEdCommandStack& commands);

// The address to open for what was typed (blanks around it ignored); none, with the message
// to print in refusal, when BROWSER refuses it.
std::optional<QUrl> browsableUrl(std::u16string_view typed, std::u16string& refusal);

} // namespace automation
