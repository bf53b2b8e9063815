// The plug-in's dialogs made from their resources: the controls of a dialog resource built on a
// dialog object, found again by their control ids.
#pragma once

#include "host/api/adui.h"

#include <QWidget>

// Builds the controls of dialog resource resourceId (IDD_PALETTE_HOST, IDD_DATA_TAB,
// IDD_DRAW_TAB) on dialog, in pixels converted from the resource's dialog units with its font.
// False, and nothing built, for another number.
bool LoadDialogResource(int resourceId, QDialog& dialog);

// LoadDialogResource, then the dialog's window as a child of parent (CAcUiDialog::Create, which
// runs OnInitDialog). False when either step fails.
bool CreateDialogFromResource(CAcUiDialog& dialog, int resourceId, QWidget* parent);

// The control of dialog that carries the id, when it is of kind Control; null otherwise. Only
// the dialog's own controls (its direct children) count.
template <class Control>
Control* GetDlgItem(const QWidget& dialog, int id) {
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (gui::controlId(*child) == id) {
            return dynamic_cast<Control*>(child);
        }
    }
    return nullptr;
}
