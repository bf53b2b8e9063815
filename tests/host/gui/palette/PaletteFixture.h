// A shown main window with its frame installed, and palette sets and palettes as the plug-in
// derives them, for the palette tests.
#pragma once

#include "host/gui/palette/CAcUiDialog.h"
#include "host/gui/palette/CAdUiPalette.h"
#include "host/gui/palette/CAdUiPaletteSet.h"
#include "host/gui/palette/MainFrame.h"

#include <gtest/gtest.h>

#include <QMainWindow>

namespace gui::test {

// The bounds the plug-in's palette set gives.
class BoundedSet : public CAdUiPaletteSet {
public:
    QSize GetMinimumSize() const override { return {300, 400}; }
    QSize GetMaximumSize() const override { return {600, 800}; }
};

// Counts its creation and activations; may refuse its creation or the framework's focus.
class CountingPalette : public CAdUiPalette {
public:
    explicit CountingPalette(int createResult = 0) : createResult_(createResult) {}
    void OnSetActive() override { ++activations; }
    bool CanFrameworkTakeFocus() const override { return frameworkMayTakeFocus; }

    int created = 0;
    int activations = 0;
    bool frameworkMayTakeFocus = true;

protected:
    int OnCreate() override {
        ++created;
        return createResult_;
    }

private:
    int createResult_;
};

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Creates set as the plug-in does ("Vexalon", 0, 0 to 295 x 425, style 0x1E) with one
    // palette "数据", docking enabled on every side; the set is not placed or shown yet.
    CountingPalette* make(CAdUiPaletteSet& set, gui::MainFrame* owner);
    // Lets Qt lay out and deliver what is pending.
    static void settle();

    QMainWindow window_;
    gui::MainFrame frame_{window_};
    gui::MainFrameInstallation installation_{frame_};
};

} // namespace gui::test
