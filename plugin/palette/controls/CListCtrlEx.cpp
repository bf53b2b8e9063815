// The point list: report view, cell editing and its normalisation, row colours, column widths,
// the wheel, hit tests and the title tip from mouse moves.
#include "plugin/palette/controls/CListCtrlEx.h"

#include "plugin/numbers/NumberText.h"
#include "plugin/palette/controls/CListCellEdit.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <algorithm>

namespace {

// A table widget set up as a report list whose owner fills it, colours its rows and opens editors
// over its cells. Columns have to exist before texts can go into them. An edit runs from
// OpenCellEditor through the editor's editEnded signal to endCellEdit, which checks and stores the
// text before the owner hears of it through cellEditEnded. Painting goes through a delegate that
// asks the list for colours and alignment each time, and mouse moves go through HitTestCell to the
// title tip.
const QColor kOddRowBackground(207, 239, 238);

// Paints every cell in its row's colours and its column's alignment.
class RowColorDelegate : public QStyledItemDelegate {
public:
    // The list is also the parent, so the delegate is deleted with it.
    explicit RowColorDelegate(CListCtrlEx& list) : QStyledItemDelegate(&list), list_(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base call fills the option from the model and must come first, or it could overwrite
        // the values set below.
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = list_.rowBackground(index.row());
        option->palette.setColor(QPalette::Text, list_.rowText(index.row()));
        option->displayAlignment = list_.columnAlignment(index.column()) | Qt::AlignVCenter;
    }

private:
    CListCtrlEx& list_;
};

QString fromU16(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

} // namespace

CListCtrlEx::CListCtrlEx(QWidget* parent) : QTableWidget(parent), tip_(*this) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Qt's own cell editors stay shut, which leaves OpenCellEditor as the user's way to edit a
    // cell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    QHeaderView* header = horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    // Lets columns become as narrow as one pixel instead of stopping at the style's minimum.
    header->setMinimumSectionSize(1);
    // Content widths are measured over every row, as the list view measures them.
    header->setResizeContentsPrecision(-1);
    verticalHeader()->setResizeContentsPrecision(-1);
    setItemDelegate(new RowColorDelegate(*this));
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent shows the tip
    // only when none is.
    viewport()->setMouseTracking(true);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &CListCtrlEx::forgetColorsWhenEmpty);
    connect(model(), &QAbstractItemModel::modelReset, this, &CListCtrlEx::forgetColorsWhenEmpty);
}

CListCtrlEx::~CListCtrlEx() {
    // The model and the editors are children that the base destructors delete, when rowColors_ and
    // charsets_ are already gone. An editor that loses the focus at that point would otherwise
    // still call endCellEdit.
    model()->disconnect(this);
    for (CListCellEdit* editor : viewport()->findChildren<CListCellEdit*>()) {
        editor->disconnect(this);
    }
}

int CListCtrlEx::InsertColumn(int column, const QString& heading, Qt::Alignment alignment,
                              int width) {
    if (column < 0) {
        return -1;
    }
    // With 3 columns, an index of 9 becomes 3 and appends.
    column = std::min(column, columnCount());
    insertColumn(column);
    auto* item = new QTableWidgetItem(heading);
    // The heading item is the one place where a column's alignment is kept; columnAlignment reads
    // it back for the cells and the editor.
    item->setTextAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    setHorizontalHeaderItem(column, item);
    setColumnWidth(column, width);
    return column;
}

int CListCtrlEx::InsertItem(int row, const QString& text) {
    if (row < 0) {
        return -1;
    }
    row = std::min(row, rowCount());
    insertRow(row);
    setItem(row, 0, new QTableWidgetItem(text));
    return row;
}

bool CListCtrlEx::SetItemText(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return false;
    }
    // Cells outside column 0 have no item until their first text, so one is made on demand.
    if (QTableWidgetItem* cell = item(row, column)) {
        cell->setText(text);
    } else {
        setItem(row, column, new QTableWidgetItem(text));
    }
    return true;
}

QString CListCtrlEx::GetItemText(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell != nullptr ? cell->text() : QString();
}

