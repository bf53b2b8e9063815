// Prompts waited for in nested event loops, answered by clicks, typing and Escape.
#include "host/gui/GuiInputSource.h"

#include "host/gui/DrawingWidget.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <variant>

namespace gui {

// One prompt in progress. It lives on the stack of the next() call that waits, and waiting_ holds
// only a pointer to it, so it must be popped before that call returns.
struct GuiInputSource::Waiting {
    const ed::InputRequest* request = nullptr;
    std::optional<ed::InputEvent> answer;
    QEventLoop loop;
};

GuiInputSource::GuiInputSource(DrawingWidget& view, Echo echo)
    : view_(view), echo_(std::move(echo)) {}

const ed::InputRequest* GuiInputSource::waitingRequest() const {
    return waiting_.empty() ? nullptr : waiting_.back()->request;
}

// With no prompt waiting this is true, so Space also ends a command name.
bool GuiInputSource::spaceEndsInput() const {
    const ed::InputRequest* request = waitingRequest();
    return request == nullptr || !request->acceptsBlanks;
}

ed::InputEvent GuiInputSource::next(const ed::InputRequest& request) {
    if (shutDown_ || QCoreApplication::closingDown()) {
        return ed::Cancelled{};
    }
    Waiting waiting;
    waiting.request = &request;
    waiting_.push_back(&waiting);
    // Whatever ran before the prompt may have written to the drawing.
    view_.invalidateDrawing();
    // Called again after the pop, when it brings back the outer request's overlay, or clears the
    // view when none is left.
    showInnermost();
    // A prompt begun during this loop runs its own next() inside it, so inner calls return first
    // and pop_back removes this call's own entry.
    waiting.loop.exec();
    waiting_.pop_back();
    showInnermost();
    if (!waiting.answer) {
        // The loop was ended from outside (the application quits): nothing may wait now.
        shutDown_ = true;
        cancelAll();
        return ed::Cancelled{};
    }
    return *waiting.answer;
}

// Text requests get no overlay, just as when nothing waits. The change callback runs in either
// case.
void GuiInputSource::showInnermost() {
    const ed::InputRequest* request = waitingRequest();
    if (request == nullptr || request->kind == ed::RequestKind::text) {
        view_.setPrompt(std::nullopt);
    } else {
        PromptOverlay overlay;
        overlay.kind = request->kind;
        if (request->basePoint != nullptr) {
            overlay.basePoint = *request->basePoint;
        }
        overlay.box = request->box;
        overlay.drag = request->drag;
        view_.setPrompt(overlay);
    }
    if (waitingChanged_) {
        waitingChanged_();
    }
}

bool GuiInputSource::answer(const ed::InputEvent& event) {
    // quit() only asks the loop to end, so another event can arrive before next() returns. A
    // request already answered refuses it, and the first answer stands.
    if (waiting_.empty() || waiting_.back()->answer) {
        return false;
    }
    Waiting& innermost = *waiting_.back();
    if (std::holds_alternative<ed::PointPicked>(event) &&
        innermost.request->kind == ed::RequestKind::text) {
        return false;
    }
    if (const auto* typed = std::get_if<ed::TextTyped>(&event)) {
        echo_(typed->text + u"\n");
    } else if (std::holds_alternative<ed::Cancelled>(event)) {
        echo_(u"*Cancel*\n");
    } else {
        echo_(u"\n");
    }
    innermost.answer = event;
    innermost.loop.quit();
    return true;
}

void GuiInputSource::cancelAll() {
    // Requests that already have an answer keep it, and their loops are already ending.
    for (auto it = waiting_.rbegin(); it != waiting_.rend(); ++it) {
        if (!(*it)->answer) {
            (*it)->answer = ed::Cancelled{};
            (*it)->loop.quit();
        }
    }
}

void GuiInputSource::shutDown() {
    shutDown_ = true;
    cancelAll();
}

} // namespace gui
