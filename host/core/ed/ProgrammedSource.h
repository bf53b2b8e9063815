// ed::ProgrammedSource: answers given by a test in advance, with a record of what was asked.
#pragma once

#include "host/core/ed/Input.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ed {

// Answers the queued events in order, then Cancelled. Every request is recorded (a copy of its
// prompt, kind and base point), and an optional hook sees each request before it is answered
// (to move a drag through intermediate points, for instance).
class ProgrammedSource : public InputSource {
public:
    struct Asked {
        RequestKind kind;
        std::u16string prompt;
        std::optional<AcGePoint3d> basePoint;
        std::vector<std::u16string> keywords;
        bool acceptsEnter;
    };
    using Hook = std::function<void(const InputRequest& request)>;

    ProgrammedSource() = default;
    ProgrammedSource(std::initializer_list<InputEvent> events) : events_(events) {}

    void push(InputEvent event) { events_.push_back(std::move(event)); }
    // A picked point with its z.
    void pushPoint(const AcGePoint3d& point) { push(PointPicked{point, true}); }
    void pushText(std::u16string text) { push(TextTyped{std::move(text)}); }
    void setHook(Hook hook) { hook_ = std::move(hook); }

    const std::vector<Asked>& asked() const { return asked_; }
    std::size_t pending() const { return events_.size(); }

    InputEvent next(const InputRequest& request) override;

private:
    std::deque<InputEvent> events_;
    std::vector<Asked> asked_;
    Hook hook_;
};

} // namespace ed
