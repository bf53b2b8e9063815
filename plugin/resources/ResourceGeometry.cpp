// Dialog units to pixels for a form's dialog and controls.
#include "plugin/resources/ResourceGeometry.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

constexpr char kDialogFamily[] = "Tahoma";
// DejaVu Sans Condensed 8 measures 317 pixels over the 52 letters and 13 high: Tahoma's 6 x 13
// base units. The Chinese faces follow for the characters it lacks.
const QStringList kDialogFamilyStandIns = {QStringLiteral("DejaVu Sans Condensed"),
                                           QStringLiteral("Noto Sans CJK SC"),
                                           QStringLiteral("AR PL UMing CN")};
constexpr char kBaseUnitLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The width a check box or radio button needs to show its whole text in this style.
int widthForText(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(&button) != nullptr
                                            ? QStyle::SE_CheckBoxContents
                                            : QStyle::SE_RadioButtonContents;
    const QRect rect = button.style()->subElementRect(contents, &option, &button);
    return rect.left() + button.fontMetrics().horizontalAdvance(button.text()) + 1;
}

// The style's box and gap before the text may be wider than the platform's for which the
// resource was laid out: a check box or radio button that would cut its text grows to the right,
// as far as the free space before the next control allows (group boxes frame controls and do
// not count).
void widenToShowText(QWidget& dialog) {
    std::vector<QWidget*> controls;
    for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QGroupBox*>(control) == nullptr) {
            controls.push_back(control);
        }
    }
    for (QWidget* control : controls) {
        auto* button = qobject_cast<QAbstractButton*>(control);
        if (button == nullptr || (qobject_cast<QCheckBox*>(button) == nullptr &&
                                  qobject_cast<QRadioButton*>(button) == nullptr)) {
            continue;
        }
        QRect wanted = button->geometry();
        wanted.setWidth(std::max(wanted.width(), widthForText(*button)));
        for (const QWidget* other : controls) {
            if (other != button && other->geometry().intersects(wanted) &&
                other->x() > button->x()) {
                wanted.setRight(other->x() - 1);
            }
        }
        if (wanted.width() > button->width()) {
            button->setGeometry(wanted);
        }
    }
}

} // namespace

void EnsureDialogFont() {
    const QString family = QString::fromLatin1(kDialogFamily);
    if (!QFontDatabase::hasFamily(family) && QFont::substitutes(family).isEmpty()) {
        QFont::insertSubstitutions(family, kDialogFamilyStandIns);
    }
}

platform::dialogs::DialogBaseUnits DialogFontBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    return platform::dialogs::dialogBaseUnits(
        metrics.horizontalAdvance(QString::fromLatin1(kBaseUnitLetters)), metrics.height());
}

void ApplyDialogUnits(QWidget& dialog) {
    const platform::dialogs::DialogBaseUnits units = DialogFontBaseUnits(dialog.font());
    dialog.resize(platform::dialogs::horizontalPixels(dialog.width(), units),
                  platform::dialogs::verticalPixels(dialog.height(), units));
    for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect place = control->geometry();
        const platform::dialogs::PixelRect pixels = platform::dialogs::pixelRect(
            place.x(), place.y(), place.width(), place.height(), units);
        const int height = qobject_cast<QComboBox*>(control) != nullptr
                               ? control->sizeHint().height()
                               : pixels.height;
        control->setGeometry(pixels.x, pixels.y, pixels.width, height);
    }
    widenToShowText(dialog);
}
