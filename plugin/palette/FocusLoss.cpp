// An event filter per control that turns its focus-out events into the handler's calls.
#include "plugin/palette/FocusLoss.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace {

// The watchers' object name, by which they are found again (they have no meta-object of their
// own to be found by type).
constexpr char kWatcherName[] = "focusLossWatcher";

class FocusLossWatcher : public QObject {
public:
    FocusLossWatcher(QWidget& widget, std::function<void()> handler)
        : QObject(&widget), handler_(std::move(handler)) {
        setObjectName(QString::fromLatin1(kWatcherName));
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut && !running_) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                running_ = true;
                handler_();
                running_ = false;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
    bool running_ = false;
};

} // namespace

void OnFocusLost(QWidget& widget, std::function<void()> handler) {
    new FocusLossWatcher(widget, std::move(handler));
}

void StopFocusLossWatching(QWidget& root) {
    for (QObject* watcher : root.findChildren<QObject*>(QString::fromLatin1(kWatcherName))) {
        delete watcher;
    }
}
