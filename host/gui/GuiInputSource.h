// gui::GuiInputSource: the editor's answers from the drawing view and the command line, each
// waited for in a nested event loop.
#pragma once

#include "host/core/ed/Input.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace gui {

class DrawingWidget;

// next() shows the request (the view draws its rubber band, drag or pick box) and runs a
// nested QEventLoop until an answer comes, so that the palettes, the menus and the command
// line stay usable and the call returns as the CAD program's prompts do. A request may come
// while another waits (a transparent command, a palette button during a prompt): the answers
// go to the innermost, and the outer shows again when it is done.
//
// Each answer is echoed on the command line (typed text, a line end for a click or Enter,
// "*Cancel*" for Escape). After shutDown every waiting request is answered Cancelled and so is
// every later one at once, so that nothing waits when the window is gone; the same happens
// when the event loops are told to quit from elsewhere (the application quits).
class GuiInputSource : public ed::InputSource {
public:
    using Echo = std::function<void(std::u16string_view text)>;

    // Borrows the view, which must outlive the source.
    GuiInputSource(DrawingWidget& view, Echo echo);

    // Called when a request began or ended (the command line shows the prompt that waits).
    void setWaitingChanged(std::function<void()> changed) { waitingChanged_ = std::move(changed); }

    ed::InputEvent next(const ed::InputRequest& request) override;

    bool isWaiting() const { return !waiting_.empty(); }
    // The innermost waiting request; null when none waits.
    const ed::InputRequest* waitingRequest() const;
    // Whether Space ends what is typed now: always, except while a string (a text request
    // without keywords) is asked for.
    bool spaceEndsInput() const;

    // Gives the innermost waiting request its answer. False when nothing waits, or for a point
    // while text is asked for (a click at a text prompt does nothing).
    bool answer(const ed::InputEvent& event);
    // Cancels every waiting request (the innermost first); they return as their loops end.
    void cancelAll();
    void shutDown();
    bool isShutDown() const { return shutDown_; }

private:
    struct Waiting;
    void showInnermost();

    DrawingWidget& view_;
    Echo echo_;
    std::function<void()> waitingChanged_;
    std::vector<Waiting*> waiting_;
    bool shutDown_ = false;
};

} // namespace gui
