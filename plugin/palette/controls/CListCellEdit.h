// CListCellEdit: the in-place editor that CListCtrlEx opens over one cell; it ends when it loses
// the keyboard focus and then deletes itself.
#pragma once

#include <QLineEdit>
#include <QString>
#include <optional>

class CListCtrlEx;

// Made by CListCtrlEx::OpenCellEditor as a child of the list's viewport, with the control
// identifier 1001 (object name "ctl1001"), by which scripts type into it. On creation it takes
// the list's font, its start text and the keyboard focus and selects the whole text.
//
// Enter, Esc, Delete and every key with Ctrl go to the editor alone: the dialog around it never
// sees them as its default button, its cancel or an accelerator. Enter gives the focus back to
// the list; Esc marks the edit cancelled and does the same. Losing the focus for any reason
// (Enter, Esc, a click elsewhere, another window) ends the edit: editEnded is emitted once, with
// the editor's text or none when cancelled, and the editor deletes itself. The editor's own
// context menu does not end it.
class CListCellEdit : public QLineEdit {
    Q_OBJECT
public:
    // The control identifier of the editor.
    static constexpr int kControlId = 1001;

    // An editor for (row, column) of list at geometry (viewport coordinates), with the text
    // aligned as given; shown at once.
    CListCellEdit(CListCtrlEx& list, int row, int column, const QString& startText,
                  const QRect& geometry, Qt::Alignment alignment);

    int row() const { return row_; }
    int column() const { return column_; }
    // Whether the user pressed Esc.
    bool cancelled() const { return bCancelled; }
    // Ends the edit as Esc does, at once: the focus back to the list when the editor has it,
    // editEnded without text, then the editor goes. Nothing when the edit has ended already.
    void Cancel();

signals:
    // The end of the edit, for the list (which normalises the text and tells its owner): the row
    // and column edited and the editor's text, none when the edit was cancelled.
    void editEnded(int row, int column, std::optional<QString> text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void widenForText();
    // The end of the edit, once: editEnded, then the editor hides and deletes itself later.
    void end();

    CListCtrlEx& list_;
    int row_;
    int column_;
    bool bCancelled = false;
    bool ended_ = false;
};
