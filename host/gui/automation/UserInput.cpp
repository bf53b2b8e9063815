// Synthetic mouse and key events. The events are not spontaneous, so Qt does not move the focus
// for them: giveClickFocus does what it would.
#include "host/gui/automation/UserInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace automation {
namespace {

void sendMouse(QWidget& target, QEvent::Type type, QPoint position, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(position), QPointF(target.mapToGlobal(position)),
                      Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

// The key that types the character: Qt numbers the keys of printable ASCII by the character
// (letters by the capital); any other character types through Key_unknown and its text.
Qt::Key keyOf(char32_t c) {
    if (c >= U'a' && c <= U'z') {
        return static_cast<Qt::Key>(Qt::Key_A + (c - U'a'));
    }
    if (c >= 0x20 && c < 0x7F) {
        return static_cast<Qt::Key>(c);
    }
    return Qt::Key_unknown;
}

} // namespace

void giveClickFocus(QWidget& target) {
    for (QWidget* widget = &target; widget != nullptr; widget = widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            widget->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (widget->isWindow()) {
            return;
        }
    }
}

void click(QWidget& target, QPoint position) {
    giveClickFocus(target);
    sendMouse(target, QEvent::MouseButtonPress, position, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, position, Qt::NoButton);
}

void doubleClick(QWidget& target, QPoint position) {
    click(target, position);
    sendMouse(target, QEvent::MouseButtonDblClick, position, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, position, Qt::NoButton);
}

bool takeFocus(QWidget& target) {
    QWidget* window = target.window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        settle();
    }
    target.setFocus(Qt::OtherFocusReason);
    return target.hasFocus();
}

void pressKey(QWidget& target, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&target, &release);
}

void typeText(QWidget& target, const QString& text) {
    for (char32_t c : text.toUcs4()) {
        pressKey(target, keyOf(c), Qt::NoModifier, QString::fromUcs4(&c, 1));
    }
}

void settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

} // namespace automation
