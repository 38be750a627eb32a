/*
 * Builds and runs the modal dialog that asks for one holding register's value. Ask copies a
 * request into the dialog's public input fields, Execute fills the labels and the entry and runs
 * exec, and Validate re-checks the entry on every text change, storing the value, its text and the
 * registers it spans, and enabling the buttons to match. Each of the four lower buttons closes the
 * dialog with its own result code, and Escape or closing the window goes through reject to
 * vrCancel. After an add or write-all result, Ask validates once more so the answer carries the
 * entry as it stood when the dialog closed.
 */
#include "ValueNeededDialog.h"

#include "DeviceLines.h"
#include "Numbers.h"
#include "i18n/LocApplication.h"
#include "i18n/LocGroupData.h"
#include "i18n/extra/DataFormatTexts.h"
#include "i18n/qt/LocQtForm.h"
#include "widgets/Help.h"
#include "widgets/LabeledEdit.h"
#include "widgets/WriteButton.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace zq {

namespace {

QString Q(const std::string& Text) {
    return QString::fromStdString(Text);
}

std::string Text(std::string_view Key) {
    return i18n::LocText("VALUENEEDED", Key);
}

} // namespace

// The separator is read from the default QLocale once, here; Validate, KindText and every later
// Execute use this same value.
TfmRHValueNeeded::TfmRHValueNeeded(QWidget* Parent)
    : QDialog(Parent), DecimalSeparator(QLocale().decimalPoint().toStdString()) {
    setObjectName("fmRHValueNeeded");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // A register in a format beyond its kind: F1 explains the format.
    widgets::InstallHelpKey(this, [this] {
        return Format.Format == TValueFormat::Kind ? widgets::kHelpValueEntry : widgets::kHelpDataFormats;
    });

    gbRHolding = new QGroupBox(this);
    gbRHolding->setObjectName("gbRHolding");
    lbRHName = new QLabel(gbRHolding);
    lbRHName->setObjectName("lbRHName");
    lbRHName->setWordWrap(true);
    lbRHName->setTextFormat(Qt::PlainText);
    lbRHName->setMinimumWidth(320);
    lbRHRange = new QLabel(gbRHolding);
    lbRHRange->setObjectName("lbRHRange");
    lbRHRange->setTextFormat(Qt::PlainText);
    leRHValueNeeded = new widgets::TLabeledEdit(gbRHolding);
    leRHValueNeeded->setObjectName("leRHValueNeeded");
    lbRHValueNeeded = new QLabel(gbRHolding);
    lbRHValueNeeded->setObjectName("lbRHValueNeeded");
    lbRHValueNeeded->setTextFormat(Qt::PlainText);
    btRHVNNew = new QPushButton(gbRHolding);
    btRHVNNew->setObjectName("btRHVNNew");
    // As the default button, Enter in the entry presses it and closes with vrAdd, but only while
    // Validate has left it enabled.
    btRHVNNew->setDefault(true);
    btRHVNCancel = new QPushButton(gbRHolding);
    btRHVNCancel->setObjectName("btRHVNCancel");
    btRHVWriteAll = new QPushButton(this);
    btRHVWriteAll->setObjectName("btRHVWriteAll");
    widgets::MarkAsWriteButton(*btRHVWriteAll);
    btRHVCancelAll = new QPushButton(this);
    btRHVCancelAll->setObjectName("btRHVCancelAll");

    auto* frame = new QVBoxLayout(gbRHolding);
    frame->addWidget(lbRHName);
    frame->addWidget(lbRHRange);
    frame->addSpacing(4);
    frame->addWidget(leRHValueNeeded);
    frame->addWidget(lbRHValueNeeded);
    auto* entryButtons = new QHBoxLayout;
    entryButtons->addStretch();
    entryButtons->addWidget(btRHVNNew);
    entryButtons->addWidget(btRHVNCancel);
    frame->addLayout(entryButtons);

    auto* setButtons = new QHBoxLayout;
    setButtons->addWidget(btRHVWriteAll);
    setButtons->addStretch();
    setButtons->addWidget(btRHVCancelAll);

    auto* form = new QVBoxLayout(this);
    form->addWidget(gbRHolding);
    form->addLayout(setButtons);
    // A dialog border: the user does not resize it.
    form->setSizeConstraint(QLayout::SetFixedSize);

    // exec in Execute returns whichever code done receives here.
    connect(btRHVNNew, &QPushButton::clicked, this, [this] { done(vrAdd); });
    connect(btRHVNCancel, &QPushButton::clicked, this, [this] { done(vrCancel); });
    connect(btRHVWriteAll, &QPushButton::clicked, this, [this] { done(vrWriteAll); });
    connect(btRHVCancelAll, &QPushButton::clicked, this, [this] { done(vrCancelAll); });
    // Validate runs on every keystroke, so the buttons and the result line always match the typed
    // text.
    connect(leRHValueNeeded->Edit(), &QLineEdit::textChanged, this, [this] { Validate(); });
}

// The form group is unbound by FLocForm as the dialog goes.
TfmRHValueNeeded::~TfmRHValueNeeded() = default;

// QDialog's own reject would close with QDialog::Rejected; routing it through done keeps every way
// out of the dialog among the four result codes.
void TfmRHValueNeeded::reject() {
    done(vrCancel);
}

