/*
 * Writes one localized text into a Qt control. WriteLocText picks the widget type and setter from
 * the placement's target and applies the text. The components of TLocQtForm call it for each
 * placement. A control whose type does not fit the target is left unchanged.
 */
#include "LocQtText.h"

#include "widgets/Help.h"
#include "widgets/LabeledEdit.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace zq::i18n {

namespace {

// qobject_cast yields null when the control is not a T. A target that does not match the control's
// type therefore writes nothing instead of failing.
template <typename T, typename Write> void WriteTo(QObject* control, Write write) {
    if (auto* typed = qobject_cast<T*>(control)) {
        write(typed);
    }
}

} // namespace

void WriteLocText(QObject* control, const TLocPlacement& placement) {
    // A component passes its QPointer here, and that pointer is null once the control has been
    // deleted.
    if (control == nullptr) {
        return;
    }
    // The placement's text is read as UTF-8.
    const QString text = QString::fromStdString(placement.Text);
    const int index = placement.Index;
    switch (placement.Target) {
    case TLocTarget::Nothing:
        return;
    case TLocTarget::LabelCaption:
        WriteTo<QLabel>(control, [&](QLabel* label) { label->setText(text); });
        return;
    case TLocTarget::MenuItemCaption:
        // A submenu stands in the menu as its title; a plain item is an action.
        WriteTo<QAction>(control, [&](QAction* action) { action->setText(text); });
        // A QMenu is not a QAction, so at most one of the two writes applies.
        WriteTo<QMenu>(control, [&](QMenu* menu) { menu->setTitle(text); });
        return;
    case TLocTarget::ButtonCaption:
        WriteTo<QPushButton>(control, [&](QPushButton* button) { button->setText(text); });
        return;
    case TLocTarget::CheckBoxCaption:
        WriteTo<QCheckBox>(control, [&](QCheckBox* box) { box->setText(text); });
        return;
    case TLocTarget::LabeledEditLabel:
        WriteTo<widgets::TLabeledEdit>(control,
                                       [&](widgets::TLabeledEdit* edit) { edit->SetLabelText(text); });
        return;
    case TLocTarget::RadioButtonCaption:
        WriteTo<QRadioButton>(control, [&](QRadioButton* button) { button->setText(text); });
        return;
    case TLocTarget::ToolButtonCaption:
        WriteTo<QToolButton>(control, [&](QToolButton* button) { button->setText(text); });
        return;
    case TLocTarget::ToolButtonHint:
        WriteTo<QToolButton>(control, [&](QToolButton* button) { button->setToolTip(text); });
        return;
    case TLocTarget::GroupBoxCaption:
    // Both targets write a group box title; a control that is not a QGroupBox gets no text.
    case TLocTarget::RadioGroupCaption:
        WriteTo<QGroupBox>(control, [&](QGroupBox* box) { box->setTitle(text); });
        return;
    case TLocTarget::FormCaption:
        WriteTo<QWidget>(control, [&](QWidget* form) { form->setWindowTitle(text); });
        return;
    case TLocTarget::FormHelpFile:
        // The help file name is stored as a dynamic property under kHelpFileProperty, not as
        // visible text.
        WriteTo<QWidget>(control, [&](QWidget* form) { form->setProperty(zq::widgets::kHelpFileProperty, text); });
        return;
    case TLocTarget::RadioGroupItem:
        WriteTo<widgets::TRadioGroup>(control,
                                      [&](widgets::TRadioGroup* group) { group->SetItemText(index, text); });
        return;
    case TLocTarget::ComboBoxItem:
        WriteTo<QComboBox>(control, [&](QComboBox* box) {
            // Items past the box's current count are skipped, so a placement for item 1 of a
            // one-item box writes nothing.
            if (index < box->count()) {
                box->setItemText(index, text);
            }
        });
        return;
    case TLocTarget::StatusBarPanel:
        WriteTo<widgets::TPanelStatusBar>(
            control, [&](widgets::TPanelStatusBar* bar) { bar->SetPanelText(index, text); });
        // A target value not listed above falls out of the switch and writes nothing.
        return;
    }
}

} // namespace zq::i18n
