// The palette tests' host: the GUI host over a new drawing with its window shown, a registry and
// a roamable root folder of the test's own, the plug-in's store and document reactor attached as
// the module attaches them, recorded user dialogs, and the -UI lines a user's actions are
// written in.
#pragma once

#include "host/core/ap/Application.h"
#include "host/core/ed/CommandLine.h"
#include "host/core/ed/ProgrammedSource.h"
#include "host/gui/GuiHost.h"
#include "platform/dialogs/RecordingDialogs.h"
#include "plugin/frame/DocReactor.h"
#include "plugin/palette/PaletteCommand.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace palettetest {

std::string utf8(std::u16string_view text);
std::string utf8(const QString& text);

class PaletteTest : public ::testing::Test {
protected:
    PaletteTest();
    // Deletes the palette set while the main window stands, as the module's unload does.
    ~PaletteTest() override;
    void SetUp() override;
    void TearDown() override;

    // One -UI line, as a script gives it; false (the reason printed) when it could not be done.
    bool ui(std::u16string_view line);
    // The command's work: the palette set made (first run) or shown.
    void vexa();
    // The shown control of the palette with the id, of kind Control (null when there is none).
    template <class Control>
    Control* control(int id);
    QString text(int id);
    // Lets Qt lay out and deliver what is pending.
    static void settle();
    // Four section points from 12.4 to 97.3 m and two layers in the current document.
    static void fillPoints();

    CMyPaletteChildDlg& hostDialog() { return g_pPalette->hostDialog(); }
    AcApDocManager& documents() { return app_.documents(); }
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path placementFile() const;

    std::filesystem::path folder_;
    ap::Application app_{ap::HostIdentity{}};
    ed::CapturedCommandLine printed_;
    gui::GuiHost gui_;
    CDocReactor reactor_;
    platform::dialogs::RecordingDialogs dialogs_;
    platform::dialogs::InstalledUserDialogs installedDialogs_{dialogs_};
};

template <class Control>
Control* PaletteTest::control(int id) {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (gui::controlId(*widget) == id && widget->isVisible()) {
            return dynamic_cast<Control*>(widget);
        }
    }
    return nullptr;
}

} // namespace palettetest
