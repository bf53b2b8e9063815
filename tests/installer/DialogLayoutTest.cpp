// The dialogs as their templates give them: the place of every control from its dialog units
// and the measured base units of the dialog font, the texts, the about box reached from the
// context menus, and pictures of both dialogs with the local page.
#include "VandelFixture.h"
#include "installer/CAboutDlg.h"
#include "installer/CHtmlCtrl.h"
#include "installer/DialogBuilder.h"
#include "installer/VandelResources.h"
#include "tests/support/Scratch.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace installer::test {
namespace {

namespace dlu = platform::dialogs;

// The dialog's child that shows `text` (a label, frame or button); null when there is none.
QWidget* withText(const QWidget& dialog, std::u16string_view text) {
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* label = qobject_cast<QLabel*>(child); label && label->text() == qs(text)) {
            return label;
        }
        if (auto* box = qobject_cast<QGroupBox*>(child); box && box->title() == qs(text)) {
            return box;
        }
        if (auto* button = qobject_cast<QPushButton*>(child);
            button && button->text() == qs(text)) {
            return button;
        }
    }
    return nullptr;
}

// The widget that stands for a template's control.
QWidget* controlOf(const QWidget& dialog, const ControlTemplate& control) {
    return control.id == IDC_STATIC ? withText(dialog, control.text)
                                    : findControl(dialog, control.id);
}

// Checks every control's place and that its text is not cut off.
void checkFollowsTemplate(const QDialog& dialog, const DialogTemplate& resource) {
    const dlu::DialogBaseUnits units = baseUnits(dialog.font());
    EXPECT_GT(units.cx, 0);
    EXPECT_EQ(dialog.windowTitle(), qs(resource.caption));
    EXPECT_EQ(dialog.size(), QSize(dlu::horizontalPixels(resource.cx, units),
                                   dlu::verticalPixels(resource.cy, units)));
    for (const ControlTemplate& control : resource.controls) {
        const QWidget* widget = controlOf(dialog, control);
        ASSERT_NE(widget, nullptr) << control.id << " " << utf8(control.text);
        const QRect expected = pixelRect(control, units);
        const QRect actual = widget->geometry();
        EXPECT_EQ(actual.topLeft(), expected.topLeft()) << utf8(control.text);
        EXPECT_TRUE(QRect(QPoint(), dialog.size()).contains(actual)) << utf8(control.text);
        if (control.kind == ControlKind::Icon) {
            EXPECT_EQ(actual.size(), QSize(32, 32));
        } else if (control.kind == ControlKind::ComboBox) {
            EXPECT_EQ(actual.width(), expected.width());
            EXPECT_LE(actual.height(), expected.height());
        } else {
            EXPECT_EQ(actual.size(), expected.size()) << utf8(control.text);
        }
        if (control.kind == ControlKind::Static || control.kind == ControlKind::PushButton) {
            // A button's frame takes a few pixels on each side of its text.
            const int frame = control.kind == ControlKind::PushButton ? 8 : 0;
            EXPECT_LE(QFontMetrics(widget->font()).horizontalAdvance(qs(control.text)) + frame,
                      actual.width())
                << "cut off: " << utf8(control.text);
            EXPECT_LE(QFontMetrics(widget->font()).height(), actual.height()) << utf8(control.text);
        }
    }
}

// Runs `check` on the window of type W that the next action opens modally (a popup menu, a
// dialog), once it is shown; the test fails when none opens.
template <class W>
void whenOpened(std::function<void(W&)> check) {
    QTimer::singleShot(0, [check = std::move(check)] {
        W* opened = nullptr;
        const bool found = waitUntil([&opened] {
            QWidget* active = QApplication::activePopupWidget();
            opened = dynamic_cast<W*>(active ? active : QApplication::activeModalWidget());
            return opened != nullptr;
        });
        ASSERT_TRUE(found);
        check(*opened);
    });
}

using DialogLayoutTest = VandelTest;

