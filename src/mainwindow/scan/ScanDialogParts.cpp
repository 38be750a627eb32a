/*
 * Helpers shared by the scan windows: texts from the find-device group, number fields with their
 * parsing and refusal, and the rows of Start, Stop, progress, status and end buttons added to a
 * dialog's box layout. Each helper creates its widgets with the given dialog or parent as their Qt
 * parent, so they are deleted with it.
 */
#include "ScanDialogParts.h"

#include "device/Numbers.h"
#include "i18n/extra/FindDeviceTexts.h"
#include "widgets/QtText.h"
#include "i18n/extra/RtuTexts.h"
#include "widgets/Help.h"
#include "widgets/LabeledEdit.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace zq::mainwindow {

QString FindText(std::string_view key) {
    return ToQString(i18n::LocExtraText(i18n::kFindDeviceTexts, key));
}

// The protocol's name comes from the RTU settings form's texts: Rtu gives the RTU key, and any
// other protocol gives the TCP key.
QString TargetText(const TScanTarget& target) {
    const std::string_view protocol = target.Protocol == TModbusProtocol::Rtu ? "CBPROTOCOLRTU" : "CBPROTOCOLTCP";
    return FindText("CONVERTER") + ": " + ToQString(target.Host) + ":" +
           QString::number(target.Port) + ", " +
           ToQString(i18n::LocExtraText(i18n::kRtuSettingsForm, protocol));
}

widgets::TLabeledEdit* NumberField(QWidget* parent, const char* name, int maxLength) {
    auto* field = new widgets::TLabeledEdit(parent);
    field->setObjectName(name);
    // Typing stops at maxLength; the width set below is that of maxLength + 3 zeros, which is 8
    // for a 5-digit field.
    field->Edit()->setMaxLength(maxLength);
    // Room for the longest number whatever its caption's length.
    field->Edit()->setMinimumWidth(field->fontMetrics().horizontalAdvance(QString(maxLength + 3, QChar('0'))));
    return field;
}

std::optional<std::int64_t> FieldNumber(const widgets::TLabeledEdit* field, std::int64_t lo, std::int64_t hi) {
    // The default, lo - 1, lies below the range, so any result under lo, the default included, is
    // refused below.
    const std::int64_t value = CanonicalInRangeDef(field->Text().trimmed().toStdString(), lo, hi, lo - 1);
    if (value < lo)
        return std::nullopt;
    return value;
}

bool RefuseField(QLabel* status, widgets::TLabeledEdit* field, std::string_view key) {
    status->setText(FindText(key));
    field->setFocus();
    field->Edit()->selectAll();
    // Returning false lets a caller return this call's result directly.
    return false;
}

TScanControls AddScanControls(QDialog* dialog, QBoxLayout* layout) {
    TScanControls controls{new QPushButton(dialog), new QPushButton(dialog), new QProgressBar(dialog),
                           new QLabel(dialog)};
    controls.Start->setObjectName("btStart");
    controls.Stop->setObjectName("btStop");
    // Stop starts disabled and never becomes the default button, so Enter cannot stop a probe.
    controls.Stop->setEnabled(false);
    controls.Stop->setAutoDefault(false);
    controls.Progress->setObjectName("pbProgress");
    controls.Progress->setTextVisible(false);
    controls.Status->setObjectName("lbStatus");
    controls.Status->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->addWidget(controls.Start);
    row->addWidget(controls.Stop);
    row->addWidget(controls.Progress, 1);
    layout->addLayout(row);
    layout->addWidget(controls.Status);
    return controls;
}

std::pair<QPushButton*, QPushButton*> AddEndButtons(QDialog* dialog, QBoxLayout* layout, const char* take,
                                                   const char* close) {
    std::pair<QPushButton*, QPushButton*> buttons{new QPushButton(dialog), new QPushButton(dialog)};
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const auto& [button, name] : {std::pair{buttons.first, take}, std::pair{buttons.second, close}}) {
        button->setObjectName(name);
        // Enter in a field starts the search: neither of these is the default.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    layout->addLayout(row);
    return buttons;
}

void TakeHelpFile(QDialog* dialog) {
    // A dialog without a parent keeps whatever help file property it already has.
    if (const QWidget* form = dialog->parentWidget())
        dialog->setProperty(widgets::kHelpFileProperty, widgets::FormHelpFile(form->window()));
}

} // namespace zq::mainwindow
