// The command line's output: where prompts and acutPrintf's text go.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace ed {

// Receives every text the editor shows on the command line, in order, as given (line breaks
// are part of the text: "\n命令:..." begins a new line).
class CommandLineSink {
public:
    virtual ~CommandLineSink() = default;
    virtual void write(std::u16string_view text) = 0;
};

// Headless runs: the text as UTF-8 on a C stream (standard output by default), flushed after
// each write so that prompts show before the program waits.
class StreamCommandLine : public CommandLineSink {
public:
    explicit StreamCommandLine(std::FILE* stream = stdout) : stream_(stream) {}
    void write(std::u16string_view text) override;

private:
    std::FILE* stream_;
};

// Tests: everything written, in one string.
class CapturedCommandLine : public CommandLineSink {
public:
    void write(std::u16string_view text) override { text_ += text; }
    const std::u16string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    std::u16string text_;
};

} // namespace ed
