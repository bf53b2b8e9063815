// The forms of the dialog resources, each built by its uic class.
#include "plugin/palette/DialogResource.h"

#include "plugin/resources/ResourceGeometry.h"
#include "plugin/resources/ResourceIds.h"
#include "ui_DataTab104.h"
#include "ui_DrawTab105.h"
#include "ui_HostDialog103.h"

namespace {

// Builds the controls of a numbered dialog resource on an existing dialog and, on request, creates
// its window. The controls must exist before their units are converted and before Create runs the
// dialog's initialisation.
template <class Form>
void build(QDialog& dialog) {
    Form form;
    form.setupUi(&dialog);
}

} // namespace

bool LoadDialogResource(int resourceId, QDialog& dialog) {
    EnsureDialogFont();
    switch (resourceId) {
    case IDD_PALETTE_HOST:
        build<Ui::HostDialog103>(dialog);
        break;
    case IDD_DATA_TAB:
        build<Ui::DataTab104>(dialog);
        break;
    case IDD_DRAW_TAB:
        build<Ui::DrawTab105>(dialog);
        break;
    default:
        return false;
    }
    ApplyDialogUnits(dialog);
    return true;
}

// The tests run left to right: a missing parent or an existing window ends the call before a
// second set of controls could be built.
bool CreateDialogFromResource(CAcUiDialog& dialog, int resourceId, QWidget* parent) {
    return parent != nullptr && !dialog.hasWindow() && LoadDialogResource(resourceId, dialog) &&
           dialog.Create(parent);
}
