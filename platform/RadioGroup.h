#pragma once
// TRadioGroup: a captioned group of radio buttons made from a list of item texts, laid out in
// Columns columns (filled column by column), with at most one item selected. ItemIndex -1
// means none: the state after the items are cleared or replaced, until an item is chosen.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace vindle {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)

public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const { return items_; }
    // Replaces the items; none is selected afterwards.
    void SetItems(const QStringList& items);
    void ClearItems() { SetItems({}); }
    // Appends an item; the selection stays as it is.
    void AddItem(const QString& text);
    int Count() const { return static_cast<int>(items_.size()); }
    QString ItemText(int index) const { return items_.value(index); }

    int Columns() const { return columns_; }
    void SetColumns(int columns);

    int ItemIndex() const;
    // -1, or an index outside the items, selects none. Reports no click.
    void SetItemIndex(int index);

    QRadioButton* Button(int index) const;

signals:
    // The user chose an item (ItemIndex is already the new one).
    void OnClick();

private:
    void Rebuild();
    void Arrange();

    QStringList items_;
    int columns_ = 1;
    QButtonGroup* group_;
    QGridLayout* grid_;
};

}  // namespace vindle

using TRadioGroup = vindle::TRadioGroup;  // for promoted widgets in forms