TValKindFlags TfmRHValueNeeded::Flags() const {
    return TValKindFlags{Signed, Decimal1, Decimal2, IsChar};
}

std::string TfmRHValueNeeded::KindText(std::uint16_t Raw) const {
    return RegValueToText(Raw, Signed, Decimal1, Decimal2, IsChar, DecimalSeparator);
}

std::string TfmRHValueNeeded::EntryText() const {
    return leRHValueNeeded->Text().toStdString();
}

// With an invalid entry, Value, Registers and RegisterCount keep what the last valid entry left,
// while ValueText is replaced by the check's text in either case.
bool TfmRHValueNeeded::Validate() {
    const TValueCheck check = Format.Format == TValueFormat::Kind
                                  ? CheckValueEntry(EntryText(), Flags(), ValMin, ValMax, DecimalSeparator)
                                  : CheckFormatEntry(EntryText(), Format, DecimalSeparator);
    ValueValid = check.Valid;
    if (ValueValid) {
        Value = check.Value;
        Registers = check.Registers;
        RegisterCount = check.Count;
    }
    ValueText = check.ValueText;
    btRHVWriteAll->setEnabled(ValueValid);
    // Write-all needs a valid value; the add/change button also stays usable when an entry is
    // already pending, whatever the typed text.
    btRHVNNew->setEnabled(ValueValid || HasPending);
    btRHVCancelAll->setEnabled(true);
    btRHVNCancel->setEnabled(true);
    // A refusal says why the typed text is no value of the format.
    lbRHValueNeeded->setText(Q(ValueValid               ? Text("CMVALWRITE") + " " + ValueText
                               : !check.Refusal.empty() ? check.Refusal
                                                        : Text("CMVALWRITENOT")));
    return ValueValid;
}

int TfmRHValueNeeded::Execute(const std::string& InitialText) {
    if (ReadOnly)
        return vrCancel;
    gbRHolding->setTitle(Q(Text("CPREDIT") + " " + std::to_string(RegNo)));
    lbRHName->setText(Q(RegName));
    // A register in a format shows the format (and word order) where a kind shows its range.
    if (Format.Format == TValueFormat::Kind)
        lbRHRange->setText(Q(i18n::LocText("SETMBU", "CPRVRANGE1") + " " + KindText(ValMin) + " " +
                             i18n::LocText("SETMBU", "CPRVRANGE2") + " " + KindText(ValMax)));
    else
        lbRHRange->setText(Q(i18n::DataFormatText("LBFORMAT") + ": " + FormatLabel(Format)));
    {
        // Blocked so setting the initial text does not trigger Validate through textChanged; it
        // runs once, explicitly, just below.
        const QSignalBlocker quiet(leRHValueNeeded->Edit());
        leRHValueNeeded->SetText(Q(std::string(TrimBlanks(InitialText))));
    }
    Validate();
    // Without a pending entry the result line starts empty even though Validate filled it; the
    // buttons keep Validate's state.
    if (!HasPending)
        lbRHValueNeeded->clear();
    btRHVNNew->setText(Q(Text(HasPending ? "CPRECHG" : "CPREADD")));
    btRHVWriteAll->setText(Q(Text(SingleMode ? "CPREWONE" : "CPREWALL")));
    btRHVCancelAll->setText(Q(Text(SingleMode ? "CPRECONE" : "CPRECALL")));
    // Selecting all lets the first keystroke replace the initial text.
    leRHValueNeeded->Edit()->selectAll();
    leRHValueNeeded->Edit()->setFocus();
    return exec();
}

TValueAnswer TfmRHValueNeeded::Ask(const TValueRequest& Request) {
    RegNo = Request.RegNo;
    RegName = Request.RegName;
    ValMin = Request.ValMin;
    ValMax = Request.ValMax;
    Signed = Request.Flags.Signed;
    Decimal1 = Request.Flags.Decimal1;
    Decimal2 = Request.Flags.Decimal2;
    IsChar = Request.Flags.IsChar;
    ReadOnly = Request.ReadOnly;
    SingleMode = Request.SingleMode;
    HasPending = Request.HasPending;
    Format = Request.Format;
    TValueAnswer answer;
    answer.Result = Execute(Request.InitialText);
    // Only add and write-all carry a value; every other result leaves the answer's defaults. Count
    // is forced to 0 for an invalid entry, because Registers may still hold an earlier valid
    // entry's words.
    if (answer.Result == vrAdd || answer.Result == vrWriteAll) {
        answer.Valid = Validate();
        answer.Value = Value;
        answer.ValueText = ValueText;
        answer.EntryText = EntryText();
        answer.Registers = Registers;
        answer.Count = answer.Valid ? RegisterCount : 0;
    }
    return answer;
}

i18n::TLocGroup& TfmRHValueNeeded::RegisterLocGroup(i18n::TLocApplication& App) {
    // The form object is made on the first call only; later calls bind the group again through the
    // same object.
    if (!FLocForm)
        FLocForm = std::make_unique<i18n::TLocQtForm>(this);
    return FLocForm->Register(App, i18n::kLocGroupWValueNeeded);
}

} // namespace zq
