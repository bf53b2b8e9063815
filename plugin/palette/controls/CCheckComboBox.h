// CCheckComboBox: the data tab's layer filter, a drop-down list whose items carry check boxes
// and whose closed field shows the ticked items joined into one summary line.
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <optional>

// A non-editable combo box. An item's check state is its Qt::CheckStateRole data (an item
// without it is not ticked). Items are added in sorted order (AddString). The combo never has a
// current item: its field always shows the summary.
//
// In the open list a click on an item ticks or clears it and leaves the list open, the space
// bar does the same for the item under the selection, and a click below the last item changes
// nothing; each such change emits itemToggled. A click outside the list, Esc or Enter close it.
class CCheckComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CCheckComboBox(QWidget* parent = nullptr);

    // Inserts text where the sorted order puts it (case-insensitive, equal texts in the order
    // added), not ticked; its index.
    int AddString(const QString& text);

    // Ticks or clears item index. 0, or -1 for an item that does not exist.
    int SetItemChecked(int index, bool checked);
    // False for an item that does not exist.
    bool IsItemChecked(int index) const;

    // The texts of the ticked items in list order: what a filter by these items should test.
    QStringList CheckedItemTexts() const;

    // Empties the summary until the next change of an item.
    void ClearSummary();
    // Brings the summary up to date: the ticked item texts in list order, joined by the list
    // separator (trailing white space removed, ";" when it is empty) and one blank. Done by
    // the functions below and by painting; any change of the items makes it stale.
    void BuildSummaryText() const;

    // The combo's window text: the summary.
    QString GetWindowText() const;
    int GetWindowTextLength() const;
    // The window text copied into buffer of size code units, cut to fit with its terminating
    // zero; the result is the length of the whole summary (not of what was copied). With no
    // buffer, or a size below 1, nothing is copied and the result is 0.
    int GetWindowText(char16_t* buffer, int size) const;

    // The list separator used for the summary; none (the default) is the user's
    // (platform::userListSeparator). Tests and callers with a fixed format may set their own.
    void SetListSeparator(std::optional<QString> separator);

signals:
    // The user ticked or cleared item index in the open list (the combo's selection-change
    // notification to its owner).
    void itemToggled(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void toggle(int index);
    void invalidateSummary();
    void keepNoCurrentItem();

    std::optional<QString> separator_;
    mutable QString summary_;
    mutable bool summaryValid_ = false;
};
