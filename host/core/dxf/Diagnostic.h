// What a DXF read or write reports: the error that stopped it and the warnings it collected.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dxf {

// A message about one place of a file. line is 1-based; 0 when the message is about the file
// as a whole (it cannot be opened, it is empty).
struct Diagnostic {
    std::size_t line = 0;
    std::u16string message;

    bool operator==(const Diagnostic&) const = default;
};

// The warnings of one read, in the order they arose. Bounded: after kMaxWarnings the rest are
// only counted, so that a hostile file cannot fill memory with messages.
class Warnings {
public:
    static constexpr std::size_t kMaxWarnings = 200;

    void add(std::size_t line, std::u16string message);
    // The warnings kept, followed by one that counts those dropped (if any).
    std::vector<Diagnostic> take();
    void append(Warnings&& other);
    bool empty() const { return kept_.empty(); }

    // What has been added so far, to take back the warnings of a record that is read again.
    struct Mark {
        std::size_t kept = 0;
        std::size_t dropped = 0;
    };
    Mark mark() const { return {kept_.size(), dropped_}; }
    void rollBack(const Mark& mark);
    // Adds delta to every line (not to 0, the file as a whole): warnings of a part of a file
    // counted from its own first line.
    void shiftLines(std::size_t delta);

private:
    std::vector<Diagnostic> kept_;
    std::size_t dropped_ = 0;
};

// Builds messages from ASCII literals, numbers and decoded names.
std::u16string ascii(std::string_view text);
std::u16string number(std::size_t value);

} // namespace dxf
