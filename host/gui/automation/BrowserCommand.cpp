// BROWSER: the address checked, then handed to the desktop or printed.
#include "host/gui/automation/BrowserCommand.h"

#include "host/core/ap/Text.h"
#include "host/core/ed/Aced.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace automation {
namespace {

using ap::concat;
using ap::quoted;

// Asks for a web address, checks it, and opens it in the desktop's browser or prints it where
// there is no desktop. The command passes the typed text to browsableUrl, which gives either a URL
// or the message that refuses it, and only a URL it accepted goes on. Messages go to the current
// editor and are dropped when there is none.
bool hasDesktop() {
    if (qGuiApp == nullptr) {
        return false;
    }
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void print(std::u16string_view text) {
    if (ed::Editor* editor = ed::Editor::current()) {
        editor->print(text);
    }
}

void browserCommand() {
    std::u16string typed;
    if (acedGetString(0, u"\nEnter web location (URL): ", typed) != RTNORM || typed.empty()) {
        return;
    }
    std::u16string refusal;
    const std::optional<QUrl> url = browsableUrl(typed, refusal);
    if (!url) {
        print(refusal);
        return;
    }
    const std::u16string address = url->toString().toStdU16String();
    if (!hasDesktop()) {
        print(concat({u"\nWeb location: ", address, u"\n"}));
    } else if (!QDesktopServices::openUrl(*url)) {
        print(concat({u"\nBROWSER: the desktop could not open ", quoted(address), u".\n"}));
    }
}

} // namespace

Acad::ErrorStatus registerBrowserCommand(AcEdCommandStack& commands) {
    AcEdCommand* command = nullptr;
    const Acad::ErrorStatus status = commands.addCommand(
        u"CADHOST", u"_BROWSER", u"BROWSER", ACRX_CMD_TRANSPARENT | ACRX_CMD_NOINTERNALLOCK,
        &browserCommand, nullptr, -1, nullptr, &command);
    // command is null until the stack fills it in, so it is used only after eOk.
    if (status == Acad::eOk) {
        command->setHelpLine(u"Opens an http or https address in the desktop's browser");
    }
    return status;
}

std::optional<QUrl> browsableUrl(std::u16string_view typed, std::u16string& refusal) {
    const QString text =
        QString::fromUtf16(typed.data(), static_cast<qsizetype>(typed.size())).trimmed();
    // Strict mode rejects malformed text where Qt's default mode would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || scheme.isEmpty()) {
        refusal =
            concat({u"\nBROWSER: ", quoted(text.toStdU16String()), u" is not a web address.\n"});
        return std::nullopt;
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        refusal = concat({u"\nBROWSER opens http and https addresses only, not ",
                          quoted(text.toStdU16String()), u".\n"});
        return std::nullopt;
    }
    // "http:page" passes both checks above, having a scheme and a path but no host.
    if (url.host().isEmpty()) {
        refusal = concat({u"\nBROWSER: ", quoted(text.toStdU16String()), u" names no host.\n"});
        return std::nullopt;
    }
    return url;
}

} // namespace automation
