// The command line's history, prompt and input, with its keys.
#include "host/gui/CommandLine.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace gui {
namespace {

const QString kCommandPrompt = QStringLiteral("Command:");

} // namespace

CommandLine::CommandLine(QWidget* parent)
    : QWidget(parent), history_(new QPlainTextEdit(this)), prompt_(new QLabel(this)),
      input_(new QLineEdit(this)) {
    history_->setReadOnly(true);
    history_->setMaximumBlockCount(kHistoryLines);
    history_->setFocusPolicy(Qt::ClickFocus);
    history_->setLineWrapMode(QPlainTextEdit::NoWrap);
    input_->setFrame(false);
    // The filter lets eventFilter() see each key press before the line edit does.
    input_->installEventFilter(this);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(prompt_);
    line->addWidget(input_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(history_, 1);
    layout->addLayout(line);
    setFocusProxy(input_);
    refreshPrompt();
}

// Splits the text at newlines: finished lines go to the history, and the rest waits in pending_
// and serves as the prompt. Writing "a\nb" appends "a" and keeps "b"; a following "c\n" appends
// "bc".
void CommandLine::write(std::u16string_view text) {
    const QString added = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    qsizetype start = 0;
    for (qsizetype end = added.indexOf(u'\n'); end >= 0; end = added.indexOf(u'\n', start)) {
        pending_ += added.mid(start, end - start);
        history_->appendPlainText(pending_);
        pending_.clear();
        start = end + 1;
    }
    pending_ += added.mid(start);
    history_->verticalScrollBar()->setValue(history_->verticalScrollBar()->maximum());
    refreshPrompt();
}

QString CommandLine::history() const {
    return history_->toPlainText();
}

QString CommandLine::prompt() const {
    return prompt_->text();
}

void CommandLine::refreshPrompt() {
    // A blank remainder shows the standard prompt, but pending_ keeps its spaces for the line that
    // follows.
    const QString shown = pending_.trimmed().isEmpty() ? kCommandPrompt : pending_;
    prompt_->setText(shown);
}

// Returning true consumes the key; returning false lets the line edit handle it as usual.
bool CommandLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched != input_ || event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enter();
        return true;
    case Qt::Key_Space:
        // Without a spaceEnds_ callback a space acts like Enter. When the callback returns false,
        // the space is typed into the input.
        if (!spaceEnds_ || spaceEnds_()) {
            enter();
            return true;
        }
        return false;
    case Qt::Key_Escape:
        input_->clear();
        recallAt_ = entries_.size();
        if (cancelled_) {
            cancelled_();
        }
        return true;
    case Qt::Key_Up:
        recall(-1);
        return true;
    case Qt::Key_Down:
        recall(+1);
        return true;
    default:
        return false;
    }
}

void CommandLine::enter() {
    const QString text = input_->text();
    input_->clear();
    // An empty line or a repeat of the last entry is not stored, yet it is still passed to
    // entered_.
    if (!text.isEmpty() && (entries_.empty() || entries_.back() != text)) {
        entries_.push_back(text);
    }
    recallAt_ = entries_.size();
    // The callback runs last, when the input is cleared and the recall position reset, so it finds
    // the widget in a settled state.
    if (entered_) {
        entered_(text);
    }
}

// recallAt_ runs from 0 to entries_.size(), where the size means the blank line after the newest
// entry. With two entries, Up shows entry 1, then entry 0, and stays there; Down from entry 1
// reaches 2 and empties the input.
void CommandLine::recall(int step) {
    if (entries_.empty()) {
        return;
    }
    if (step < 0) {
        if (recallAt_ > 0) {
            --recallAt_;
        }
    } else if (recallAt_ < entries_.size()) {
        ++recallAt_;
    }
    input_->setText(recallAt_ < entries_.size() ? entries_[recallAt_] : QString());
}

} // namespace gui
