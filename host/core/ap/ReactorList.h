// ReactorList: the borrowed reactors of a notifier, called in a fixed order and safe against
// additions and removals made while they are being called.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ap {

// Reactors are called in the order they were added. A reactor added during a notification
// hears the next one, not the one in progress; a reactor removed during a notification is not
// called again, not even by the notification in progress. Notifications may nest (a reactor
// may cause another notification). Null reactors are ignored; adding one twice keeps one.
template <class Reactor>
class ReactorList {
public:
    void add(Reactor* reactor) {
        if (reactor != nullptr && !contains(reactor)) {
            reactors_.push_back(reactor);
        }
    }

    void remove(Reactor* reactor) {
        const auto it = std::find(reactors_.begin(), reactors_.end(), reactor);
        if (reactor == nullptr || it == reactors_.end()) {
            return;
        }
        // While notifying, the slots must keep their places: the entry is blanked instead.
        if (depth_ > 0) {
            *it = nullptr;
        } else {
            reactors_.erase(it);
        }
    }

    bool contains(const Reactor* reactor) const {
        return reactor != nullptr &&
               std::find(reactors_.begin(), reactors_.end(), reactor) != reactors_.end();
    }

    std::size_t size() const {
        return static_cast<std::size_t>(std::count_if(reactors_.begin(), reactors_.end(),
                                                      [](auto* r) { return r != nullptr; }));
    }

    // Calls event(reactor) for each reactor, as described above.
    template <class Event>
    void notify(Event&& event) {
        ++depth_;
        const std::size_t count = reactors_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (Reactor* reactor = reactors_[i]) {
                event(reactor);
            }
        }
        if (--depth_ == 0) {
            std::erase(reactors_, nullptr);
        }
    }

private:
    std::vector<Reactor*> reactors_;
    int depth_ = 0;
};

} // namespace ap