void CListCtrlEx::DeleteAllItems() {
    // The cell an open edit belongs to goes with its row: the edit is cancelled, so that its
    // text never lands on whatever row takes that place next.
    for (CListCellEdit* editor : viewport()->findChildren<CListCellEdit*>()) {
        // An editor that has ended but still waits for its deletion can be found here too; Cancel
        // does nothing more to it.
        editor->Cancel();
    }
    setRowCount(0);
    // Needed besides forgetColorsWhenEmpty: a list that is already empty removes no rows and sends
    // no signal, yet may hold colours set for rows to come.
    rowColors_.clear();
    viewport()->update();
}

Qt::Alignment CListCtrlEx::columnAlignment(int column) const {
    const QTableWidgetItem* heading = horizontalHeaderItem(column);
    if (heading == nullptr) {
        return Qt::AlignLeft;
    }
    return Qt::Alignment::fromInt(heading->textAlignment()) & Qt::AlignHorizontal_Mask;
}

bool CListCtrlEx::EnsureVisible(int row) {
    if (row < 0 || row >= rowCount()) {
        return false;
    }
    updateGeometries();
    // Scrolling to column 0 would also pull the view to the left edge, so the horizontal position
    // is saved and put back.
    const int left = horizontalScrollBar()->value();
    scrollTo(model()->index(row, 0), QAbstractItemView::EnsureVisible);
    horizontalScrollBar()->setValue(left);
    return true;
}

CListCellEdit* CListCtrlEx::OpenCellEditor(int row, int column, const QString& startText) {
    if (row < 0 || row >= rowCount()) {
        return nullptr;
    }
    if (column < 0 || column >= columnCount() || columnWidth(column) < 5) {
        return nullptr;
    }
    // Brings the row, and the cell's left edge, into the client area; the scroll bars first
    // take in rows and widths changed since the last pass of the event loop.
    updateGeometries();
    scrollTo(model()->index(row, column), QAbstractItemView::EnsureVisible);
    // Positions are read after the scrolling, which moves them. A cell at 100 that is 60 wide
    // gives right = 161 and an editor from 104 to 160; in a viewport only 150 wide it ends at 149.
    const int left = columnViewportPosition(column);
    const int right = std::min(left + columnWidth(column) + 1, viewport()->width());
    const QRect geometry(left + 4, rowViewportPosition(row), right - (left + 4), rowHeight(row));
    const QString text = startText.isEmpty() ? GetItemText(row, column) : startText;
    // The editor takes the focus as it is made. Another editor that had it ends then, and its text
    // is stored during this call.
    auto* editor = new CListCellEdit(*this, row, column, text, geometry, columnAlignment(column));
    connect(editor, &CListCellEdit::editEnded, this, &CListCtrlEx::endCellEdit);
    return editor;
}

void CListCtrlEx::SetColumnCharset(const QString& characters, int column) {
    if (column == -1) {
        charsets_.fill(characters);
    } else if (column >= 0 && column < kCharsetColumns) {
        charsets_[static_cast<std::size_t>(column)] = characters;
    }
}

// A cancelled edit arrives without text: the cell is left alone and the owner still gets the
// signal. Otherwise text is changed in place, so the owner receives exactly what was put into the
// cell.
void CListCtrlEx::endCellEdit(int row, int column, std::optional<QString> text) {
    if (text) {
        const QString& allowed = column >= 0 && column < kCharsetColumns
                                     ? charsets_[static_cast<std::size_t>(column)]
                                     : QString();
        if (!allowed.isEmpty()) {
            // The empty text needs its own test, since any_of finds nothing to refuse in it. A
            // refused text is replaced by the cell's present one, which then goes through the same
            // number formatting.
            const bool refused = text->isEmpty() ||
                                 std::any_of(text->begin(), text->end(),
                                             [&allowed](QChar c) { return !allowed.contains(c); });
            if (refused) {
                *text = GetItemText(row, column);
            }
            *text = fromU16(FormatElevation(LeadingNumber(text->toStdU16String())));
        }
        SetItemText(row, column, *text);
    }
    emit cellEditEnded(row, column, text);
}

