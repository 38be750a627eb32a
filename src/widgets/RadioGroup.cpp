/*
 * Builds radio buttons from item texts into an exclusive QButtonGroup, where each button's id
 * equals its index, and lays them out in a grid in column-major order. ItemIndexChanged carries
 * the newly checked id, or -1 when SetItemIndex clears the choice. Clicks and SetItemIndex both
 * reach it through idToggled.
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace zq::widgets {

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)), grid_(new QGridLayout(this)) {
    group_->setExclusive(true);
    // idToggled also fires for the button being unchecked. Only the checked one reports, so each
    // change emits once.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            emit ItemIndexChanged(id);
        }
    });
}

void TRadioGroup::SetItems(const QStringList& items) {
    // The old buttons are taken out of the group and deleted, so checkedId reads -1 until a new
    // choice is made.
    for (QRadioButton* button : buttons_) {
        group_->removeButton(button);
        delete button;
    }
    buttons_.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_->addButton(button, i);
        buttons_.append(button);
    }
    Arrange();
}

QStringList TRadioGroup::Items() const {
    QStringList items;
    for (const QRadioButton* button : buttons_) {
        items.append(button->text());
    }
    return items;
}

void TRadioGroup::SetItemText(int index, const QString& text) {
    if (QRadioButton* button = Button(index)) {
        button->setText(text);
    }
}

QRadioButton* TRadioGroup::Button(int index) const {
    return index >= 0 && index < buttons_.size() ? buttons_[index] : nullptr;
}

void TRadioGroup::SetColumns(int columns) {
    // A zero or negative count becomes one column.
    columns_ = std::max(1, columns);
    Arrange();
}

int TRadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    if (QRadioButton* button = Button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its last button, so lift exclusivity for a moment.
    if (QAbstractButton* checked = group_->checkedButton()) {
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
        // The uncheck above fires idToggled with checked false, which emits nothing, so -1 is
        // emitted here.
        emit ItemIndexChanged(-1);
    }
}

void TRadioGroup::Arrange() {
    // Rows per column round up. For example, 5 items in 2 columns give 3 rows, so item 3 lands at
    // row 0, column 1.
    const int rows = (static_cast<int>(buttons_.size()) + columns_ - 1) / columns_;
    for (int i = 0; i < buttons_.size(); ++i) {
        // Removing each button first lets a repeated Arrange move it without placing it twice.
        grid_->removeWidget(buttons_[i]);
        grid_->addWidget(buttons_[i], rows == 0 ? 0 : i % rows, rows == 0 ? 0 : i / rows);
    }
}

} // namespace zq::widgets
