// The cell editor: its keys, its widening while the user types, and the end of the edit.
#include "plugin/palette/controls/CListCellEdit.h"

#include "plugin/palette/controls/CListCtrlEx.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace {

// The keys that belong to the editor alone.
bool isEditorKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return true;
    default:
        return (event.modifiers() & Qt::ControlModifier) != 0;
    }
}

} // namespace

CListCellEdit::CListCellEdit(CListCtrlEx& list, int row, int column, const QString& startText,
                             const QRect& geometry, Qt::Alignment alignment)
    : QLineEdit(list.viewport()), list_(list), row_(row), column_(column) {
    setObjectName(QStringLiteral("ctl%1").arg(kControlId));
    setFont(list.font());
    setAlignment(alignment | Qt::AlignVCenter);
    setGeometry(geometry);
    setText(startText);
    show();
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

bool CListCellEdit::event(QEvent* event) {
    // Accepting the override keeps the key from the shortcuts around: it comes as a key press.
    if (event->type() == QEvent::ShortcutOverride && isEditorKey(static_cast<QKeyEvent&>(*event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CListCellEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        bCancelled = true;
        list_.setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        list_.setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    default:
        break;
    }
    if (!event->text().isEmpty()) {
        widenForText();
    }
    QLineEdit::keyPressEvent(event);
    if (isEditorKey(*event)) {
        event->accept(); // never passed on to the dialog
    }
}

// The text so far (before the character being typed) in the list's font, with 5 pixels to
// spare, must fit inside the frame; the editor grows to the right for it, within the list.
void CListCellEdit::widenForText() {
    const int needed = QFontMetrics(list_.font()).horizontalAdvance(text()) + 5;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int inside = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).width();
    if (inside >= needed) {
        return;
    }
    const int widest = list_.viewport()->width() - x();
    resize(std::max(width(), std::min(width() + needed - inside, widest)), height());
}

void CListCellEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) {
        end();
    }
}

void CListCellEdit::Cancel() {
    bCancelled = true;
    if (hasFocus()) {
        list_.setFocus(Qt::OtherFocusReason); // as Esc: the focus goes back to the list
    }
    end();
}

void CListCellEdit::end() {
    if (ended_) {
        return;
    }
    ended_ = true;
    std::optional<QString> text;
    if (!bCancelled) {
        text = this->text();
    }
    emit editEnded(row_, column_, text);
    hide();
    deleteLater();
}
