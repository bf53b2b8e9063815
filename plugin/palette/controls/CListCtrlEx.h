// CListCtrlEx: the point list of the data tab, a report-view list with cells edited in place,
// allowed characters per column, colours per row, automatic column widths, a wheel that only
// scrolls under the cursor, and a title tip for cells too narrow for their text.
#pragma once

#include "plugin/palette/controls/CTitleTip.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QTableWidget>
#include <array>
#include <optional>
#include <vector>

class CListCellEdit;

// A report view: a header, no row header, grid lines, whole rows selected, several rows at a
// time. Cells are plain texts; the user edits them only in the editor OpenCellEditor opens.
// Coordinates called the list's client coordinates are those of its viewport (the area below
// the header).
class CListCtrlEx : public QTableWidget {
    Q_OBJECT
public:
    // Columns 0 to kCharsetColumns - 1 may have allowed characters.
    static constexpr int kCharsetColumns = 100;
    // The columns' shortest and longest widths after FitColumnWidths, in pixels.
    static constexpr int kMinFitWidth = 10;
    static constexpr int kMaxFitWidth = 140;

    // What HitTestCell finds under a point.
    struct CellHit {
        int row = -1; // -1: no cell
        int column = -1;
        QRect rect; // the cell as it is painted, cut at the client area's right edge
    };

    explicit CListCtrlEx(QWidget* parent = nullptr);
    // The model's and editors' signals no longer reach the list while its bases go.
    ~CListCtrlEx() override;

    // The report view's rows and columns, as the owner fills them.
    // A column at index with its heading, the alignment of its texts (left, right or centre)
    // and its width in pixels; its index (an index past the last column appends, a negative
    // one adds none and gives -1).
    int InsertColumn(int column, const QString& heading, Qt::Alignment alignment, int width);
    // A row at index with the text of column 0; its index. An index past the last row appends
    // the row; a negative one adds none and gives -1.
    int InsertItem(int row, const QString& text);
    // False when the cell does not exist.
    bool SetItemText(int row, int column, const QString& text);
    // Empty for a cell that does not exist.
    QString GetItemText(int row, int column) const;
    int GetItemCount() const { return rowCount(); }
    // Removes every row, and with them every row colour (SetRowColors); an open edit is
    // cancelled first (cellEditEnded without text).
    void DeleteAllItems();
    // The horizontal alignment of a column's texts, left for a column without a heading.
    Qt::Alignment columnAlignment(int column) const;

    // Scrolls the list vertically so that the whole row is in view (after the scroll bars took
    // in the rows added since the last pass of the event loop); false for a row that does not
    // exist.
    bool EnsureVisible(int row);

    // Opens the in-place editor over (row, column) with startText, or with the cell's text when
    // startText is empty, after scrolling the cell into view. None for a row or column that
    // does not exist or a column narrower than 5 pixels. The editor lies from 4 pixels right
    // of the cell's left edge to 1 pixel beyond its right edge (not beyond the client area),
    // over the whole row's height, aligned as the column. Its end is cellEditEnded.
    CListCellEdit* OpenCellEditor(int row, int column, const QString& startText = QString());

    // The characters the user may type into a column's cells: when not empty, an edited text
    // that is empty or holds another character is refused (the cell's text is kept) and the
    // text is normalised as a number (FormatElevation of its leading number). Column -1 sets
    // every column; any other column outside 0 to 99 is ignored.
    void SetColumnCharset(const QString& characters, int column);

    // Paints row with these background and text colours from now on. Entries are appended:
    // the last entry of a row wins. Rows without one have the alternating defaults: odd rows
    // (207, 239, 238), even rows the palette's base colour, and the palette's text colour.
    // DeleteAllItems (or any removal that leaves no row) empties the entries.
    void SetRowColors(int row, const QColor& background, const QColor& text);

    // For each column (column -1: all; the only use): the width becomes the larger of its own
    // and its content's, at least 10 and at most 140 pixels. A column is never made narrower,
    // except one wider than 140.
    void FitColumnWidths(int column = -1);

    // The cell under point, in client coordinates; row -1 when the point lies on no cell.
    CellHit HitTestCell(QPoint point) const;

    // The row's background and text colours as painted, selection aside.
    QColor rowBackground(int row) const;
    QColor rowText(int row) const;

    // The distance from a cell's left edge to the start of its text, as the cells are painted.
    int textOffset() const;

    const CTitleTip& titleTip() const { return tip_; }

signals:
    // The end of an edit, for the list's owner, after the list has set the cell: row and
    // column, and the cell's final text, or none when the user cancelled (the cell kept its
    // text). An edit open when the list's window is hidden or destroyed ends then too: an owner
    // destroyed around the list disconnects first.
    void cellEditEnded(int row, int column, std::optional<QString> text);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct RowColor {
        int row;
        QColor background;
        QColor text;
    };

    void endCellEdit(int row, int column, std::optional<QString> text);
    const RowColor* rowColor(int row) const;
    void forgetColorsWhenEmpty();

    std::vector<RowColor> rowColors_;
    std::array<QString, kCharsetColumns> charsets_;
    CTitleTip tip_;
};
