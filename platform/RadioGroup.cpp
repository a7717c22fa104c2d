/*
 * Turns a list of texts into radio buttons whose group id is the item's index, so the selection
 * lives in the button group alone. A change of items deletes and remakes the buttons before
 * placing them; a change of columns only places them again.
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <algorithm>

namespace vindle {

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)), grid_(new QGridLayout(this)) {
    group_->setExclusive(true);
    // idClicked follows clicks and not setChecked, which keeps SetItemIndex silent.
    connect(group_, &QButtonGroup::idClicked, this, [this](int) { emit OnClick(); });
}

void TRadioGroup::SetItems(const QStringList& items) {
    items_ = items;
    Rebuild();
}

void TRadioGroup::AddItem(const QString& text) {
    // Rebuild deletes the checked button, so the index is saved before it and selected again
    // after.
    const int selected = ItemIndex();
    items_ << text;
    Rebuild();
    SetItemIndex(selected);
}

void TRadioGroup::SetColumns(int columns) {
    // Arrange divides by this, so it must be at least 1.
    columns_ = std::max(columns, 1);
    Arrange();
}

int TRadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    if (QAbstractButton* button = group_->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group will not let its checked button be cleared.
    if (QAbstractButton* checked = group_->checkedButton()) {
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}

QRadioButton* TRadioGroup::Button(int index) const {
    return qobject_cast<QRadioButton*>(group_->button(index));
}

void TRadioGroup::Rebuild() {
    for (QAbstractButton* button : group_->buttons()) {
        group_->removeButton(button);
        delete button;
    }
    for (int i = 0; i < Count(); ++i) {
        auto* button = new QRadioButton(items_[i], this);
        group_->addButton(button, i);
    }
    Arrange();
}

void TRadioGroup::Arrange() {
    const QList<QAbstractButton*> buttons = group_->buttons();
    for (QAbstractButton* button : buttons) {
        grid_->removeWidget(button);
    }
    // Rounded up so the items fit the columns: 7 items in 3 columns give 9 / 3 = 3 rows, and item
    // 4 lands in row 1, column 1.
    const int perColumn = std::max(1, (Count() + columns_ - 1) / columns_);
    for (int i = 0; i < Count(); ++i) {
        grid_->addWidget(group_->button(i), i % perColumn, i / perColumn);
    }
}

}  // namespace vindle
