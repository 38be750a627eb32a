/*
 * Builds a label and a line edit as children of one widget, stacked or side by side according to
 * TLabelPosition. The text accessors pass straight through to those two children.
 */
#include "LabeledEdit.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace zq::widgets {

TLabeledEdit::TLabeledEdit(QWidget* parent, TLabelPosition position)
    : QWidget(parent), label_(new QLabel(this)), edit_(new QLineEdit(this)) {
    QBoxLayout* layout = nullptr;
    switch (position) {
    case TLabelPosition::Above:
        layout = new QVBoxLayout(this);
        break;
    case TLabelPosition::Left:
        layout = new QHBoxLayout(this);
        break;
    }
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(label_);
    // Stretch 1 gives the edit all the spare room, and the label keeps its size hint.
    layout->addWidget(edit_, 1);
    // The buddy lets a mnemonic in the label text move focus to the edit.
    label_->setBuddy(edit_);
    // Focus and tab order go to the edit, as if the pair were one control.
    setFocusProxy(edit_);
}

QString TLabeledEdit::LabelText() const {
    return label_->text();
}
void TLabeledEdit::SetLabelText(const QString& text) {
    label_->setText(text);
}
QString TLabeledEdit::Text() const {
    return edit_->text();
}
void TLabeledEdit::SetText(const QString& text) {
    edit_->setText(text);
}

} // namespace zq::widgets
