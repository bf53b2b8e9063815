// vandel: the installer. It checks its rights on the machine-wide hive, then shows its dialog
// modally and ends when the dialog closes. It takes no arguments of its own (Qt's, such as
// -platform, are Qt's).
#include "installer/AdministratorRights.h"
#include "installer/CVandelDlg.h"
#include "installer/QtMessageBoxes.h"
#include "installer/VandelResources.h"
#include "platform/dialogs/UserDialogs.h"
#include "platform/product/HomePage.h"
#include "platform/threads/PoolThreads.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

constexpr int kRefused = 1;
constexpr int kNoDisplay = 2;

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

bool platformChosen(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0) {
            return true;
        }
    }
    return isSet("QT_QPA_PLATFORM");
}

// On a platform without a screen nobody could answer a message box: the platform's unattended
// boxes print to the standard error stream instead.
bool hasScreen() {
    const QString name = QGuiApplication::platformName();
    return name != u"offscreen" && name != u"minimal";
}

} // namespace

int main(int argc, char** argv) {
    if (!platformChosen(argc, argv) && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "vandel: there is no display to open the window on (DISPLAY and "
                             "WAYLAND_DISPLAY are not set)\n");
        return kNoDisplay;
    }
    const platform::threads::PoolThreadsEnd poolThreadsEnd; // after the application goes
    QApplication qt(argc, argv);
    installer::QtMessageBoxes boxes;
    std::optional<platform::dialogs::InstalledUserDialogs> installed;
    if (hasScreen()) {
        installed.emplace(boxes);
    }
    if (const auto refusal = installer::administratorRefusal()) {
        platform::dialogs::messageBox(*refusal, installer::kMessageCaption,
                                      platform::dialogs::MessageIcon::Error);
        return kRefused;
    }
    installer::VandelSettings settings;
    settings.programFile = QCoreApplication::applicationFilePath().toStdU16String();
    settings.productPage = platform::product::homePagePage(u"kzp.html");
    installer::CVandelDlg dialog(std::move(settings));
    dialog.exec();
    return 0;
}
