// The check combo: items and their check states, the summary, the open list's clicks and space
// bar, and the drawing of the items and of the closed field.
#include "plugin/palette/controls/CCheckComboBox.h"

#include "platform/locale/ListSeparator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Keeps a check state on each combo item and shows the ticked items as one summary line in the
// closed field. The delegate draws the open list, and the event filter turns clicks and the space
// bar there into toggles. Changes to the items only mark the cached summary stale and ask for a
// repaint; the text is joined again when painting or a GetWindowText call next needs it. The
// constructor's connections keep that cache in step with the model and hold the current index at
// -1.
int checkState(bool checked) {
    return checked ? Qt::Checked : Qt::Unchecked;
}

// An item of the open list: a check box, then a blank and the item's text on one line.
class CheckItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height leaves one pixel above and below the box that paint draws. With a line height of
    // 16 and no leading, the box column is 22 wide and the item 18 high, so the box gets 16.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics metrics(option.font);
        const QString text = QLatin1Char(' ') + index.data(Qt::DisplayRole).toString();
        return {boxWidth(metrics) + metrics.horizontalAdvance(text),
                metrics.height() + metrics.leading() + 2};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // An option without a widget falls back to the application's style.
        const QStyle* style = option.widget != nullptr ? option.widget->style() : qApp->style();
        const QFontMetrics metrics(option.font);
        const QRect item = option.rect;
        const QRect box(item.left(), item.top() + 1, boxWidth(metrics), item.height() - 2);
        // The box column keeps the base colour even in a selected item; only the text part is
        // highlighted.
        painter->fillRect(box, option.palette.color(QPalette::Base));
        QStyleOptionButton check;
        check.palette = option.palette;
        check.state = QStyle::State_Enabled |
                      (index.data(Qt::CheckStateRole).toInt() != Qt::Unchecked ? QStyle::State_On
                                                                               : QStyle::State_Off);
        // The indicator takes the style's own size, cut to the column when the font is small, and
        // is then centred.
        check.rect =
            QRect(0, 0,
                  std::min(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget),
                           box.width()),
                  std::min(style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, option.widget),
                           box.height()));
        check.rect.moveCenter(box.center());
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, option.widget);

        // QRect::right() is the last pixel inside, so the text starts one further on. For an item
        // 100 wide from 0 with a 22 pixel box, box.right() is 21 and the text covers 22 to 99,
        // with no gap or overlap.
        const QRect text(box.right() + 1, item.top(), item.right() - box.right(), item.height());
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->fillRect(text,
                          option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        const QString shown =
            metrics.elidedText(QLatin1Char(' ') + index.data(Qt::DisplayRole).toString(),
                               Qt::ElideRight, text.width());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        if (selected && (option.state & QStyle::State_HasFocus) != 0) {
            QStyleOptionFocusRect focus;
            focus.rect = text;
            focus.state = option.state;
            focus.backgroundColor = option.palette.color(QPalette::Highlight);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
    }

private:
    // The check box's column: the font's line height and 6 pixels.
    static int boxWidth(const QFontMetrics& metrics) {
        return metrics.height() + metrics.leading() + 6;
    }
};

} // namespace

CCheckComboBox::CCheckComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setItemDelegate(new CheckItemDelegate(this));
    // view() makes the popup, whose container filters the list's events itself; filters
    // installed later see the events first.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    // The connections belong to the model present now; a model set later would need its own.
    const QAbstractItemModel* items = model();
    // QComboBox makes the first item put into an empty combo current, so an insertion has to clear
    // the current index as well as the summary.
    connect(items, &QAbstractItemModel::rowsInserted, this, [this] {
        invalidateSummary();
        keepNoCurrentItem();
    });
    connect(items, &QAbstractItemModel::rowsRemoved, this, &CCheckComboBox::invalidateSummary);
    connect(items, &QAbstractItemModel::modelReset, this, &CCheckComboBox::invalidateSummary);
    connect(items, &QAbstractItemModel::dataChanged, this, &CCheckComboBox::invalidateSummary);
    connect(this, &QComboBox::currentIndexChanged, this, &CCheckComboBox::keepNoCurrentItem);
}

// Stops at the first item that sorts after text, which places equal texts behind those already
// there. Adding "Roads" to "Buildings", "roads", "Water" passes the first two and gives index 2.
// The search relies on the list being sorted already.
int CCheckComboBox::AddString(const QString& text) {
    int index = 0;
    while (index < count() && QString::compare(itemText(index), text, Qt::CaseInsensitive) <= 0) {
        ++index;
    }
    insertItem(index, text);
    setItemData(index, checkState(false), Qt::CheckStateRole);
    return index;
}

