// ed::ProgrammedSource: the queue of answers and the record of requests.
#include "host/core/ed/ProgrammedSource.h"

namespace ed {

// The record holds its own copies of the prompt, keywords and base point, so it outlives the
// caller's request; a null base point becomes nullopt.
InputEvent ProgrammedSource::next(const InputRequest& request) {
    asked_.push_back(
        Asked{request.kind, std::u16string(request.prompt),
              request.basePoint != nullptr ? std::optional<AcGePoint3d>(*request.basePoint)
                                           : std::nullopt,
              std::vector<std::u16string>(request.keywords.begin(), request.keywords.end()),
              request.acceptsEnter});
    // Runs before the queue is checked, so an event the hook pushes can answer this same request.
    if (hook_) {
        hook_(request);
    }
    if (events_.empty()) {
        return Cancelled{};
    }
    InputEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
}

} // namespace ed
