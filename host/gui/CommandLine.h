// gui::CommandLine: the command line widget: the history of everything printed, the prompt
// that waits, and the line the user types into.
#pragma once

#include "host/core/ed/CommandLine.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace gui {

// Everything the editor prints goes to the history; the text after the last line break is the
// prompt, shown before the input line ("Command:" while nothing waits and nothing is pending).
// Enter ends what was typed (entered, with the text; an empty line is Enter), and so does
// Space where the rule says it does (not inside a string answer); Escape cancels (cancelled)
// and empties the line; Up and Down walk back and forth through what was entered
// before.
class CommandLine : public QWidget, public ed::CommandLineSink {
public:
    static constexpr int kHistoryLines = 2000;

    explicit CommandLine(QWidget* parent = nullptr);

    void write(std::u16string_view text) override;

    // Whether Space ends the input now; by default always.
    void setSpaceEndsInput(std::function<bool()> rule) { spaceEnds_ = std::move(rule); }
    // What was entered (an empty text for Enter alone), and Escape.
    void setEntered(std::function<void(const QString& text)> entered) {
        entered_ = std::move(entered);
    }
    void setCancelled(std::function<void()> cancelled) { cancelled_ = std::move(cancelled); }

    QLineEdit& input() const { return *input_; }
    // The history's lines, the pending prompt not included.
    QString history() const;
    QString prompt() const;
    // Whether text was written after the last line break (a prompt, or a message that left
    // its line open).
    bool lineIsOpen() const { return !pending_.isEmpty(); }
    // Refreshes the prompt shown (after a prompt began or ended).
    void refreshPrompt();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter();
    void recall(int step);

    QPlainTextEdit* history_;
    QLabel* prompt_;
    QLineEdit* input_;
    QString pending_;
    std::function<bool()> spaceEnds_;
    std::function<void(const QString&)> entered_;
    std::function<void()> cancelled_;
    std::vector<QString> entries_;
    std::size_t recallAt_ = 0; // entries_.size() while not recalling
};

} // namespace gui