// Emits no itemToggled, so changes made by code stay silent towards the owner. The summary is
// marked stale here even if the state was the same before, which also ends the effect of
// ClearSummary.
int CCheckComboBox::SetItemChecked(int index, bool checked) {
    if (index < 0 || index >= count()) {
        return -1;
    }
    setItemData(index, checkState(checked), Qt::CheckStateRole);
    invalidateSummary();
    return 0;
}

// An item without check data yields 0, which is Qt::Unchecked.
bool CCheckComboBox::IsItemChecked(int index) const {
    return index >= 0 && index < count() &&
           itemData(index, Qt::CheckStateRole).toInt() != Qt::Unchecked;
}

QStringList CCheckComboBox::CheckedItemTexts() const {
    QStringList texts;
    for (int index = 0; index < count(); ++index) {
        if (IsItemChecked(index)) {
            texts.push_back(itemText(index));
        }
    }
    return texts;
}

// Marking the empty text valid is what makes it last: BuildSummaryText returns early until
// invalidateSummary runs. The check states stay as they are.
void CCheckComboBox::ClearSummary() {
    summary_.clear();
    summaryValid_ = true;
    update();
}

void CCheckComboBox::BuildSummaryText() const {
    if (summaryValid_) {
        return;
    }
    // The user's separator is asked for only when the summary is rebuilt, so a changed system
    // setting shows after the next change of an item.
    QString separator =
        separator_.value_or(QString::fromStdU16String(platform::userListSeparator()));
    if (separator.isEmpty()) {
        separator = QStringLiteral(";");
    }
    // Trimming first keeps the spacing to one blank: ", " becomes "," and then ", " again, not a
    // comma with two blanks.
    while (!separator.isEmpty() && separator.back().isSpace()) {
        separator.chop(1);
    }
    separator += QLatin1Char(' ');
    summary_ = CheckedItemTexts().join(separator);
    summaryValid_ = true;
}

QString CCheckComboBox::GetWindowText() const {
    BuildSummaryText();
    return summary_;
}

int CCheckComboBox::GetWindowTextLength() const {
    BuildSummaryText();
    return static_cast<int>(summary_.size());
}

int CCheckComboBox::GetWindowText(char16_t* buffer, int size) const {
    if (buffer == nullptr || size < 1) {
        return 0;
    }
    BuildSummaryText();
    // One unit is kept for the zero. For "A; B" and size 3, "A;" is copied, the zero goes to
    // buffer[2] and the result is 4, which tells the caller that the text was cut.
    const auto copied = std::min<qsizetype>(summary_.size(), size - 1);
    std::copy_n(reinterpret_cast<const char16_t*>(summary_.utf16()), copied, buffer);
    buffer[copied] = u'\0';
    return static_cast<int>(summary_.size());
}

void CCheckComboBox::SetListSeparator(std::optional<QString> separator) {
    separator_ = std::move(separator);
    invalidateSummary();
}

// The state is set before the signal, so a receiver that calls CheckedItemTexts sees the new one.
void CCheckComboBox::toggle(int index) {
    SetItemChecked(index, !IsItemChecked(index));
    emit itemToggled(index);
}

void CCheckComboBox::invalidateSummary() {
    summaryValid_ = false;
    update();
}

// The field shows the summary, never an item.
void CCheckComboBox::keepNoCurrentItem() {
    // setCurrentIndex emits currentIndexChanged, which leads back here; the test ends that second
    // call.
    if (currentIndex() != -1) {
        setCurrentIndex(-1);
    }
}

bool CCheckComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view()->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto& mouse = static_cast<const QMouseEvent&>(*event);
            if (mouse.button() != Qt::LeftButton) {
                break;
            }
            // Below the last item the index is invalid and nothing is toggled. A double-click
            // toggles at its press and again at its second press, so the item ends as it began.
            const QModelIndex index = view()->indexAt(mouse.position().toPoint());
            if (index.isValid()) {
                toggle(index.row());
            }
            // A press goes on, so that the selection follows it; a second press of a
            // double-click is a click of its own here, not the item's activation.
            return event->type() == QEvent::MouseButtonDblClick;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<const QMouseEvent&>(*event).button() == Qt::LeftButton) {
                return true; // a click never closes the list
            }
            break;
        default:
            break;
        }
    } else if (watched == view() && event->type() == QEvent::KeyPress &&
               static_cast<const QKeyEvent&>(*event).text() == QLatin1String(" ")) {
        const QModelIndex current = view()->currentIndex();
        if (current.isValid()) {
            toggle(current.row());
        }
        // The blank is consumed even without a current item, so neither the view nor the popup
        // acts on it.
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void CCheckComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The summary replaces the current item's text in the option, shortened to the edit field's
    // width so that it stays clear of the arrow.
    option.currentText = fontMetrics().elidedText(GetWindowText(), Qt::ElideRight, field.width());
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
