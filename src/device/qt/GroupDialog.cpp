/*
 * Builds the register group dialog: low and high address, an update period with its unit list, a
 * name, an enabled box, the offset note and OK/Cancel. OK accepts straight away and no field is
 * checked here. The device editor fills the fields before showing the dialog and reads them
 * afterwards. RegisterTexts binds the WSETMBUGROUP texts through FLoc, which is tied to this form.
 */
#include "GroupDialog.h"

#include "DialogParts.h"
#include "i18n/LocGroupData.h"
#include "widgets/Help.h"
#include "widgets/LabeledEdit.h"
#include "widgets/TabOrder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq {

using widgets::TLabeledEdit;

namespace {

TLabeledEdit* NamedEdit(QWidget* Parent, const char* Name, int MaxLength) {
    auto* edit = new TLabeledEdit(Parent);
    edit->setObjectName(Name);
    // A length of 0 or less keeps the edit's own limit, which the name field uses.
    if (MaxLength > 0)
        edit->Edit()->setMaxLength(MaxLength);
    return edit;
}

} // namespace

TfmSetMBURGroup::TfmSetMBURGroup(QWidget* Parent) : QDialog(Parent), FLoc(this) {
    setObjectName("fmSetMBURGroup");
    setModal(true);

    // Six characters for each address edit.
    leMBURGroupLo = NamedEdit(this, "leMBURGroupLo", 6);
    leMBURGroupHi = NamedEdit(this, "leMBURGroupHi", 6);
    leMBURGroupUpdatePer = NamedEdit(this, "leMBURGroupUpdatePer", 10);
    // A new dialog starts with period 25 in the first unit, enabled.
    leMBURGroupUpdatePer->SetText("25");
    cbMBURGroupUpdatePerUnits = new QComboBox(this);
    cbMBURGroupUpdatePerUnits->setObjectName("cbMBURGroupUpdatePerUnits");
    // As wide as the unit texts of the current language (not those it was first shown with): the
    // period edit beside it gives way when a language's labels are longer.
    cbMBURGroupUpdatePerUnits->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A fixed size taken from the adjusted contents, so the period edit beside it gives way.
    cbMBURGroupUpdatePerUnits->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    LocalizeUnitList(cbMBURGroupUpdatePerUnits);
    cbMBURGroupUpdatePerUnits->setCurrentIndex(0);
    leMBURGroupName = NamedEdit(this, "leMBURGroupName", 0);
    cbMBURGroupEn = new QCheckBox(this);
    cbMBURGroupEn->setObjectName("cbMBURGroupEn");
    cbMBURGroupEn->setChecked(true);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->addWidget(leMBURGroupLo, 0, 0);
    grid->addWidget(leMBURGroupHi, 0, 1);
    auto* period = new QHBoxLayout;
    period->addWidget(leMBURGroupUpdatePer, 1);
    period->addWidget(cbMBURGroupUpdatePerUnits, 0, Qt::AlignBottom);
    grid->addLayout(period, 0, 2);
    // The name and enabled box span all three columns.
    grid->addWidget(leMBURGroupName, 1, 0, 1, 3);
    grid->addWidget(cbMBURGroupEn, 2, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // Placed above the stretch so the note sits under the fields when shown.
    AddOffsetNote(this, layout);
    layout->addStretch(1);
    AddOkCancel(this, layout, btOK, btCancel);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);

    widgets::SetTabChain({leMBURGroupLo, leMBURGroupHi, leMBURGroupUpdatePer, cbMBURGroupUpdatePerUnits,
                          leMBURGroupName, cbMBURGroupEn, btOK, btCancel});

    widgets::InstallHelpKey(this, widgets::kHelpGroupDialog);
    // Width 497, height the least the layout allows.
    resize(497, minimumSizeHint().height());
}

void TfmSetMBURGroup::RegisterTexts() {
    FLoc.Register(i18n::LocApplication, i18n::kLocGroupWSetMbuGroup);
}

} // namespace zq
