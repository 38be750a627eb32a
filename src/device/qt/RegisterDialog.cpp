/*
 * Builds the register dialog: address, name, value kind list with its label, a read-only box, the
 * offset note and OK/Cancel. Like the group dialog, it only collects fields; OK accepts without
 * checking. The kind list is filled at construction with the locale's decimal separator, and
 * RegisterTexts binds the WSETMBUPROPS texts through FLoc.
 */
#include "RegisterDialog.h"

#include "DialogParts.h"
#include "i18n/LocGroupData.h"
#include "widgets/Help.h"
#include "widgets/LabeledEdit.h"
#include "widgets/TabOrder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq {

using widgets::TLabeledEdit;

TfmSetMBURProps::TfmSetMBURProps(QWidget* Parent) : QDialog(Parent), FLoc(this) {
    setObjectName("fmSetMBURProps");
    setModal(true);

    leMBURPropsAddr = new TLabeledEdit(this);
    leMBURPropsAddr->setObjectName("leMBURPropsAddr");
    // Six characters for the address, as in the group dialog.
    leMBURPropsAddr->Edit()->setMaxLength(6);
    leMBURPropsName = new TLabeledEdit(this);
    leMBURPropsName->setObjectName("leMBURPropsName");
    lbMBURPropsValType = new QLabel(this);
    lbMBURPropsValType->setObjectName("lbMBURPropsValType");
    cbMBURPropsValType = new QComboBox(this);
    cbMBURPropsValType->setObjectName("cbMBURPropsValType");
    // The label's shortcut moves focus to the list.
    lbMBURPropsValType->setBuddy(cbMBURPropsValType);
    LocalizeValTypes(cbMBURPropsValType);
    // A new dialog starts on the first kind.
    cbMBURPropsValType->setCurrentIndex(0);
    cbMBURPropsReadOnly = new QCheckBox(this);
    cbMBURPropsReadOnly->setObjectName("cbMBURPropsReadOnly");

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->addWidget(leMBURPropsAddr, 0, 0);
    grid->addWidget(leMBURPropsName, 0, 1, 1, 2);
    auto* kind = new QVBoxLayout;
    kind->setSpacing(2);
    kind->addWidget(lbMBURPropsValType);
    kind->addWidget(cbMBURPropsValType);
    grid->addLayout(kind, 1, 0, 1, 2);
    // Aligned to the bottom so the box lines up with the list under its label.
    grid->addWidget(cbMBURPropsReadOnly, 1, 2, Qt::AlignBottom);
    grid->setColumnStretch(0, 1);
    // Columns stretch 1:2:2, so the name and kind get the most width.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    AddOffsetNote(this, layout);
    layout->addStretch(1);
    AddOkCancel(this, layout, btOK, btCancel);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);

    widgets::SetTabChain(
        {leMBURPropsAddr, leMBURPropsName, cbMBURPropsValType, cbMBURPropsReadOnly, btOK, btCancel});

    widgets::InstallHelpKey(this, widgets::kHelpRegisterDialog);
    // Width 498, height the least the layout allows.
    resize(498, minimumSizeHint().height());
}

void TfmSetMBURProps::RegisterTexts() {
    FLoc.Register(i18n::LocApplication, i18n::kLocGroupWSetMbuProps);
}

} // namespace zq
