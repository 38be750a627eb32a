#include "RegisterDialog.h"

#include "DialogParts.h"
#include "device/ValueFormat.h"
#include "i18n/LocGroupData.h"
#include "i18n/extra/DataFormatTexts.h"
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
    leMBURPropsAddr->Edit()->setMaxLength(6);
    leMBURPropsName = new TLabeledEdit(this);
    leMBURPropsName->setObjectName("leMBURPropsName");
    lbMBURPropsValType = new QLabel(this);
    lbMBURPropsValType->setObjectName("lbMBURPropsValType");
    cbMBURPropsValType = new QComboBox(this);
    cbMBURPropsValType->setObjectName("cbMBURPropsValType");
    lbMBURPropsValType->setBuddy(cbMBURPropsValType);
    LocalizeValTypes(cbMBURPropsValType);
    cbMBURPropsValType->setCurrentIndex(0);
    cbMBURPropsReadOnly = new QCheckBox(this);
    cbMBURPropsReadOnly->setObjectName("cbMBURPropsReadOnly");
    lbMBURPropsFormat = new QLabel(this);
    lbMBURPropsFormat->setObjectName("lbMBURPropsFormat");
    cbMBURPropsFormat = new QComboBox(this);
    cbMBURPropsFormat->setObjectName("cbMBURPropsFormat");
    lbMBURPropsFormat->setBuddy(cbMBURPropsFormat);
    lbMBURPropsOrder = new QLabel(this);
    lbMBURPropsOrder->setObjectName("lbMBURPropsOrder");
    cbMBURPropsOrder = new QComboBox(this);
    cbMBURPropsOrder->setObjectName("cbMBURPropsOrder");
    lbMBURPropsOrder->setBuddy(cbMBURPropsOrder);
    // As wide as the texts of the current language.
    cbMBURPropsFormat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbMBURPropsOrder->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbMBURPropsFormat->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    cbMBURPropsOrder->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    LocalizeFormat();
    cbMBURPropsFormat->setCurrentIndex(0);
    cbMBURPropsOrder->setCurrentIndex(0);
    // The word order means something only for a value of several registers.
    const auto followFormat = [this](int index) {
        const bool several = index >= 0 && FormatWidth(static_cast<TValueFormat>(index)) > 1;
        lbMBURPropsOrder->setEnabled(several);
        cbMBURPropsOrder->setEnabled(several);
    };
    connect(cbMBURPropsFormat, &QComboBox::currentIndexChanged, this, followFormat);
    followFormat(0);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->addWidget(leMBURPropsAddr, 0, 0);
    grid->addWidget(leMBURPropsName, 0, 1, 1, 2);
    auto* kind = new QVBoxLayout;
    kind->setSpacing(2);
    kind->addWidget(lbMBURPropsValType);
    kind->addWidget(cbMBURPropsValType);
    grid->addLayout(kind, 1, 0, 1, 2);
    grid->addWidget(cbMBURPropsReadOnly, 1, 2, Qt::AlignBottom);
    auto* format = new QVBoxLayout;
    format->setSpacing(2);
    format->addWidget(lbMBURPropsFormat);
    format->addWidget(cbMBURPropsFormat);
    grid->addLayout(format, 2, 0, 1, 2);
    auto* order = new QVBoxLayout;
    order->setSpacing(2);
    order->addWidget(lbMBURPropsOrder);
    order->addWidget(cbMBURPropsOrder);
    grid->addLayout(order, 2, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    AddOffsetNote(this, layout);
    layout->addStretch(1);
    AddOkCancel(this, layout, btOK, btCancel);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);

    widgets::SetTabChain({leMBURPropsAddr, leMBURPropsName, cbMBURPropsValType, cbMBURPropsReadOnly,
                          cbMBURPropsFormat, cbMBURPropsOrder, btOK, btCancel});

    // F1 on the format or word order choice explains the formats.
    widgets::InstallHelpKey(this, [this] {
        return cbMBURPropsFormat->hasFocus() || cbMBURPropsOrder->hasFocus() ? widgets::kHelpDataFormats
                                                                             : widgets::kHelpRegisterDialog;
    });
    resize(498, minimumSizeHint().height());
}

void TfmSetMBURProps::RegisterTexts() {
    FLoc.Register(i18n::LocApplication, i18n::kLocGroupWSetMbuProps);
}

void TfmSetMBURProps::LocalizeFormat() {
    lbMBURPropsFormat->setText(ToQString(i18n::DataFormatText("LBFORMAT")));
    lbMBURPropsOrder->setText(ToQString(i18n::DataFormatText("LBORDER")));
    LocalizeFormatList(cbMBURPropsFormat);
    LocalizeWordOrderList(cbMBURPropsOrder);
    FitToContents(this);
}

} // namespace zq
