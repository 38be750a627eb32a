/*
 * A modal Qt dialog that edits the device description in the TVelquaSettings record it holds by
 * reference. Execute loads the title, request size limit and write function into the form, fills
 * both lists and runs the dialog. Group and register entries are added, changed, deleted or
 * enabled directly in the record through the SetMBURH* and Delete* calls, each followed by
 * FillLists. The offset is stored when its box is left. The title, limit and write function reach
 * the record only through ReadForm when OK is pressed. Refusals are reported through the IPrompt
 * given to the constructor.
 */
#include "DeviceEditor.h"

#include "DialogParts.h"
#include "GroupDialog.h"
#include "RegisterDialog.h"
#include "device/DeviceLines.h"
#include "device/Numbers.h"
#include "device/Period.h"
#include "device/RegisterLists.h"
#include "device/SetMBUError.h"
#include "device/ValueKinds.h"
#include "i18n/LocGroupData.h"
#include "i18n/extra/FindDeviceTexts.h"
#include "widgets/Help.h"
#include "widgets/LabeledEdit.h"
#include "widgets/RadioGroup.h"
#include "widgets/TabOrder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zq {

using widgets::TLabeledEdit;

namespace {

// The table at a position of the group dialog's list (holding registers without a choice).
TModBusTable TableAt(int Position) {
    // Position 0, the -1 of an empty selection, and positions past the table list all give holding
    // registers.
    return Position > 0 && Position < static_cast<int>(std::size(kAllTables))
               ? kAllTables[Position]
               : TModBusTable::HoldingRegisters;
}

QPushButton* NamedButton(QWidget* Parent, const char* Name) {
    auto* button = new QPushButton(Parent);
    button->setObjectName(Name);
    // Not auto-default, so a focused list button does not take Enter away from the dialog's
    // default button.
    button->setAutoDefault(false);
    return button;
}

// The selected line's row, or -1: lines stand in the order of the record's entries.
int SelectedRow(const QListWidget* List) {
    const QList<QListWidgetItem*> selected = List->selectedItems();
    // The row indexes the record's vector directly, because FillList keeps line i for entry i.
    return selected.isEmpty() ? -1 : List->row(selected.constFirst());
}

// Lines replaced in place, missing ones appended, surplus ones deleted, so selection and
// scrolling survive a refill. Checkable lines take their check marks from Checked.
template <typename Entry, typename LineOf>
void FillList(QListWidget* List, const std::vector<Entry>& Entries, LineOf Line,
              bool (*Checked)(const Entry&) = nullptr) {
    // Blocking signals stops setCheckState from firing itemChanged, which would run
    // clMBURHGroupsClickCheck in the middle of a refill.
    const QSignalBlocker block(List);
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        const int row = static_cast<int>(i);
        QListWidgetItem* item = List->item(row);
        if (item == nullptr) {
            item = new QListWidgetItem(List);
            // Only new lines get the checkable flag, because reused lines already have it.
            if (Checked != nullptr)
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
        item->setText(ToQString(Line(Entries[i])));
        if (Checked != nullptr)
            item->setCheckState(Checked(Entries[i]) ? Qt::Checked : Qt::Unchecked);
    }
    while (List->count() > static_cast<int>(Entries.size()))
        delete List->takeItem(List->count() - 1);
}

QWidget* ButtonColumn(QWidget* Parent, std::initializer_list<QPushButton*> Buttons) {
    auto* column = new QWidget(Parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : Buttons)
        layout->addWidget(button);
    // The stretch keeps the buttons packed at the top of the column.
    layout->addStretch(1);
    return column;
}

} // namespace

