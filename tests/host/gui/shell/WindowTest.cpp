// The main window: its geometry and dock state kept in a settings file from one window to the
// next, and the cursor's world coordinates in the status bar.
#include "ShellFixture.h"
#include "host/gui/DrawingWidget.h"

#include <QDockWidget>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <cstdlib>

namespace gui::test {
namespace {

using WindowTest = ShellTest;

// A second window over the same drawing, as the next session's would be.
class GeometryTest : public ShellTest {
protected:
    // Builds the window on the fixture's own editor context, apart from gui_'s window, for which
    // testOptions turns the remembering off. The settings file is named before the caller shows
    // the window, so a geometry kept there can already hold at the first showing. The caller owns
    // the window and ends its session by closing and destroying it.
    std::unique_ptr<MainWindow> newWindow(const QString& settingsFile) {
        auto made = std::make_unique<MainWindow>(*app_.editor().context());
        made->rememberGeometryIn(settingsFile);
        return made;
    }
};

TEST_F(GeometryTest, TheGeometryAndDockStateSavedOnCloseAreRestoredByTheNextWindow) {
    const QString settingsFile =
        QString::fromStdString((scratchFolder("geometry") / "window.ini").string());
    const QRect placed(60, 40, 700, 520);
    {
        // The inner scope destroys this window before the second one is made, so the two share
        // nothing but the settings file and the drawing.
        std::unique_ptr<MainWindow> first = newWindow(settingsFile);
        first->setGeometry(placed);
        // Left is not where a new window has this dock (that is the bottom, as a later test
        // checks), so finding it on the left again proves a restore.
        first->addDockWidget(Qt::LeftDockWidgetArea, &first->commandLineDock());
        first->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(first.get()));
        // No file while the window is open means that the one found below was written by the
        // close.
        EXPECT_FALSE(QFileInfo::exists(settingsFile));
        first->close();
    }
    ASSERT_TRUE(QFileInfo::exists(settingsFile));
    QSettings written(settingsFile, QSettings::IniFormat);
    // Only the presence of both values is checked here; what they hold is judged by the second
    // window's behaviour.
    EXPECT_FALSE(written.value(QStringLiteral("MainWindow/geometry")).toByteArray().isEmpty());
    EXPECT_FALSE(written.value(QStringLiteral("MainWindow/state")).toByteArray().isEmpty());

    std::unique_ptr<MainWindow> second = newWindow(settingsFile);
    second->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second.get()));
    EXPECT_EQ(second->geometry(), placed);
    EXPECT_EQ(second->dockWidgetArea(&second->commandLineDock()), Qt::LeftDockWidgetArea);
    second->close();
}

TEST_F(GeometryTest, TheFirstWindowTakesMostOfTheScreenAndTheNextOneItsLastSize) {
    const QString settingsFile =
        QString::fromStdString((scratchFolder("first run") / "window.ini").string());
    QRect first;
    {
        std::unique_ptr<MainWindow> window = newWindow(settingsFile);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const QRect available = window->screen()->availableGeometry();
        // The frame includes title bar and borders, which must fit on the screen too.
        first = window->frameGeometry();
        // Integer arithmetic: with 1000 pixels available the window must be at least 750 wide.
        EXPECT_GE(first.width(), available.width() * 3 / 4) << "not most of the screen";
        EXPECT_GE(first.height(), available.height() * 3 / 4) << "not most of the screen";
        EXPECT_TRUE(available.contains(first)) << "beyond the screen";
        // QRect's centre is a whole pixel, so rounding alone can put the two centres one apart.
        EXPECT_LE(std::abs(first.center().x() - available.center().x()), 1) << "not centred";
        EXPECT_LE(std::abs(first.center().y() - available.center().y()), 1) << "not centred";
        // A size unlike the default, so that the next window cannot match it just by choosing its
        // size afresh.
        window->resize(first.width() - 100, first.height() - 50);
        // From here first holds the geometry without the frame, the same measure that is taken of
        // the next window.
        first = window->geometry();
        window->close();
    }
    std::unique_ptr<MainWindow> next = newWindow(settingsFile);
    next->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(next.get()));
    EXPECT_EQ(next->geometry(), first);
    next->close();
}

TEST_F(GeometryTest, AWindowWithoutASettingsFileKeepsNothing) {
    const std::filesystem::path folder = scratchFolder("nothing");
    {
        std::unique_ptr<MainWindow> window = newWindow(QString());
        window->setGeometry(QRect(10, 10, 500, 400));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->close();
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // A settings file that does not exist yet leaves the window as it was made.
    const QString missing = QString::fromStdString((folder / "missing.ini").string());
    // The dock's area can be read without showing the window.
    std::unique_ptr<MainWindow> window = newWindow(missing);
    EXPECT_EQ(window->dockWidgetArea(&window->commandLineDock()), Qt::BottomDockWidgetArea);
}

TEST_F(WindowTest, TheStatusBarShowsTheCursorsWorldCoordinates) {
    showWindow(100, 200, 320, 240);
    // The labels are looked up once, but shown reads their texts anew at each call. It joins all
    // that are not empty, so a second label with text would fail the comparison.
    const QList<QLabel*> labels = window().statusBar()->findChildren<QLabel*>();
    const auto shown = [&] {
        QStringList texts;
        for (const QLabel* label : labels) {
            if (!label->text().isEmpty()) {
                texts << label->text();
            }
        }
        return texts.join(u'|');
    };
    // One unit a pixel, y up: the view's middle is the view's centre.
    const struct {
        QPoint pixel;
        const char* text;
    } cases[] = {
        {{160, 120}, "100.0000, 200.0000, 0.0000"},
        {{2, 3}, "-58.0000, 317.0000, 0.0000"},
        {{250, 200}, "190.0000, 120.0000, 0.0000"},
    };
    for (const auto& c : cases) {
        QTest::mouseMove(&gui_.view(), c.pixel);
        settle();
        EXPECT_EQ(utf8(shown()), c.text) << c.pixel.x() << "," << c.pixel.y();
    }
    // While a prompt waits the coordinates follow the cursor too.
    addAskPoint();
    QString whilePrompting;
    // The step captures locals by reference, which is sound because it plays while type below is
    // still running. The text has to be read before Escape ends the prompt.
    whenPrompted({{QStringLiteral("Where: "), [&] {
                       QTest::mouseMove(&gui_.view(), QPoint(170, 110));
                       whilePrompting = shown();
                       pressKey(Qt::Key_Escape);
                   }}});
    type(QStringLiteral("ASKPOINT"));
    // Pixel (170, 110) is 10 to the right of the middle and 10 above it.
    EXPECT_EQ(utf8(whilePrompting), "110.0000, 210.0000, 0.0000");
}

} // namespace
} // namespace gui::test
