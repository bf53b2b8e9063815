// The palette set: made as the plug-in makes it, placed, saved to the placement file and
// restored, kept on the screens and within its bounds, shown and hidden, its opacity, and its
// window destroyed before the main window.
#include "PaletteFixture.h"
#include "platform/xml/XmlDom.h"
#include "tests/support/Scratch.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <filesystem>
#include <memory>

namespace gui::test {
namespace {

using platform::xml::XmlDocument;
using platform::xml::XmlElement;
using platform::xml::XmlStatus;

// Gives a rectangle as position and size for failure messages: QRect(5000, 5000, 350, 450) becomes
// "(5000,5000 350x450)".
std::string text(const QRect& r) {
    return QString("(%1,%2 %3x%4)")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

// A document whose root is "PS", as the plug-in's placement file has it.
XmlDocument placementDocument() {
    XmlDocument document = XmlDocument::create();
    document.appendChild(document.createElement(u"PS"));
    return document;
}

TEST_F(PaletteTest, APaletteSetIsMadePlacedAndShownAsThePlugInDoesIt) {
    BoundedSet set;
    ASSERT_TRUE(set.Create(u"Vexalon", WS_DLGFRAME, QRect(0, 0, 295, 425), &frame_, 0x1E));
    // The second Create differs in title, rectangle and style, so the checks that follow also show
    // that a refused call leaves the first values alone.
    EXPECT_FALSE(set.Create(u"Again", 0, QRect(), &frame_, 0));
    EXPECT_EQ(set.windowTitle(), QString("Vexalon"));
    EXPECT_EQ(set.GetPaletteSetStyle(), 0x1Eu);
    EXPECT_TRUE(set.isHidden());
    EXPECT_TRUE(set.IsFloating());

    auto* palette = new CountingPalette;
    ASSERT_TRUE(palette->Create(WS_CHILD | WS_VISIBLE, u"数据", &set, 1));
    EXPECT_EQ(palette->created, 1);
    EXPECT_EQ(palette->GetPaletteSet(), &set);
    // Creating a palette does not activate it. Adding it does here, because the first palette of a
    // set becomes the active one.
    EXPECT_EQ(palette->activations, 0);
    EXPECT_EQ(set.AddPalette(palette), 0);
    EXPECT_EQ(palette->activations, 1);
    // Indexes start at 0, so -1 marks a refusal; a palette already in the set does not get a
    // second tab.
    EXPECT_EQ(set.AddPalette(palette), -1);
    EXPECT_EQ(set.GetActivePalette(), palette);

    set.EnableDocking(CBRS_ALIGN_ANY);
    EXPECT_TRUE(set.RestoreControlBar(AFX_IDW_DOCKBAR_LEFT, nullptr));
    EXPECT_EQ(window_.dockWidgetArea(&set), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(set.IsFloating());
    EXPECT_TRUE(set.isHidden()) << "placing does not show";
    // Reaches the frame through the global function, as a plug-in would, and so relies on the
    // fixture's installation_ as well.
    acedGetAcadFrame()->ShowControlBar(&set, true, false);
    settle();
    EXPECT_TRUE(set.isVisible());
    EXPECT_TRUE(palette->isVisible());
    const auto* tabs = set.findChild<QTabWidget*>();
    // Stops the test here, since the next line dereferences the pointer.
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), QString("数据"));
}

TEST_F(PaletteTest, PalettesJoinOnlyTheSetTheyWereMadeFor) {
    CAdUiPaletteSet set;
    CAdUiPaletteSet other;
    CountingPalette* first = make(set, &frame_);
    make(other, &frame_);

    auto* second = new CountingPalette;
    ASSERT_TRUE(second->Create(0, u"二", &set, 0));
    // The set already holds the palette from make, so this one gets index 1. It joins without
    // being activated, because the first palette stays the active one until SetActivePalette is
    // called.
    EXPECT_EQ(set.AddPalette(second), 1);
    EXPECT_EQ(second->activations, 0);
    EXPECT_TRUE(set.SetActivePalette(second));
    EXPECT_EQ(second->activations, 1);
    EXPECT_EQ(set.GetActivePalette(), second);
    // Still the one activation from being added: losing the active place does not call
    // OnSetActive.
    EXPECT_EQ(first->activations, 1);

    auto* foreign = new CountingPalette;
    ASSERT_TRUE(foreign->Create(0, u"外", &other, 0));
    EXPECT_EQ(set.AddPalette(foreign), -1);
    EXPECT_FALSE(set.SetActivePalette(foreign));
    // The refusal by the wrong set leaves the palette usable. Its own set takes it at index 1,
    // after the one from make.
    EXPECT_EQ(other.AddPalette(foreign), 1);

    // Never created, so it belongs to no set and cannot be added.
    CountingPalette unmade;
    EXPECT_EQ(set.AddPalette(&unmade), -1);
    EXPECT_EQ(set.AddPalette(nullptr), -1);
    // OnCreate answers -1, which makes Create fail after the hook has run: created is 1, yet no
    // window remains and the palette cannot be added.
    CountingPalette refusing(-1);
    EXPECT_FALSE(refusing.Create(0, u"拒", &set, 0));
    EXPECT_EQ(refusing.created, 1);
    EXPECT_FALSE(refusing.hasWindow());
    EXPECT_EQ(set.AddPalette(&refusing), -1);
    // A set whose own Create was never called cannot be the parent of a palette.
    CAdUiPaletteSet windowless;
    EXPECT_FALSE(CountingPalette().Create(0, u"无", &windowless, 0));
    // Only the two accepted palettes count; none of the refused ones left a trace. Index 2 is one
    // past the end and gives null.
    EXPECT_EQ(set.GetPaletteCount(), 2);
    EXPECT_EQ(set.GetPalette(2), nullptr);
}

TEST_F(PaletteTest, ThePlacementRoundTripsThroughThePlacementFile) {
    const std::u16string file = (testsupport::scratchFolder() / "PMPosition.xml").u16string();

    // A dockedSize of 0 marks the floating cases, and an empty rectangle is passed on as null. The
    // docked sizes lie within BoundedSet's bounds (350 and 420 between 300 and 600 wide, 450
    // between 400 and 800 high), so clamping does not change them.
    const struct {
        const char* label;
        Adesk::UInt32 dockBar;
        QRect floating;
        int dockedSize;
        bool visible;
        int opacity;
    } cases[] = {
        {"docked left", AFX_IDW_DOCKBAR_LEFT, QRect(), 350, true, 100},
        {"docked right, hidden", AFX_IDW_DOCKBAR_RIGHT, QRect(), 420, false, 100},
        {"docked at the bottom", AFX_IDW_DOCKBAR_BOTTOM, QRect(), 450, true, 60},
        {"floating", AFX_IDW_DOCKBAR_FLOAT, QRect(100, 120, 350, 450), 0, true, 40},
        {"floating, hidden", AFX_IDW_DOCKBAR_FLOAT, QRect(40, 30, 500, 600), 0, false, 100},
    };
    for (const auto& c : cases) {
        QRect savedGeometry;
        {
            // The inner scope destroys this set before the next one is made, so the restored set
            // can take its placement only from the file.
            BoundedSet set;
            make(set, &frame_);
            set.RestoreControlBar(c.dockBar, c.floating.isEmpty() ? nullptr : &c.floating);
            // Shown even in the hidden cases, so that the dock is laid out when its size is set.
            // The case's own visibility is applied afterwards.
            frame_.ShowControlBar(&set, true, false);
            settle();
            if (c.dockedSize > 0) {
                // A bottom dock is sized by its height and a left or right one by its width, hence
                // the orientation.
                window_.resizeDocks({&set}, {c.dockedSize},
                                    c.dockBar == AFX_IDW_DOCKBAR_BOTTOM ? Qt::Vertical
                                                                        : Qt::Horizontal);
                settle();
            }
            frame_.ShowControlBar(&set, c.visible, false);
            set.SetOpacity(c.opacity);
            settle();
            // Taken from the live window and not from the case, so the comparison below covers
            // what the set really had when it was saved.
            savedGeometry = set.geometry();
            XmlDocument document = placementDocument();
            XmlElement ps = document.documentElement();
            ASSERT_TRUE(set.Save(ps)) << c.label;
            ASSERT_EQ(document.save(file), XmlStatus::ok) << c.label;
        }

        BoundedSet restored;
        make(restored, &frame_);
        XmlDocument document = XmlDocument::create();
        ASSERT_EQ(document.load(file), XmlStatus::ok) << c.label;
        ASSERT_TRUE(restored.Load(document.documentElement())) << c.label;
        // The flag comes from the state Load left and not from c.visible; otherwise this call
        // would cover up a visibility that was loaded wrongly.
        frame_.ShowControlBar(&restored, !restored.isHidden(), false);
        settle();
        EXPECT_EQ(restored.isHidden(), !c.visible) << c.label;
        EXPECT_EQ(restored.GetOpacity(), c.opacity) << c.label;
        if (c.dockBar == AFX_IDW_DOCKBAR_FLOAT) {
            EXPECT_TRUE(restored.IsFloating()) << c.label;
            // A floating set must come back with the same position and size, even when it was
            // saved hidden.
            EXPECT_EQ(restored.geometry(), savedGeometry)
                << c.label << ": " << text(restored.geometry()) << " saved " << text(savedGeometry);
        } else {
            const Qt::DockWidgetArea area =
                c.dockBar == AFX_IDW_DOCKBAR_LEFT    ? Qt::LeftDockWidgetArea
                : c.dockBar == AFX_IDW_DOCKBAR_RIGHT ? Qt::RightDockWidgetArea
                                                     : Qt::BottomDockWidgetArea;
            EXPECT_EQ(window_.dockWidgetArea(&restored), area) << c.label;
            EXPECT_FALSE(restored.IsFloating()) << c.label;
            // The docked size is compared only for a shown set, as a hidden dock takes no part in
            // the layout.
            if (c.visible) {
                const int size =
                    area == Qt::BottomDockWidgetArea ? restored.height() : restored.width();
                EXPECT_EQ(size, c.dockedSize) << c.label;
            }
        }
    }
}

TEST_F(PaletteTest, AFloatingPlacementOffEveryScreenComesBackOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The first two lie wholly outside an ordinary screen. The third starts 100 pixels left of the
    // last column, so 101 of its 350 columns are on the screen and it still has to move in
    // completely.
    const QRect offScreen[] = {QRect(5000, 5000, 350, 450), QRect(-4000, 10, 350, 450),
                               QRect(screen.right() - 100, 10, 350, 450)};
    for (const QRect& rect : offScreen) {
        BoundedSet set;
        make(set, &frame_);
        XmlDocument document = placementDocument();
        XmlElement ps = document.documentElement();
        // The attributes are written by hand, which gives Load a position that no set on this
        // screen has to take first.
        ps.setAttribute(u"Dock", u"Float");
        ps.setAttribute(u"FloatX", QString::number(rect.x()).toStdU16String());
        ps.setAttribute(u"FloatY", QString::number(rect.y()).toStdU16String());
        ps.setAttribute(u"FloatWidth", u"350");
        ps.setAttribute(u"FloatHeight", u"450");
        ASSERT_TRUE(set.Load(ps));
        frame_.ShowControlBar(&set, true, false);
        settle();
        EXPECT_TRUE(set.IsFloating());
        EXPECT_TRUE(screen.contains(set.geometry()))
            << text(rect) << " came to " << text(set.geometry());
        // The set is moved and not shrunk: 350 x 450 already lies within the bounds of BoundedSet.
        EXPECT_EQ(set.size(), QSize(350, 450)) << text(rect);
    }
}

TEST_F(PaletteTest, TheSetStaysWithinItsBounds) {
    BoundedSet set;
    make(set, &frame_);
    set.RestoreControlBar(AFX_IDW_DOCKBAR_FLOAT, nullptr);
    frame_.ShowControlBar(&set, true, false);
    settle();
    // Only the width changes: the height of 425 from Create already lies between 400 and 800.
    EXPECT_EQ(set.size(), QSize(300, 425)) << "the width of 295 is below the minimum";
    set.resize(1000, 1000);
    EXPECT_EQ(set.size(), QSize(600, 800));
    set.resize(100, 100);
    EXPECT_EQ(set.size(), QSize(300, 400));

    // Docked on the left the width is bounded, the height is the dock area's.
    window_.resize(1000, 1000);
    set.RestoreControlBar(AFX_IDW_DOCKBAR_LEFT, nullptr);
    settle();
    // 900 is above the maximum width, so the dock stops at 600; the 50 further down stops at the
    // minimum of 300.
    window_.resizeDocks({&set}, {900}, Qt::Horizontal);
    settle();
    EXPECT_EQ(set.width(), 600);
    // The height goes past the maximum of 800 because the dock area in the 1000 high window sets
    // it.
    EXPECT_GT(set.height(), 800);
    window_.resizeDocks({&set}, {50}, Qt::Horizontal);
    settle();
    EXPECT_EQ(set.width(), 300);

    // At the top the roles are exchanged: the height is held to at least 400, while the width
    // follows the window beyond the maximum of 600.
    set.RestoreControlBar(AFX_IDW_DOCKBAR_TOP, nullptr);
    settle();
    window_.resizeDocks({&set}, {50}, Qt::Vertical);
    settle();
    EXPECT_EQ(set.height(), 400);
    EXPECT_GT(set.width(), 600);
}

TEST_F(PaletteTest, OpacityAppliesWhileTheSetFloats) {
    CAdUiPaletteSet set;
    make(set, &frame_);
    EXPECT_EQ(set.GetOpacity(), 100);
    set.RestoreControlBar(AFX_IDW_DOCKBAR_FLOAT, nullptr);
    frame_.ShowControlBar(&set, true, false);
    EXPECT_TRUE(set.SetOpacity(50));
    EXPECT_EQ(set.GetOpacity(), 50);
    // Qt keeps the window opacity in steps of 1/255, so 0.5 can come back as 127/255, about 0.498.
    // The tolerance is one such step.
    EXPECT_NEAR(set.windowOpacity(), 0.5, 1.0 / 255);
    // Values outside 0 to 100 are refused and not clamped; the 50 set before stays.
    EXPECT_FALSE(set.SetOpacity(101));
    EXPECT_FALSE(set.SetOpacity(-1));
    EXPECT_EQ(set.GetOpacity(), 50);

    set.RestoreControlBar(AFX_IDW_DOCKBAR_LEFT, nullptr);
    // A docked set accepts and remembers the value. It reaches the window when the set floats
    // again, which the check for 0.3 below shows.
    EXPECT_TRUE(set.SetOpacity(30));
    EXPECT_EQ(set.GetOpacity(), 30);
    set.RestoreControlBar(AFX_IDW_DOCKBAR_FLOAT, nullptr);
    EXPECT_NEAR(set.windowOpacity(), 0.3, 1.0 / 255);
    EXPECT_TRUE(set.SetOpacity(100));
    EXPECT_NEAR(set.windowOpacity(), 1.0, 1.0 / 255);
}

TEST_F(PaletteTest, ShowControlBarHidesAndShowsTheSetWhereItStands) {
    CAdUiPaletteSet set;
    make(set, &frame_);
    for (const Adesk::UInt32 bar : {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_FLOAT}) {
        set.RestoreControlBar(bar, nullptr);
        frame_.ShowControlBar(&set, true, false);
        settle();
        EXPECT_TRUE(set.isVisible()) << bar;
        frame_.ShowControlBar(&set, false, true);
        settle();
        EXPECT_FALSE(set.isVisible()) << bar;
        // Hiding does not move the set: a docked one stays docked and a floating one stays
        // floating.
        EXPECT_EQ(set.IsFloating(), bar == AFX_IDW_DOCKBAR_FLOAT) << bar;
        // The close button hides it too; showing it again brings it back.
        frame_.ShowControlBar(&set, true, false);
        set.close();
        settle();
        EXPECT_FALSE(set.isVisible()) << bar;
        frame_.ShowControlBar(&set, true, false);
        settle();
        EXPECT_TRUE(set.isVisible()) << bar;
    }
    // A null bar has to be tolerated; the test passes if the call returns.
    frame_.ShowControlBar(nullptr, true, false);
}

TEST_F(PaletteTest, PlacingFallsBackToFloatingWhereDockingIsNotPossible) {
    CAdUiPaletteSet set;
    make(set, &frame_);
    // Narrows the docking that make enabled on every side. The left side is then not allowed, and
    // RestoreControlBar still succeeds by letting the set float.
    set.EnableDocking(CBRS_ALIGN_RIGHT);
    EXPECT_TRUE(set.RestoreControlBar(AFX_IDW_DOCKBAR_LEFT, nullptr));
    EXPECT_TRUE(set.IsFloating());
    EXPECT_TRUE(set.RestoreControlBar(AFX_IDW_DOCKBAR_RIGHT, nullptr));
    EXPECT_EQ(window_.dockWidgetArea(&set), Qt::RightDockWidgetArea);
    // An unknown bar is not the same as a forbidden side: the call fails, and the set stays docked
    // on the right instead of floating.
    EXPECT_FALSE(set.RestoreControlBar(0x1234, nullptr));
    EXPECT_EQ(window_.dockWidgetArea(&set), Qt::RightDockWidgetArea);

    // A set without a frame floats whatever it is told.
    CAdUiPaletteSet alone;
    make(alone, nullptr);
    EXPECT_TRUE(alone.RestoreControlBar(AFX_IDW_DOCKBAR_LEFT, nullptr));
    EXPECT_TRUE(alone.IsFloating());
    XmlDocument document = placementDocument();
    XmlElement ps = document.documentElement();
    // Saves the set docked on the right and loads that into the one without a frame. Load
    // succeeds, but with nowhere to dock the set floats.
    ASSERT_TRUE(set.Save(ps));
    EXPECT_EQ(ps.getAttribute(u"Dock"), u"Right");
    ASSERT_TRUE(alone.Load(ps));
    EXPECT_TRUE(alone.IsFloating());

    // Never created: placing, saving and loading all need the window and fail without it.
    CAdUiPaletteSet windowless;
    EXPECT_FALSE(windowless.RestoreControlBar(AFX_IDW_DOCKBAR_LEFT, nullptr));
    EXPECT_FALSE(windowless.Save(ps));
    EXPECT_FALSE(windowless.Load(ps));
    // An element without attributes has no Dock and is refused, and the set keeps the place it
    // had.
    XmlElement empty = document.createElement(u"PS");
    EXPECT_FALSE(set.Load(empty));
    EXPECT_EQ(window_.dockWidgetArea(&set), Qt::RightDockWidgetArea);
}

// Saves its placement when its window is destroyed, as the plug-in's set does.
class SavingSet : public BoundedSet {
public:
    explicit SavingSet(XmlElement target) : target_(std::move(target)) {}
    // DestroyWindow has to be called here and not be left to a base class. Once this destructor
    // has ended, a virtual call no longer reaches this OnDestroy, and the placement would not be
    // saved.
    ~SavingSet() override { DestroyWindow(); }
    int destroyed = 0;

protected:
    void OnDestroy() override {
        ++destroyed;
        // Saves before the base class handles the destruction, while the set still has its
        // placement. Save fails on a set without a window.
        Save(target_);
        BoundedSet::OnDestroy();
    }

private:
    XmlElement target_;
};

TEST_F(PaletteTest, TheWindowIsDestroyedBeforeTheMainWindowAndTheSetOutlivesIt) {
    XmlDocument document = placementDocument();
    // A window and frame of its own, so that the test can destroy them one at a time while the
    // fixture's stay in place.
    auto window = std::make_unique<QMainWindow>();
    auto frame = std::make_unique<MainFrame>(*window);
    window->show();
    auto* set = new SavingSet(document.documentElement());
    // Becomes null when the set is deleted, by whomever, so it can be asked safely even after the
    // main window is gone.
    const QPointer<QDockWidget> alive(set);
    make(*set, frame.get());
    set->RestoreControlBar(AFX_IDW_DOCKBAR_RIGHT, nullptr);
    frame->ShowControlBar(set, true, false);

    // Destroying the frame destroys the set's window: OnDestroy runs once and saves, and the set
    // object remains.
    frame.reset();
    EXPECT_EQ(set->destroyed, 1);
    EXPECT_EQ(document.documentElement().getAttribute(u"Dock"), u"Right");
    EXPECT_FALSE(set->hasWindow());
    // Without a parent the set is no longer among the children that QMainWindow deletes in its
    // destructor.
    EXPECT_EQ(set->parent(), nullptr);
    window.reset();
    // An assertion and not an expectation: if the window had deleted the set, going on would
    // delete it twice.
    ASSERT_FALSE(alive.isNull()) << "the main window deleted a set it does not own";
    delete set;
    EXPECT_TRUE(alive.isNull());

    // Deleted while it stands in the main window, the set saves and leaves it.
    XmlDocument second = placementDocument();
    auto* docked = new SavingSet(second.documentElement());
    make(*docked, &frame_);
    docked->RestoreControlBar(AFX_IDW_DOCKBAR_LEFT, nullptr);
    // No frame teardown comes first here; the set's own destructor has to save the placement and
    // take the set out of the window.
    delete docked;
    EXPECT_EQ(second.documentElement().getAttribute(u"Dock"), u"Left");
    EXPECT_TRUE(window_.findChildren<QDockWidget*>().isEmpty());
}

} // namespace
} // namespace gui::test