// Builds the widgets once. Both entry dialogs are children of this one and are reused for every
// add and edit. Nothing is read from the record until Execute runs.
TfmSetMBU::TfmSetMBU(TVelquaSettings& Unit, IPrompt& Prompt, QWidget* Parent)
    : QDialog(Parent), FUnit(Unit), FPrompt(Prompt), FGroupDialog(new TfmSetMBURGroup(this)),
      FPropsDialog(new TfmSetMBURProps(this)), FLoc(this) {
    setObjectName("fmSetMBU");
    setModal(true);

    leMBUTitle = new TLabeledEdit(this);
    leMBUTitle->setObjectName("leMBUTitle");
    lbMBURHOffset = new QLabel(this);
    lbMBURHOffset->setObjectName("lbMBURHOffset");
    cbMBURHOffset = new QComboBox(this);
    cbMBURHOffset->setObjectName("cbMBURHOffset");
    cbMBURHOffset->setEditable(true);
    // Typed offsets are not added to the drop-down list. The event filter validates the offset
    // when the box loses focus.
    cbMBURHOffset->setInsertPolicy(QComboBox::NoInsert);
    cbMBURHOffset->addItems({"0", "1", "40001"});
    cbMBURHOffset->lineEdit()->setMaxLength(6);
    cbMBURHOffset->installEventFilter(this);
    lbMBURHOffset->setBuddy(cbMBURHOffset);
    leMBURHReadSizeMax = new TLabeledEdit(this);
    leMBURHReadSizeMax->setObjectName("leMBURHReadSizeMax");
    leMBURHReadSizeMax->Edit()->setMaxLength(4);
    rgMBURHWriteFN = new widgets::TRadioGroup(this);
    rgMBURHWriteFN->setObjectName("rgMBURHWriteFN");
    rgMBURHWriteFN->SetColumns(2);
    rgMBURHWriteFN->SetItems({"6", "16"});

    gbMBURHGroups = new QGroupBox(this);
    gbMBURHGroups->setObjectName("gbMBURHGroups");
    clMBURHGroups = new QListWidget(gbMBURHGroups);
    clMBURHGroups->setObjectName("clMBURHGroups");
    btMBURHGAdd = NamedButton(gbMBURHGroups, "btMBURHGAdd");
    btMBURHGEdit = NamedButton(gbMBURHGroups, "btMBURHGEdit");
    btMBURHGDelete = NamedButton(gbMBURHGroups, "btMBURHGDelete");
    btMBURHGPropose = NamedButton(gbMBURHGroups, "btMBURHGPropose");
    // Execute shows this button only when ProposeGroups is set.
    btMBURHGPropose->hide();
    auto* groups = new QHBoxLayout(gbMBURHGroups);
    groups->addWidget(clMBURHGroups, 1);
    groups->addWidget(
        ButtonColumn(gbMBURHGroups, {btMBURHGAdd, btMBURHGEdit, btMBURHGDelete, btMBURHGPropose}));

    gbMBURHProps = new QGroupBox(this);
    gbMBURHProps->setObjectName("gbMBURHProps");
    lbMBURHProps = new QListWidget(gbMBURHProps);
    lbMBURHProps->setObjectName("lbMBURHProps");
    btMBURHPAdd = NamedButton(gbMBURHProps, "btMBURHPAdd");
    btMBURHPEdit = NamedButton(gbMBURHProps, "btMBURHPEdit");
    btMBURHPDelete = NamedButton(gbMBURHProps, "btMBURHPDelete");
    auto* props = new QHBoxLayout(gbMBURHProps);
    props->addWidget(lbMBURHProps, 1);
    props->addWidget(ButtonColumn(gbMBURHProps, {btMBURHPAdd, btMBURHPEdit, btMBURHPDelete}));

    auto* top = new QGridLayout;
    top->setHorizontalSpacing(16);
    top->addWidget(leMBUTitle, 0, 0, 1, 2);
    auto* offset = new QVBoxLayout;
    offset->setSpacing(2);
    offset->addWidget(lbMBURHOffset);
    offset->addWidget(cbMBURHOffset);
    top->addLayout(offset, 1, 0);
    top->addWidget(leMBURHReadSizeMax, 1, 1);
    top->addWidget(rgMBURHWriteFN, 0, 2, 2, 1);
    top->setColumnStretch(0, 1);
    top->setColumnStretch(1, 1);

    auto* lists = new QHBoxLayout;
    // Group lines are the longer ones.
    lists->addWidget(gbMBURHGroups, 3);
    // FitListLines relies on this 3:2 share when it works out how much wider the dialog must be.
    lists->addWidget(gbMBURHProps, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    AddOkCancel(this, layout, btOK, btCancel);

    connect(btOK, &QPushButton::clicked, this, &TfmSetMBU::btOKClick);
    connect(btMBURHGAdd, &QPushButton::clicked, this, &TfmSetMBU::btMBURHGAddClick);
    connect(btMBURHGEdit, &QPushButton::clicked, this, &TfmSetMBU::btMBURHGEditClick);
    connect(btMBURHGDelete, &QPushButton::clicked, this, &TfmSetMBU::btMBURHGDeleteClick);
    connect(btMBURHGPropose, &QPushButton::clicked, this, &TfmSetMBU::btMBURHGProposeClick);
    connect(btMBURHPAdd, &QPushButton::clicked, this, &TfmSetMBU::btMBURHPAddClick);
    connect(btMBURHPEdit, &QPushButton::clicked, this, &TfmSetMBU::btMBURHPEditClick);
    connect(btMBURHPDelete, &QPushButton::clicked, this, &TfmSetMBU::btMBURHPDeleteClick);
    // Checking or unchecking a group line stores the new En through clMBURHGroupsClickCheck.
    connect(clMBURHGroups, &QListWidget::itemChanged, this, [this] { clMBURHGroupsClickCheck(); });
    // Double click on either list edits the entry under it.
    connect(clMBURHGroups, &QListWidget::itemDoubleClicked, this, [this] { btMBURHGEditClick(); });
    connect(lbMBURHProps, &QListWidget::itemDoubleClicked, this, [this] { btMBURHPEditClick(); });
    // Enter and Delete on a line act on it, as its Edit and Delete buttons do: a list passes
    // Enter on to the dialog, whose default button would close the editor.
    clMBURHGroups->installEventFilter(this);
    lbMBURHProps->installEventFilter(this);

    widgets::SetTabChain({leMBUTitle, cbMBURHOffset, leMBURHReadSizeMax, rgMBURHWriteFN->Button(0),
                          rgMBURHWriteFN->Button(1), clMBURHGroups, btMBURHGAdd, btMBURHGEdit, btMBURHGDelete,
                          btMBURHGPropose, lbMBURHProps, btMBURHPAdd, btMBURHPEdit, btMBURHPDelete, btOK, btCancel});

    widgets::InstallHelpKey(this, widgets::kHelpDeviceEditor);
    // Starting size only; Execute then fits the dialog to its contents and to the longest list
    // lines.
    resize(714, 446);
}

int TfmSetMBU::Execute() {
    // The form is reloaded from the record on every call, so changes made to the record between
    // runs show up.
    btMBURHGPropose->setVisible(static_cast<bool>(ProposeGroups));
    leMBUTitle->SetText(ToQString(FUnit.MBUTitle));
    leMBURHReadSizeMax->SetText(QString::number(FUnit.MBURHReadSizeMax));
    rgMBURHWriteFN->SetItemIndex(FUnit.MBURHWriteFN ? 1 : 0);
    FillLists();
    leMBUTitle->setFocus();
    FitToContents(this);
    FitListLines();
    return exec();
}

void TfmSetMBU::FitListLines() {
    // Runs once per dialog; later calls return at once.
    if (FSized)
        return;
    FSized = true;
    // Activating the layout gives the lists their real widths before they are measured.
    layout()->activate();
    // What each list lacks for its longest line; the lists share extra width 3:2 (see the layout).
    auto lacking = [](const QListWidget* List) {
        const int needed = List->sizeHintForColumn(0) + 2 * List->frameWidth() +
                           List->verticalScrollBar()->sizeHint().width() + 4;
        return std::max(0, needed - List->width());
    };
    // Groups get 3/5 of any added width and registers 2/5, so a shortfall of L needs 5L/3 or 5L/2
    // more dialog width. Example: if groups lack 60 and registers lack 30, that gives 100 and 75,
    // and the dialog grows by 100.
    const int extra = std::max(lacking(clMBURHGroups) * 5 / 3, lacking(lbMBURHProps) * 5 / 2);
    if (extra == 0)
        return;
    int width = this->width() + extra;
    if (const QScreen* screen = this->screen())
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    resize(std::max(width, this->width()), height());
}

void TfmSetMBU::FillLists() {
    // The unary plus turns the captureless lambda into the function pointer FillList takes for
    // check marks. Group lines are checked from En.
    FillList(
        clMBURHGroups, FUnit.MBURHGroups, [this](const TMBURHGroup& G) { return MBURHGroupLine(FUnit, G); },
        +[](const TMBURHGroup& G) { return G.En; });
    FillList(lbMBURHProps, FUnit.MBURHProps,
             [this](const TMBURHProps& P) { return MBURHPropsLine(FUnit, P); });
    // Rewriting the offset box also puts back the stored offset after a refused text.
    cbMBURHOffset->setEditText(QString::number(FUnit.MBURHOffset));
}

void TfmSetMBU::LocalizeCombos() {
    LocalizeUnitList(FGroupDialog->cbMBURGroupUpdatePerUnits);
    LocalizeValTypes(FPropsDialog->cbMBURPropsValType);
    FGroupDialog->LocalizeTable();
    FPropsDialog->LocalizeFormat();
    btMBURHGPropose->setText(ToQString(i18n::LocExtraText(i18n::kFindDeviceTexts, "BTPROPOSE")));
}

void TfmSetMBU::RegisterTexts() {
    FPropsDialog->RegisterTexts();
    FGroupDialog->RegisterTexts();
    FLoc.Register(i18n::LocApplication, i18n::kLocGroupWSetMbu);
}

void TfmSetMBU::RunEntryDialog(QDialog& Dialog, QWidget* First, bool Adding,
                               const std::function<bool(TEntryRefusal*)>& Store, std::string (*ErrorText)()) {
    // The two dialogs are told apart by address, which picks the add or change title for groups or
    // for registers.
    const bool groups = &Dialog == FGroupDialog;
    Dialog.setWindowTitle(ToQString(i18n::LocText("SETMBU", groups ? (Adding ? "CPADDGRP" : "CPCHGGRP")
                                                                   : (Adding ? "CPADDPRP" : "CPCHGPRP"))));
    ShowOffsetNote(&Dialog, FUnit.MBURHOffset);
    // The lists follow the language: a longer text widens the dialog.
    FitToContents(&Dialog);
    First->setFocus();
    // A cancelled entry dialog stores nothing.
    if (Dialog.exec() != QDialog::Accepted)
        return;
    TEntryRefusal why = TEntryRefusal::None;
    // The lists are refilled only after a successful store. On refusal, Store has set why, which
    // selects the error text.
    if (Store(&why))
        FillLists();
    else
        ShowSetMBUError(FPrompt, EntryErrorText(ErrorText, why));
}

void TfmSetMBU::RunGroupDialog(int Index) {
    TfmSetMBURGroup& d = *FGroupDialog;
    RunEntryDialog(
        d, d.leMBURGroupLo, Index < 0,
        [&](TEntryRefusal* Why) {
            // Index -1 adds a group and any other index replaces that entry. The lambda runs
            // before RunEntryDialog returns, so its captured references stay valid. The period is
            // passed as the typed count plus the unit index as text.
            return SetMBURHGroup(FUnit, Index, S(d.leMBURGroupLo->Text()), S(d.leMBURGroupHi->Text()),
                                 S(d.leMBURGroupUpdatePer->Text()),
                                 std::to_string(d.cbMBURGroupUpdatePerUnits->currentIndex()),
                                 d.cbMBURGroupEn->isChecked() ? "1" : "0", S(d.leMBURGroupName->Text()), Why,
                                 TableAt(d.cbMBURGroupTable->currentIndex()));
        },
        GroupErrorText);
}

void TfmSetMBU::btMBURHGAddClick() {
    RunGroupDialog(-1);
}

void TfmSetMBU::btMBURHGEditClick() {
    const int i = SelectedRow(clMBURHGroups);
    if (i < 0 || i >= static_cast<int>(FUnit.MBURHGroups.size()))
        return;
    // Loads the dialog from this entry, then runs it with the same index so the result replaces
    // the entry.
    const TMBURHGroup& g = FUnit.MBURHGroups[static_cast<std::size_t>(i)];
    TfmSetMBURGroup& d = *FGroupDialog;
    d.cbMBURGroupEn->setChecked(g.En);
    std::int32_t count = g.UpdatePer;
    // SplitPeriod gets the period in milliseconds. Its return value selects the unit, and count is
    // shown after the call as the number in that unit.
    d.cbMBURGroupUpdatePerUnits->setCurrentIndex(SplitPeriod(count));
    d.leMBURGroupUpdatePer->SetText(QString::number(count));
    d.leMBURGroupName->SetText(ToQString(g.Name));
    d.leMBURGroupLo->SetText(QString::number(g.Lo));
    d.leMBURGroupHi->SetText(QString::number(g.Hi));
    d.cbMBURGroupTable->setCurrentIndex(static_cast<int>(g.Table));
    RunGroupDialog(i);
}

void TfmSetMBU::DeleteSelected(QListWidget* List, const char* Question,
                               bool (*Delete)(TVelquaSettings&, int)) {
    const int i = SelectedRow(List);
    // No selection, or a No answer, leaves the record as it is.
    if (i < 0 || !FPrompt.AskYesNo(i18n::LocText("SETMBU", "CPWARNING"), i18n::LocText("SETMBU", Question)))
        return;
    (void)Delete(FUnit, i);
    FillLists();
}

void TfmSetMBU::btMBURHGDeleteClick() {
    DeleteSelected(clMBURHGroups, "MBDELGRP", DeleteMBURHGroup);
}

void TfmSetMBU::btMBURHGProposeClick() {
    if (!ProposeGroups)
        return;
    // The groups are cut at the request size limit as typed, when it reads well.
    TVelquaSettings unit = FUnit;
    // CanonicalInRangeDef returns its default 0 for a typed limit that is not a canonical 1..125,
    // and the stored limit is then kept. The copy keeps the typed limit out of the record until
    // OK.
    if (const std::int64_t limit = CanonicalInRangeDef(S(leMBURHReadSizeMax->Text()), 1, 125, 0); limit != 0)
        unit.MBURHReadSizeMax = static_cast<std::uint8_t>(limit);
    const std::vector<TGroupSpan> groups = ProposeGroups(FLink, unit);
    const std::string name = i18n::LocExtraText(i18n::kFindDeviceTexts, "GROUPNAME");
    std::string refused;
    // Spans are added one at a time directly into the record, so spans accepted before a refused
    // one stay.
    for (const auto& [lo, hi] : groups) {
        // A second, in the unit list's order: ms, s, min, h.
        if (!SetMBURHGroup(FUnit, -1, std::to_string(lo), std::to_string(hi), "1", "1", "1", name)) {
            // Refused spans are listed in user numbers: with offset 40001, span 0-9 shows as
            // 40001-40010.
            refused += "\n" + std::to_string(lo + FUnit.MBURHOffset) + "-" + std::to_string(hi + FUnit.MBURHOffset);
        }
    }
    FillLists();
    if (!refused.empty())
        ShowSetMBUError(FPrompt, i18n::LocExtraText(i18n::kFindDeviceTexts, "REFUSED") + ":" + refused + "\n\n" +
                                     GroupErrorText());
    clMBURHGroups->setFocus();
}

void TfmSetMBU::clMBURHGroupsClickCheck() {
    // Runs on itemChanged from any line. It compares every line's check mark with its group's En
    // and rewrites only the groups that differ.
    for (std::size_t i = 0; i < FUnit.MBURHGroups.size(); ++i) {
        const QListWidgetItem* item = clMBURHGroups->item(static_cast<int>(i));
        if (item == nullptr)
            break;
        const bool checked = item->checkState() == Qt::Checked;
        // A copy, so its fields stay valid while SetMBURHGroup rewrites the record's groups.
        const TMBURHGroup g = FUnit.MBURHGroups[i];
        if (checked == g.En)
            continue;
        // The period goes back as plain milliseconds with unit index 0; only En changes.
        if (!SetMBURHGroup(FUnit, static_cast<int>(i), std::to_string(g.Lo), std::to_string(g.Hi),
                           std::to_string(g.UpdatePer), "0", checked ? "1" : "0", g.Name)) {
            // Refilling resets the check mark to the stored En before the error is shown.
            FillLists();
            ShowSetMBUError(FPrompt, GroupErrorText());
        }
    }
}

bool TfmSetMBU::cbMBURHOffsetExit() {
    // A refused text leaves the offset as it was: SetMBURHOffset itself would take a text that is
    // no number, or a number out of range, as 0.
    const std::uint16_t previous = FUnit.MBURHOffset;
    const bool ok = SetMBURHOffset(FUnit, S(cbMBURHOffset->currentText()));
    if (!ok) {
        FUnit.MBURHOffset = previous;
        ShowSetMBUError(FPrompt, OffsetErrorText());
    }
    // Refilled either way, because register numbers in the lines include the offset and a refused
    // text must give way to the kept offset.
    FillLists();
    return ok;
}

void TfmSetMBU::RunPropsDialog(int Index) {
    TfmSetMBURProps& d = *FPropsDialog;
    RunEntryDialog(
        d, d.leMBURPropsAddr, Index < 0,
        [&](TEntryRefusal* Why) {
            // No selection gives 5, which is no kind and is refused.
            const int code = ValKindAtListPosition(d.cbMBURPropsValType->currentIndex()).value_or(5);
            // Every register gets its kind's full range: -32768..32767 for signed kinds, otherwise
            // 0..65535.
            const std::int32_t min = ValKindMin(static_cast<std::uint8_t>(code));
            const std::string address = S(d.leMBURPropsAddr->Text());
            // On refusal the format is not set.
            if (!SetMBURHProps(FUnit, Index, address, S(d.leMBURPropsName->Text()),
                               d.cbMBURPropsReadOnly->isChecked() ? "1" : "0", std::to_string(code),
                               std::to_string(min), std::to_string(min + 65535), Why))
                return false;
            // The address was taken, so it is a canonical number.
            (void)SetMBURHFormat(FUnit, static_cast<std::uint16_t>(ParseInteger(address).value_or(0)),
                                 static_cast<TValueFormat>(std::max(d.cbMBURPropsFormat->currentIndex(), 0)),
                                 static_cast<TWordOrder>(std::max(d.cbMBURPropsOrder->currentIndex(), 0)));
            return true;
        },
        PropsErrorText);
}

void TfmSetMBU::btMBURHPAddClick() {
    RunPropsDialog(-1);
}

void TfmSetMBU::btMBURHPEditClick() {
    const int i = SelectedRow(lbMBURHProps);
    if (i < 0 || i >= static_cast<int>(FUnit.MBURHProps.size()))
        return;
    const TMBURHProps& p = FUnit.MBURHProps[static_cast<std::size_t>(i)];
    TfmSetMBURProps& d = *FPropsDialog;
    d.leMBURPropsAddr->SetText(QString::number(p.Addr));
    d.leMBURPropsName->SetText(ToQString(p.Name));
    // A ValType that is no kind leaves the combo with no selection. Unless the user picks a kind,
    // RunPropsDialog turns that into code 5, which is refused.
    d.cbMBURPropsValType->setCurrentIndex(ValKindListPosition(p.ValType).value_or(-1));
    d.cbMBURPropsReadOnly->setChecked(p.ReadOnly);
    d.cbMBURPropsFormat->setCurrentIndex(static_cast<int>(p.Format));
    d.cbMBURPropsOrder->setCurrentIndex(static_cast<int>(p.Order));
    RunPropsDialog(i);
}

void TfmSetMBU::btMBURHPDeleteClick() {
    DeleteSelected(lbMBURHProps, "MBDELPRP", DeleteMBURHProps);
}

bool TfmSetMBU::ReadForm() {
    // The title is stored before the limit is checked, so it stays in the record even when this
    // returns false and the dialog stays open.
    FUnit.MBUTitle = S(leMBUTitle->Text());
    const std::string limit = S(leMBURHReadSizeMax->Text());
    // Zero marks a text that is not a canonical number in 1..125; no valid limit is 0.
    const std::int64_t n = CanonicalInRangeDef(limit, 1, 125, 0);
    if (n == 0) {
        ShowSetMBUError(FPrompt, i18n::LocText("SETMBU", "ERRSMX"));
        return false;
    }
    FUnit.MBURHReadSizeMax = static_cast<std::uint8_t>(n);
    // Index 1 is the "16" button, stored as true.
    FUnit.MBURHWriteFN = rgMBURHWriteFN->ItemIndex() == 1;
    return true;
}

void TfmSetMBU::btOKClick() {
    // Closing leaves the offset box too: an offset typed and confirmed with Enter counts.
    if (cbMBURHOffset->currentText() != QString::number(FUnit.MBURHOffset) && !cbMBURHOffsetExit())
        return;
    // A refused offset or limit keeps the dialog open with its entries.
    if (ReadForm())
        accept();
}

bool TfmSetMBU::eventFilter(QObject* Watched, QEvent* Event) {
    if ((Watched == clMBURHGroups || Watched == lbMBURHProps) && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        const bool groups = Watched == clMBURHGroups;
        // Only plain keys and the keypad's Enter act here. With Shift, Ctrl or Alt the key goes on
        // as usual.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                groups ? btMBURHGEditClick() : btMBURHPEditClick();
                // Returning true consumes Enter, so the dialog's default OK button does not close
                // the editor.
                return true;
            case Qt::Key_Delete:
                groups ? btMBURHGDeleteClick() : btMBURHPDeleteClick();
                return true;
            default:
                break;
            }
        }
    }
    if (Watched == cbMBURHOffset && Event->type() == QEvent::FocusOut) {
        // Opening its own list or another window does not leave the box, and going to Cancel
        // leaves the dialog: Cancel never validates.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
        // isVisible() skips focus changes while the dialog is hidden or closing.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && isVisible() &&
            QApplication::focusWidget() != btCancel)
            cbMBURHOffsetExit();
    }
    // Every other event, including a handled focus loss, goes on to the base class.
    return QDialog::eventFilter(Watched, Event);
}

} // namespace zq
