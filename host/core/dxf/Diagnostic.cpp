// Bounded warning lists and the small message builders.
#include "host/core/dxf/Diagnostic.h"

#include <algorithm>

namespace dxf {

void Warnings::add(std::size_t line, std::u16string message) {
    if (kept_.size() < kMaxWarnings) {
        kept_.push_back({line, std::move(message)});
    } else {
        ++dropped_;
    }
}

// Goes through add, so the cap also holds for the joined list: 150 kept here plus 100 there keeps
// 50 more and counts 50 as dropped.
void Warnings::append(Warnings&& other) {
    for (Diagnostic& d : other.kept_) {
        add(d.line, std::move(d.message));
    }
    dropped_ += other.dropped_;
    other.kept_.clear();
    other.dropped_ = 0;
}

void Warnings::rollBack(const Mark& mark) {
    // The min keeps resize from padding the list with blank entries when the mark is larger than
    // the list.
    kept_.resize(std::min(kept_.size(), mark.kept));
    dropped_ = std::min(dropped_, mark.dropped);
}

void Warnings::shiftLines(std::size_t delta) {
    for (Diagnostic& d : kept_) {
        if (d.line > 0) {
            d.line += delta;
        }
    }
}

std::vector<Diagnostic> Warnings::take() {
    std::vector<Diagnostic> out = std::move(kept_);
    if (dropped_ > 0) {
        // Added past the cap, so the result can hold 201 entries.
        out.push_back({0, number(dropped_) + u" more warnings not shown"});
    }
    kept_.clear();
    dropped_ = 0;
    return out;
}

std::u16string ascii(std::string_view text) {
    // Widens each char without decoding, so only ASCII comes out right.
    return std::u16string(text.begin(), text.end());
}

std::u16string number(std::size_t value) {
    return ascii(std::to_string(value));
}

} // namespace dxf
