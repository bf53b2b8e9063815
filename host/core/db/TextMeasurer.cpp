// The estimate without fonts, and the installed measurer.
#include "host/core/db/TextMeasurer.h"

#include <atomic>

namespace db {
namespace {

// Text is measured through one atomic pointer to a borrowed measurer, and by the fontless estimate
// while that pointer is null. A scope guard replaces the pointer and puts the earlier one back, so
// nested guards must end in the reverse order of their start.
const EstimatedTextMeasurer kEstimate;
std::atomic<const TextMeasurer*> installed{nullptr};

} // namespace

double EstimatedTextMeasurer::capHeight(const TextFace& /*face*/) const {
    return 1.0;
}

double EstimatedTextMeasurer::descent(const TextFace& /*face*/) const {
    return 0.0;
}

double EstimatedTextMeasurer::advance(const TextFace& /*face*/, std::u16string_view text) const {
    return static_cast<double>(text.size());
}

ge::Box2d EstimatedTextMeasurer::inkBox(const TextFace& face, std::u16string_view text) const {
    // Blanks alone, or no characters at all, give the default box; "ab" gives one 2 wide and 1
    // high.
    if (text.find_first_not_of(u" \t\u00A0") == std::u16string_view::npos) {
        return {};
    }
    return {{0.0, 0.0}, {advance(face, text), capHeight(face)}};
}

const TextMeasurer& textMeasurer() {
    const TextMeasurer* measurer = installed.load();
    return measurer != nullptr ? *measurer : kEstimate;
}

void installTextMeasurer(const TextMeasurer* measurer) {
    installed.store(measurer);
}

InstalledTextMeasurer::InstalledTextMeasurer(const TextMeasurer& measurer)
    : previous_(installed.load()) {
    installTextMeasurer(&measurer);
}

InstalledTextMeasurer::~InstalledTextMeasurer() {
    installTextMeasurer(previous_);
}

} // namespace db
