// Reading and setting control identifiers.
#include "host/gui/palette/ControlId.h"

#include <QVariant>
#include <algorithm>

namespace gui {

// Stores a widget's identifier as a dynamic property and looks it up again. The property takes
// precedence, and a number spelled in the object name serves when it is unset or not convertible
// to an integer.
void setControlId(QWidget& widget, int id) {
    widget.setProperty(kControlIdProperty, id);
}

std::optional<int> controlId(const QWidget& widget) {
    const QVariant property = widget.property(kControlIdProperty);
    if (property.isValid()) {
        bool ok = false;
        const int id = property.toInt(&ok);
        if (ok) {
            return id;
        }
    }
    const QString name = widget.objectName();
    if (name.size() > 3 && name.startsWith(QLatin1String("ctl"))) {
        const QStringView digits = QStringView(name).mid(3);
        // toInt alone would also accept a sign, so "ctl-5" would give -5 without this test; ok
        // then rejects digits too large for an int.
        const bool allDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        bool ok = false;
        const int id = digits.toInt(&ok);
        if (allDigits && ok) {
            return id;
        }
    }
    return std::nullopt;
}

} // namespace gui
