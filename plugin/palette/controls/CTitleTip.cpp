// The title tip: placement over the cell, the hiding rules while it is shown, and input passed on
// where the platform delivers it to the tip at all.
#include "plugin/palette/controls/CTitleTip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

CTitleTip::CTitleTip(QAbstractItemView& list)
    : QWidget(&list, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                         Qt::WindowDoesNotAcceptFocus),
      list_(list) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true); // moves over the tip, where they reach it, are passed on too
    list.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == nullptr) {
            hide();
        }
    });
}

void CTitleTip::ShowTip(const QRect& cell, const QString& text, int offset) {
    if (QApplication::focusWidget() == nullptr) {
        return;
    }
    const int width = QFontMetrics(list_.font()).horizontalAdvance(text);
    if (width <= cell.width() - 2 * offset - 2) {
        return;
    }
    const QPoint topLeft = list_.viewport()->mapToGlobal(cell.topLeft());
    textRect_ = QRect(topLeft, cell.size());
    text_ = text;
    setFont(list_.font());
    setGeometry(topLeft.x() - kMargin + offset, topLeft.y(), width + 2 * kMargin + 2,
                cell.height());
    // While shown the tip watches the whole application, as a tool tip does: a key pressed or a
    // mouse moved anywhere may end it.
    hovered_ = true;
    qApp->installEventFilter(this);
    show();
    update();
}

bool CTitleTip::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        passOn(static_cast<const QMouseEvent&>(*event));
        return true;
    case QEvent::ContextMenu: {
        const auto& menu = static_cast<const QContextMenuEvent&>(*event);
        QWidget& target = widgetUnder(menu.globalPos());
        QContextMenuEvent copy(menu.reason(), target.mapFromGlobal(menu.globalPos()),
                               menu.globalPos(), menu.modifiers());
        QCoreApplication::sendEvent(&target, &copy);
        return true;
    }
    case QEvent::Wheel: {
        hide();
        const auto& wheel = static_cast<const QWheelEvent&>(*event);
        QWidget& target = widgetUnder(wheel.globalPosition().toPoint());
        QWheelEvent copy(target.mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(),
                         wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(), wheel.modifiers(),
                         wheel.phase(), wheel.inverted());
        QCoreApplication::sendEvent(&target, &copy);
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

// The tip always lies over its list, so what lies under it is a widget of the list's window:
// the widget under the point gets the event in its own coordinates. The widget a button went
// down on keeps the mouse until the buttons are up, as the window system's grab would keep it.
void CTitleTip::passOn(const QMouseEvent& event) {
    QWidget* target = pressed_;
    if (target == nullptr) {
        target = &widgetUnder(event.globalPosition().toPoint());
    }
    const bool press =
        event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
    if (press) {
        giveClickFocus(*target);
    }
    pressed_ = event.buttons() != Qt::NoButton ? target : nullptr;
    const QPointF global = event.globalPosition();
    QMouseEvent copy(event.type(), target->mapFromGlobal(global), global, event.button(),
                     event.buttons(), event.modifiers(), event.pointingDevice());
    QCoreApplication::sendEvent(target, &copy);
}

QWidget& CTitleTip::widgetUnder(QPoint global) const {
    QWidget* window = list_.window();
    QWidget* widget = window->childAt(window->mapFromGlobal(global));
    return widget != nullptr ? *widget : *window;
}

// An event sent on is not the window system's own, so Qt gives no focus for it: the widget
// takes it as a click would give it.
void CTitleTip::giveClickFocus(QWidget& target) {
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

bool CTitleTip::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::Wheel:
        hide();
        break;
    case QEvent::MouseMove: {
        const QPoint global = static_cast<const QMouseEvent*>(event)->globalPosition().toPoint();
        if (!textRect_.contains(global)) {
            hide();
        }
        break;
    }
    case QEvent::Enter:
        if (watched == list_.viewport() || watched == this) {
            hovered_ = true;
        }
        break;
    case QEvent::Leave:
        // A platform that delivers the mouse to the tip makes the list leave for the tip: the
        // tip ends only when, once the window system has moved the mouse, neither holds it.
        if (watched == list_.viewport() || watched == this) {
            hovered_ = false;
            QTimer::singleShot(0, this, [this] {
                if (!hovered_) {
                    hide();
                }
            });
        }
        break;
    case QEvent::Hide:
        if (watched == &list_) {
            hide();
        }
        break;
    default:
        break;
    }
    return false; // the event goes on to its receiver
}

void CTitleTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // Inside the one-pixel border, the text starts at the margin and is centred vertically
    // as the list centres it in the cell underneath.
    const QRect client = rect().adjusted(1 + kMargin, 1, -1, -1);
    painter.setFont(font());
    painter.drawText(client, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

void CTitleTip::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}
