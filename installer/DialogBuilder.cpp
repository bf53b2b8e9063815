// Dialog templates made into widgets.
#include "installer/DialogBuilder.h"

#include "installer/CHtmlCtrl.h"
#include "installer/VandelResources.h"

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVariant>
#include <algorithm>

namespace installer {
namespace {

// The faces that stand in for the Chinese serif face of the resources, in the order tried.
constexpr const char* kSerifStandIns[] = {"SimSun", "AR PL UMing CN", "Noto Serif CJK SC"};
// Icon controls are this many pixels square, whatever size their template gives in dialog units.
constexpr int kIconPixels = 32;

QString qs(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Makes one control as a direct child of the dialog, which owns it and where findControl looks for
// it. Kinds that take their whole rectangle leave the switch and share the code at the end; the
// combo box and the icon set their own geometry and return early.
QWidget* makeControl(const ControlTemplate& control, QDialog& dialog,
                     const platform::dialogs::DialogBaseUnits& units) {
    const QRect place = pixelRect(control, units);
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::Static: {
        auto* label = new QLabel(qs(control.text), &dialog);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
    }
    case ControlKind::GroupBox:
        widget = new QGroupBox(qs(control.text), &dialog);
        break;
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(&dialog);
        combo->setEditable((control.style & kEditable) != 0);
        // The user's text stays the user's: nothing is added to the list, nothing completed.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        const int field = combo->sizeHint().height();
        // The row height is estimated from the font plus two pixels, and is at least 1 because it
        // is a divisor below.
        const int itemHeight = std::max(1, QFontMetrics(dialog.font()).height() + 2);
        // The height left under the edit field decides how many rows the list shows. With a
        // rectangle 180 pixels high, a field of 24 and rows of 16, (180 - 24) / 16 gives 9; a
        // rectangle too short for a row still gives 1.
        combo->setMaxVisibleItems(std::max(1, (place.height() - field) / itemHeight));
        combo->setGeometry(place.x(), place.y(), place.width(), field);
        combo->setProperty(kControlIdProperty, control.id);
        return combo;
    }
    case ControlKind::PushButton: {
        auto* button = new QPushButton(qs(control.text), &dialog);
        button->setDefault((control.style & kDefault) != 0);
        widget = button;
        break;
    }
    case ControlKind::Icon: {
        auto* icon = new QLabel(&dialog);
        icon->setPixmap(dialog.windowIcon().pixmap(kIconPixels, kIconPixels));
        icon->setGeometry(place.x(), place.y(), kIconPixels, kIconPixels);
        icon->setProperty(kControlIdProperty, control.id);
        return icon;
    }
    case ControlKind::Browser:
        widget = new CHtmlCtrl(&dialog);
        break;
    }
    // Disabling a group box greys the frame alone, since the controls drawn inside it are its
    // siblings and not its children.
    widget->setEnabled((control.style & kDisabled) == 0);
    widget->setGeometry(place);
    widget->setProperty(kControlIdProperty, control.id);
    return widget;
}

} // namespace

QFont dialogFont(const DialogTemplate& dialog) {
    QFont font;
    QStringList faces{qs(dialog.fontFace)};
    for (const char* face : kSerifStandIns) {
        faces << QString::fromLatin1(face);
    }
    // Qt tries the families in list order, so the template's own face wins where it is installed.
    font.setFamilies(faces);
    font.setPointSize(dialog.fontPoints);
    return font;
}

platform::dialogs::DialogBaseUnits baseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return platform::dialogs::dialogBaseUnits(letters, metrics.height());
}

QRect pixelRect(const ControlTemplate& control, const platform::dialogs::DialogBaseUnits& units) {
    const platform::dialogs::PixelRect rect =
        platform::dialogs::pixelRect(control.x, control.y, control.cx, control.cy, units);
    return {rect.x, rect.y, rect.width, rect.height};
}

// The steps depend on each other: the font must be set before the base units are measured from it,
// and the units must be known before the dialog or a control can be sized. Controls made
// afterwards also inherit the font.
void buildDialog(QDialog& dialog, const DialogTemplate& resource) {
    dialog.setWindowTitle(qs(resource.caption));
    dialog.setFont(dialogFont(resource));
    QIcon icon;
    for (const char* file : kIconFiles) {
        icon.addFile(QString::fromLatin1(file));
    }
    // Set before the controls are made, because an Icon control takes its picture from the window
    // icon.
    dialog.setWindowIcon(icon);
    const platform::dialogs::DialogBaseUnits units = baseUnits(dialog.font());
    dialog.setFixedSize(platform::dialogs::horizontalPixels(resource.cx, units),
                        platform::dialogs::verticalPixels(resource.cy, units));
    for (const ControlTemplate& control : resource.controls) {
        makeControl(control, dialog, units);
    }
}

QWidget* findControl(const QWidget& dialog, int id) {
    // Direct children are enough, and they leave out the inner widgets of a control, such as a
    // combo box's edit field. The first match wins, so an identifier shared by several controls,
    // like IDC_STATIC, finds just one of them.
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant property = child->property(kControlIdProperty);
        if (property.isValid() && property.toInt() == id) {
            return child;
        }
    }
    // OnInitDialog uses the results without a null check, so the identifiers it asks for must stay
    // in the main dialog's template.
    return nullptr;
}

} // namespace installer
