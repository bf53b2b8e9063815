// CTitleTip: the small window that shows the whole text of a list cell too narrow for it, laid
// exactly over the cell in the list's font.
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QAbstractItemView;

// A frameless tool window that never takes input: it is transparent for mouse input and never
// takes the focus, so clicks, right clicks, moves and keys reach the list (or whatever lies
// under the tip) directly, and the list keeps the focus. Where a platform still delivers mouse
// input to it (Qt's offscreen platform does), the tip passes each event on to the widget of the
// list's window under the same screen point.
//
// Hidden after construction; hidden again when the mouse leaves the cell it was shown for, a
// key is pressed, the wheel turns, the list is hidden, or no widget has the keyboard focus.
class CTitleTip : public QWidget {
    Q_OBJECT
public:
    // The horizontal margin between the tip's border and its text, in pixels.
    static constexpr int kMargin = 2;

    // The tip of list; a window of its own, owned by the list and destroyed with it.
    explicit CTitleTip(QAbstractItemView& list);

    // Shows text over cell, a rectangle in the list's viewport coordinates, when it does not fit
    // there: offset is the distance from the cell's left edge to the start of its text less the
    // tip's border, so the tip's text lies where the cell draws it. The text fits, and nothing
    // is shown, when its width in the list's font is not greater than cell's width - 2 * offset
    // - 2. Otherwise the tip covers (cell.left - 2 + offset, cell.top) with the width of the
    // text + 6 (border, margin, text, margin, border) and the cell's height. Nothing either when
    // no widget has the keyboard focus.
    void ShowTip(const QRect& cell, const QString& text, int offset);

    // The cell the tip is shown for, in screen coordinates: the mouse leaving it hides the tip.
    QRect textRect() const { return textRect_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void passOn(const QMouseEvent& event);
    QWidget& widgetUnder(QPoint global) const;
    static void giveClickFocus(QWidget& target);

    QAbstractItemView& list_;
    QPointer<QWidget> pressed_; // where the buttons went down, while they are down
    bool hovered_ = false;      // the mouse is over the list's viewport or the tip
    QRect textRect_;
    QString text_;
};