void CListCtrlEx::SetRowColors(int row, const QColor& background, const QColor& text) {
    // An entry names a row number, so it does not move when rows are inserted or removed above it.
    rowColors_.push_back({row, background, text});
    viewport()->update();
}

const CListCtrlEx::RowColor* CListCtrlEx::rowColor(int row) const {
    // Searches from the newest entry back, which lets a later SetRowColors override an earlier
    // one. The pointer is good only until the entries change again.
    const auto last = std::find_if(rowColors_.rbegin(), rowColors_.rend(),
                                   [row](const RowColor& entry) { return entry.row == row; });
    return last != rowColors_.rend() ? &*last : nullptr;
}

QColor CListCtrlEx::rowBackground(int row) const {
    if (const RowColor* entry = rowColor(row)) {
        return entry->background;
    }
    // Rows count from 0, so the second, fourth and later even-placed rows get the tint.
    return row % 2 == 1 ? kOddRowBackground : palette().color(QPalette::Base);
}

QColor CListCtrlEx::rowText(int row) const {
    if (const RowColor* entry = rowColor(row)) {
        return entry->text;
    }
    return palette().color(QPalette::Text);
}

void CListCtrlEx::forgetColorsWhenEmpty() {
    if (rowCount() == 0) {
        rowColors_.clear();
    }
}

void CListCtrlEx::FitColumnWidths(int column) {
    const int first = column < 0 ? 0 : column;
    // A column past the end makes last smaller than first, and the loop does nothing.
    const int last = column < 0 ? columnCount() - 1 : std::min(column, columnCount() - 1);
    setUpdatesEnabled(false);
    for (int c = first; c <= last; ++c) {
        const int content = sizeHintForColumn(c); // -1 without rows
        // A width of 60 with content of 95 becomes 95, with content of 200 it becomes 140; a
        // column of 160 shrinks to 140 whatever it holds. Only the cells are measured, not the
        // heading.
        setColumnWidth(c,
                       std::clamp(std::max(columnWidth(c), content), kMinFitWidth, kMaxFitWidth));
    }
    setUpdatesEnabled(true);
    viewport()->update();
}

CListCtrlEx::CellHit CListCtrlEx::HitTestCell(QPoint point) const {
    const QRect client = viewport()->rect();
    if (!client.contains(point)) {
        return {};
    }
    const int row = rowAt(point.y());
    const int column = columnAt(point.x());
    if (row < 0 || column < 0) {
        return {};
    }
    QRect rect = visualRect(model()->index(row, column));
    // A column that runs past the client area is reported only as far as it can be seen.
    rect.setRight(std::min(rect.right(), client.right()));
    return {row, column, rect};
}

int CListCtrlEx::textOffset() const {
    // Qt's item views draw a cell's text this far inside the cell, on both sides.
    return style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
}

void CListCtrlEx::mouseMoveEvent(QMouseEvent* event) {
    // With a button or modifier key down no tip is shown, but the base class still gets the move
    // for its selection.
    if (event->buttons() == Qt::NoButton && event->modifiers() == Qt::NoModifier) {
        const CellHit hit = HitTestCell(event->position().toPoint());
        if (hit.row >= 0) {
            // The tip's one-pixel border lies outside the text: one pixel higher, and one less
            // of offset, put the tip's text where the cell draws it.
            QRect cell = hit.rect;
            cell.setTop(cell.top() - 1);
            tip_.ShowTip(cell, GetItemText(hit.row, hit.column), textOffset() - 1);
        }
    }
    QTableWidget::mouseMoveEvent(event);
}

void CListCtrlEx::wheelEvent(QWheelEvent* event) {
    // The global position is mapped anew, so the test holds wherever the event was first
    // delivered.
    const QPoint cursor = viewport()->mapFromGlobal(event->globalPosition().toPoint());
    if (!viewport()->rect().contains(cursor)) {
        event->accept(); // not under the cursor: no scrolling, and nothing else scrolls
        return;
    }
    if (!hasFocus()) {
        // The list also lacks the focus while a cell editor has it. Taking it ends that edit and
        // stores its text before the list scrolls away beneath it.
        setFocus(Qt::MouseFocusReason);
    }
    QTableWidget::wheelEvent(event);
}
