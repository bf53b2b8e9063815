// Dialog units to pixels for a form's dialog and controls.
#include "plugin/resources/ResourceGeometry.h"

#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

namespace {

constexpr char kDialogFamily[] = "Tahoma";
// DejaVu Sans Condensed 8 measures 317 pixels over the 52 letters and 13 high: Tahoma's 6 x 13
// base units. The Chinese faces follow for the characters it lacks.
const QStringList kDialogFamilyStandIns = {QStringLiteral("DejaVu Sans Condensed"),
                                           QStringLiteral("Noto Sans CJK SC"),
                                           QStringLiteral("AR PL UMing CN")};
constexpr char kBaseUnitLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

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
}
