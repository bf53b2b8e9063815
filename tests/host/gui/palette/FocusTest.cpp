// The keyboard focus: leaving a palette set gives it back to the drawing only when the palette
// and the dialog around the focus allow it; the host dialog keeps it; child dialogs.
#include "PaletteFixture.h"
#include "host/core/ed/Editor.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace gui::test {
namespace {

// The drawing window: SetFocus gives the main window's central widget the focus.
class RecordingView : public ed::DrawingView {
public:
    explicit RecordingView(QMainWindow& window) : window_(window) {}
    // The central widget is looked up at each call, so the view finds the line edit that
    // FocusTest::SetUp puts in later, although the view itself is built before it.
    void SetFocus() override {
        ++calls;
        window_.centralWidget()->setFocus(Qt::OtherFocusReason);
    }
    int calls = 0;

private:
    QMainWindow& window_;
};

class KeepingDialog : public CAcUiDialog {
public:
    explicit KeepingDialog(bool keeps) : keeps_(keeps) {}
    bool OnKeepFocus() const override { return keeps_; }
    bool OnInitDialog() override {
        ++initialised;
        visibleAtInit = isVisible();
        return CAcUiDialog::OnInitDialog();
    }
    int initialised = 0;
    // Starts true so that the check for false also fails when OnInitDialog never ran.
    bool visibleAtInit = true;

private:
    bool keeps_;
};

class FocusTest : public PaletteTest {
protected:
    // The base shows the window with a plain central widget first. Setting another one replaces
    // it, and the window owns the line edit from then on, so drawing_ is not deleted here.
    void SetUp() override {
        PaletteTest::SetUp();
        drawing_ = new QLineEdit;
        window_.setCentralWidget(drawing_);
        editor_.setDrawingView(&view_);
    }

    QLineEdit* drawing_ = nullptr;
    RecordingView view_{window_};
    ed::Editor editor_;
    // Declared after editor_, so it is destroyed before the editor it refers to.
    ed::EditorInstallation editorInstallation_{editor_};
};

// The focus comes back only when the palette allows it and the dialog does not keep it, so of the
// four combinations only true/false returns it.
TEST_F(FocusTest, LeavingTheSetReturnsTheFocusOnlyWhenPaletteAndDialogAllowIt) {
    const struct {
        const char* label;
        bool paletteAllows;
        bool dialogKeeps;
        bool returned;
    } cases[] = {
        {"the host dialog keeps the focus", true, true, false},
        {"a dialog that lets go, in a palette that allows it", true, false, true},
        {"the palette says no", false, false, false},
        {"both say no", false, true, false},
    };
    for (const auto& c : cases) {
        CAdUiPaletteSet set;
        CountingPalette* palette = make(set, &frame_);
        palette->frameworkMayTakeFocus = c.paletteAllows;
        // Made without a parent; Create below gives it the palette as its parent.
        auto* dialog = new KeepingDialog(c.dialogKeeps);
        auto* edit = new QLineEdit(dialog);
        new QVBoxLayout(dialog);
        dialog->layout()->addWidget(edit);
        ASSERT_TRUE(dialog->Create(palette));
        set.RestoreControlBar(AFX_IDW_DOCKBAR_LEFT, nullptr);
        frame_.ShowControlBar(&set, true, false);
        settle();
        // The focus has to be inside the dialog before the leave event, or the case would test
        // nothing.
        edit->setFocus(Qt::MouseFocusReason);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), edit) << c.label;

        // view_ is shared by all the cases, so calls from an earlier case or from the set-up must
        // not count.
        view_.calls = 0;
        EXPECT_EQ(frame_.mayTakeFocus(), c.returned) << c.label;
        // Sent directly to the set, so the test does not depend on where the mouse pointer is.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&set, &leave);
        settle();
        EXPECT_EQ(view_.calls, c.returned ? 1 : 0) << c.label;
        EXPECT_EQ(QApplication::focusWidget(), c.returned ? static_cast<QWidget*>(drawing_) : edit)
            << c.label;
    }
}

TEST_F(FocusTest, LeavingTheSetWithTheFocusElsewhereChangesNothing) {
    CAdUiPaletteSet set;
    make(set, &frame_);
    set.RestoreControlBar(AFX_IDW_DOCKBAR_LEFT, nullptr);
    frame_.ShowControlBar(&set, true, false);
    drawing_->setFocus();
    settle();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&set, &leave);
    EXPECT_EQ(view_.calls, 0);
    EXPECT_TRUE(frame_.mayTakeFocus());
    // An explicit return still reaches the view. The zero above therefore comes from the leave
    // handling and not from a view that cannot be reached.
    frame_.returnFocusToDrawing();
    EXPECT_EQ(view_.calls, 1);
}

TEST_F(FocusTest, ADialogBecomesAChildOfItsParentAndIsSetUpOnce) {
    QWidget parent;
    // Declared after parent so that it is destroyed first and leaves the parent's children. The
    // other way round, the parent would delete an object on the stack.
    KeepingDialog dialog(true);
    EXPECT_TRUE(dialog.isWindow());
    // A refused Create must not use up the dialog: the next call with a parent still works, and
    // the count of one below covers all three calls.
    EXPECT_FALSE(dialog.Create(nullptr));
    ASSERT_TRUE(dialog.Create(&parent));
    EXPECT_FALSE(dialog.Create(&parent));
    EXPECT_EQ(dialog.initialised, 1);
    EXPECT_FALSE(dialog.visibleAtInit) << "set up before it is shown";
    EXPECT_TRUE(dialog.initDialogResult());
    EXPECT_FALSE(dialog.isWindow());
    EXPECT_EQ(dialog.parentWidget(), &parent);
    // isHidden tells only whether the dialog itself was hidden. isVisible would be false here,
    // because the parent is never shown.
    EXPECT_FALSE(dialog.isHidden());
}

} // namespace
} // namespace gui::test
