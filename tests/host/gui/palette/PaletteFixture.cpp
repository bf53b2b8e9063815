// The main window of the palette tests.
#include "PaletteFixture.h"

#include <QApplication>
#include <QTest>

namespace gui::test {

void PaletteTest::SetUp() {
    window_.setCentralWidget(new QWidget);
    window_.resize(780, 700);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
}

// Uses EXPECT where a test would use ASSERT, because ASSERT returns without a value and cannot
// stand in a function that returns one.
CountingPalette* PaletteTest::make(CAdUiPaletteSet& set, gui::MainFrame* owner) {
    EXPECT_TRUE(set.Create(u"Vexalon", WS_DLGFRAME, QRect(0, 0, 295, 425), owner, 0x1E));
    auto* palette = new CountingPalette;
    EXPECT_TRUE(palette->Create(WS_CHILD | WS_VISIBLE, u"数据", &set, 1));
    EXPECT_EQ(set.AddPalette(palette), 0);
    set.EnableDocking(CBRS_ALIGN_ANY);
    return palette;
}

// The second pass delivers what handling the first one may have left queued.
void PaletteTest::settle() {
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace gui::test
