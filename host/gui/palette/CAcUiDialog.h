// CAcUiDialog: a dialog of the host's user interface; the plug-in's dialogs live as child
// dialogs inside a palette, where they keep the keyboard focus while the user works in them.
#pragma once

#include <QDialog>

// Made in two steps: the object (a dialog of its own until then), then Create, which makes it
// a child window of its parent and runs OnInitDialog once. Enter and Escape reach QDialog's
// handling (accept, reject) unless a subclass overrides it; a child dialog that must not close
// itself overrides accept and reject.
class CAcUiDialog : public QDialog {
public:
    explicit CAcUiDialog(QWidget* parent = nullptr);
    CAcUiDialog(const CAcUiDialog&) = delete;
    CAcUiDialog& operator=(const CAcUiDialog&) = delete;

    // Makes the dialog a child of parent, runs OnInitDialog and shows it. False, and nothing
    // happens, for a null parent or a dialog made already.
    bool Create(QWidget* parent);
    bool hasWindow() const { return created_; }

    // The dialog's first setting-up, after it became a child window. Its answer is kept
    // (initDialogResult) and does not undo the creation. True here.
    virtual bool OnInitDialog();
    bool initDialogResult() const { return initResult_; }

    // Asked when the host would take the keyboard focus from a widget of this dialog back to
    // the drawing: true keeps it here. True here: a dialog the user works in keeps the focus.
    virtual bool OnKeepFocus() const;

private:
    bool created_ = false;
    bool initResult_ = false;
};
