// Names copied out of a chunk's window, once per distinct name.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace dxf {

// The names staged entities refer to (layers, linetypes, text styles, blocks) outlive the
// window they were read from: each distinct one is copied here once. A drawing names a few
// layers a million times, so the build also resolves each distinct name once.
class NamePool {
public:
    // The pool's copy of name; the view stays valid for the pool's life.
    std::string_view intern(std::string_view name) {
        if (name.empty()) {
            return {};
        }
        if (const auto it = index_.find(name); it != index_.end()) {
            return *it;
        }
        // A deque never moves its elements, so the strings' bytes stay where they are.
        return *index_.insert(names_.emplace_back(name)).first;
    }

private:
    std::deque<std::string> names_;
    std::unordered_set<std::string_view> index_;
};

} // namespace dxf