TEST_F(DialogLayoutTest, TheMainDialogFollowsItsTemplate) {
    installAcad(version(u"2011"));
    const auto dialog = makeDialog(u"/opt/kzp/vandel");
    dialog->show();
    checkFollowsTemplate(*dialog, vandelDialog());
    EXPECT_FALSE(withText(*dialog, u"切剖面图软件安装")->isEnabled());
    EXPECT_TRUE(versions(*dialog).isEditable());
    EXPECT_TRUE(versions(*dialog).isEnabled()) << "not inside the disabled frame";
    EXPECT_EQ(dynamic_cast<CHtmlCtrl*>(findControl(*dialog, IDC_PAGE))->geometry(),
              pixelRect(vandelDialog().controls.front(), baseUnits(dialog->font())));
    EXPECT_FALSE(dialog->windowIcon().isNull());
    // The stand-in for 宋体, a serif face with the Chinese characters.
    EXPECT_EQ(QFontInfo(dialog->font()).family(), QStringLiteral("AR PL UMing CN"));
    EXPECT_EQ(QFontInfo(dialog->font()).pointSize(), 9);
}

TEST_F(DialogLayoutTest, TheAboutBoxOpensFromTheDialogsAndThePagesContextMenus) {
    const auto dialog = makeDialog(u"/opt/kzp/vandel");
    dialog->show();
    CHtmlCtrl& page = *static_cast<CHtmlCtrl*>(findControl(*dialog, IDC_PAGE));
    ASSERT_TRUE(waitUntil([&] { return page.shown() != CHtmlCtrl::Shown::Nothing; }));
    struct Place {
        const char* name;
        QWidget* target;
    };
    for (const Place& place : {Place{"dialog", dialog.get()}, Place{"web area", page.viewport()}}) {
        bool checked = false;
        whenOpened<QMenu>([&](QMenu& menu) {
            QAction* about = menu.actions().back();
            EXPECT_EQ(about->text(), QStringLiteral("关于 Vandel(&A)...")) << place.name;
            whenOpened<CAboutDlg>([&](CAboutDlg& box) {
                checkFollowsTemplate(box, aboutDialog());
                QTest::mouseClick(qobject_cast<QPushButton*>(findControl(box, IDOK)),
                                  Qt::LeftButton);
                checked = true;
            });
            menu.close();
            about->trigger();
        });
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, place.target->mapToGlobal(at));
        QApplication::sendEvent(place.target, &event);
        EXPECT_TRUE(checked) << place.name;
    }
}

TEST_F(DialogLayoutTest, PicturesOfTheDialogWithTheLocalPageAndOfTheAboutBox) {
    installAcad(version(u"2008"));
    installAcad(version(u"2011"));
    const auto dialog = makeDialog(u"/opt/kzp/vandel");
    dialog->show();
    CHtmlCtrl& page = *static_cast<CHtmlCtrl*>(findControl(*dialog, IDC_PAGE));
    ASSERT_TRUE(waitUntil([&] { return page.shown() == CHtmlCtrl::Shown::LocalPage; }));
    const QImage picture = dialog->grab().toImage();
    EXPECT_EQ(picture.size(), dialog->size() * picture.devicePixelRatio());
    // Text on the page: pixels of more than one colour inside the web area.
    const QRect area = page.geometry().adjusted(4, 4, -4, -4);
    const QRgb background = picture.pixel(area.topLeft());
    int differing = 0;
    for (int y = area.top(); y < area.bottom(); ++y) {
        for (int x = area.left(); x < area.right(); ++x) {
            differing += picture.pixel(x, y) != background ? 1 : 0;
        }
    }
    EXPECT_GT(differing, 500);
    const std::filesystem::path folder = testsupport::scratchFolder("pictures");
    EXPECT_TRUE(picture.save(QString::fromStdString((folder / "vandel.png").string())));
    CAboutDlg about(dialog.get());
    about.show();
    EXPECT_TRUE(about.grab().save(QString::fromStdString((folder / "vandel-about.png").string())));
}

} // namespace
} // namespace installer::test
