/*
 * Builds the propose-groups window and runs one register probe through TScanRunner. btStartClick
 * checks the five fields, creates FRun and passes the runner two callbacks: one asks FRun for its
 * next question, the other tells it whether the answer carried data. OnAnswered refreshes the
 * progress after each answer. OnFinished leads to Finished, which cuts the answering registers
 * into ranges of at most FReadLimit and lists them as checkable items. Prepare must run before the
 * window is shown, because it resets the run and copies the device's limit, offset and groups.
 */
#include "ProposeGroupsDialog.h"

#include "ScanDialogParts.h"
#include "device/VelquaSettings.h"
#include "widgets/Help.h"
#include "widgets/LabeledEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace zq::mainwindow {

namespace {

// Bounds of the time-out field in milliseconds: 10 ms to 60 s.
constexpr int kShortestTimeOutMs = 10;
constexpr int kLongestTimeOutMs = 60'000;
// Item data roles for a range's stored register numbers, without the offset, so Checked returns
// them unchanged while the item text shows offset numbers.
constexpr int kLoRole = Qt::UserRole;
constexpr int kHiRole = Qt::UserRole + 1;

} // namespace

TProposeGroupsDialog::TProposeGroupsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("fmProposeGroups");
    setModal(true);

    lbTarget = new QLabel(this);
    lbTarget->setObjectName("lbTarget");
    // Maximum lengths match the ranges checked in btStartClick: 3 digits for unit 1..247 and step
    // 1..125, 5 digits for 0..65535 and for the time-out.
    leUnit = NumberField(this, "leUnit", 3);
    leFrom = NumberField(this, "leFrom", 5);
    leTo = NumberField(this, "leTo", 5);
    leStep = NumberField(this, "leStep", 3);
    leTimeOut = NumberField(this, "leTimeOut", 5);
    auto* fields = new QHBoxLayout;
    for (widgets::TLabeledEdit* field : {leUnit, leFrom, leTo, leStep, leTimeOut})
        fields->addWidget(field);
    fields->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbTarget);
    layout->addLayout(fields);
    const TScanControls controls = AddScanControls(this, layout);
    btStart = controls.Start;
    btStop = controls.Stop;
    pbProgress = controls.Progress;
    lbStatus = controls.Status;

    lbProposed = new QLabel(this);
    lbProposed->setObjectName("lbProposed");
    lbProposed->setWordWrap(true);
    layout->addWidget(lbProposed);
    lwGroups = new QListWidget(this);
    lwGroups->setObjectName("lwGroups");
    layout->addWidget(lwGroups, 1);

    std::tie(btAdd, btCancel) = AddEndButtons(this, layout, "btAdd", "btCancel");

    btStart->setDefault(true);
    connect(btStart, &QPushButton::clicked, this, &TProposeGroupsDialog::btStartClick);
    connect(btStop, &QPushButton::clicked, this, &TProposeGroupsDialog::btStopClick);
    // The runner is cancelled before accepting, so its connection closes and nothing more is
    // reported to the closing window.
    connect(btAdd, &QPushButton::clicked, this, [this] {
        FRunner.Cancel();
        accept();
    });
    connect(btCancel, &QPushButton::clicked, this, &TProposeGroupsDialog::reject);
    // Checking or unchecking an item re-evaluates Add; Finished blocks this signal while it fills
    // the list.
    connect(lwGroups, &QListWidget::itemChanged, this, &TProposeGroupsDialog::UpdateAdd);

    setTabOrder(leUnit, leFrom);
    setTabOrder(leFrom, leTo);
    setTabOrder(leTo, leStep);
    setTabOrder(leStep, leTimeOut);
    setTabOrder(leTimeOut, btStart);
    setTabOrder(btStart, btStop);
    setTabOrder(btStop, lwGroups);
    setTabOrder(lwGroups, btAdd);
    setTabOrder(btAdd, btCancel);

    // The runner reports through these callbacks: OnAnswered after each answer, OnFinished once at
    // the end with the reason the converter was unreachable, if any.
    FRunner.OnAnswered = [this] { ShowProgress(); };
    FRunner.OnFinished = [this](const std::optional<QString>& unreachable) { Finished(unreachable); };
    widgets::InstallHelpKey(this, widgets::kHelpFindDevices);

    // Default span 0..999 in steps of 1 with a 200 ms time-out; the unit field is filled by
    // Prepare.
    leFrom->SetText("0");
    leTo->SetText("999");
    leStep->SetText("1");
    leTimeOut->SetText("200");
    Retranslate();
    resize(600, 420);
}

TProposeGroupsDialog::~TProposeGroupsDialog() = default;

void TProposeGroupsDialog::Retranslate() {
    setWindowTitle(FindText("PROPOSECAPTION"));
    leUnit->SetLabelText(FindText("UNIT"));
    leFrom->SetLabelText(FindText("FROM"));
    leTo->SetLabelText(FindText("TO"));
    leStep->SetLabelText(FindText("STEP"));
    leTimeOut->SetLabelText(FindText("TIMEOUT"));
    btStart->setText(FindText("BTSTART"));
    btStop->setText(FindText("BTSTOP"));
    btAdd->setText(FindText("BTADD"));
    btCancel->setText(FindText("BTCANCEL"));
    lbProposed->setText(FindText("PROPOSED"));
    lbTarget->setText(TargetText(FTarget));
}

void TProposeGroupsDialog::Prepare(const TScanTarget& target, std::uint8_t unit, const TVelquaSettings& device) {
    FRunner.Cancel();
    FTarget = target;
    FRun.reset();
    // A limit of 0 becomes 1 and 300 becomes 125, so the range splitting in Finished never gets a
    // zero size.
    FReadLimit = std::clamp<std::size_t>(device.MBURHReadSizeMax, 1, 125);
    FOffset = device.MBURHOffset;
    FGroups.clear();
    for (const TMBURHGroup& group : device.MBURHGroups)
        FGroups.emplace_back(group.Lo, group.Hi);
    leUnit->SetText(QString::number(unit));
    lwGroups->clear();
    pbProgress->reset();
    Retranslate();
    TakeHelpFile(this);
    // An unset MainLinkBusy counts as not busy.
    lbStatus->setText(MainLinkBusy && MainLinkBusy() ? FindText("BUSY") : QString());
    SetProbing(false);
    // Only grows the window to its minimum size hint after the texts changed; it never shrinks it.
    resize(size().expandedTo(minimumSizeHint()));
    leFrom->setFocus();
}

std::vector<std::pair<std::uint16_t, std::uint16_t>> TProposeGroupsDialog::Propose(const TScanTarget& target,
                                                                                   std::uint8_t unit,
                                                                                   const TVelquaSettings& device) {
    Prepare(target, unit, device);
    // Both cancelling and accepting with nothing checked give an empty vector.
    if (exec() != QDialog::Accepted)
        return {};
    return Checked();
}

std::vector<std::pair<std::uint16_t, std::uint16_t>> TProposeGroupsDialog::Checked() const {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> groups;
    for (int row = 0; row < lwGroups->count(); ++row) {
        const QListWidgetItem* item = lwGroups->item(row);
        if (item->checkState() == Qt::Checked)
            groups.emplace_back(static_cast<std::uint16_t>(item->data(kLoRole).toUInt()),
                                static_cast<std::uint16_t>(item->data(kHiRole).toUInt()));
    }
    return groups;
}

void TProposeGroupsDialog::btStartClick() {
    // A second Start while the runner is active is ignored.
    if (Probing())
        return;
    if (MainLinkBusy && MainLinkBusy()) {
        lbStatus->setText(FindText("BUSY"));
        return;
    }
    // The fields are checked in order, and the first refused one gets the message and the focus;
    // for example, From 100 with To 50 is refused on To with ERSPAN.
    const auto unit = FieldNumber(leUnit, 1, 247);
    if (!unit) {
        RefuseField(lbStatus, leUnit, "ERUNIT");
        return;
    }
    const auto from = FieldNumber(leFrom, 0, 65535);
    if (!from) {
        RefuseField(lbStatus, leFrom, "ERSPAN");
        return;
    }
    const auto to = FieldNumber(leTo, 0, 65535);
    if (!to || *to < *from) {
        RefuseField(lbStatus, leTo, "ERSPAN");
        return;
    }
    const auto step = FieldNumber(leStep, 1, 125);
    if (!step) {
        RefuseField(lbStatus, leStep, "ERSTEP");
        return;
    }
    const auto ms = FieldNumber(leTimeOut, kShortestTimeOutMs, kLongestTimeOutMs);
    if (!ms) {
        RefuseField(lbStatus, leTimeOut, "ERTIMEOUT");
        return;
    }
    // The per-request wait; the runner waits at least kShortestConnectTimeOut for the connection
    // itself.
    FTarget.TimeOut = std::chrono::milliseconds(*ms);
    FRun.emplace(static_cast<std::uint8_t>(*unit), static_cast<std::uint16_t>(*from),
                 static_cast<std::uint16_t>(*to), static_cast<std::size_t>(*step));
    lwGroups->clear();
    // The bar runs from 0 to the run's total, and ShowProgress sets it to the number settled.
    pbProgress->setRange(0, static_cast<int>(FRun->Total()));
    SetProbing(true);
    ShowProgress();
    // The runner calls the first callback for each next question and ends the run when it gives
    // nullopt; only a Data outcome is passed to Take as true, so any other outcome counts as no
    // answer.
    FRunner.Start(FTarget, {[this] { return FRun->Question(); },
                            [this](const scan::TScanAnswer& answer) {
                                FRun->Take(answer.Outcome.Kind == scan::TReadOutcome::TKind::Data);
                            }});
}

void TProposeGroupsDialog::btStopClick() {
    if (!Probing())
        return;
    // Cancel reports nothing, so Stop calls Finished itself; the run still has a question left, so
    // Finished shows it as cancelled.
    FRunner.Cancel();
    Finished(std::nullopt);
}

// Escape and the Cancel button both go through here, so the probe stops whenever the window closes
// without Add.
void TProposeGroupsDialog::reject() {
    FRunner.Cancel();
    SetProbing(false);
    QDialog::reject();
}

void TProposeGroupsDialog::ShowProgress() {
    if (!FRun)
        return;
    pbProgress->setValue(static_cast<int>(FRun->Settled()));
    lbStatus->setText(FindText("SETTLED") + ": " + QString::number(FRun->Settled()) + " " + FindText("OF") + " " +
                      QString::number(FRun->Total()) + ", " + FindText("REQUESTS") + ": " +
                      QString::number(FRunner.Requests()));
}

void TProposeGroupsDialog::Finished(const std::optional<QString>& unreachable) {
    // Computed first: the run counts as complete only without a connection failure and when FRun
    // has no question left.
    const bool complete = !unreachable && FRun && !FRun->Question();
    SetProbing(false);
    // Brings the status line to the final counts before a prefix or suffix is added to it.
    ShowProgress();
    if (unreachable) {
        lbStatus->setText(FindText("UNREACHABLE") + ": " + *unreachable);
        return;
    }
    if (!complete) {
        // For example, "CANCELLED. SETTLED: 40 OF 1000, REQUESTS: 42", with the texts in the
        // current language.
        lbStatus->setText(FindText("CANCELLED") + ". " + lbStatus->text());
        return;
    }
    // Without the blocker, each new item would call UpdateAdd through itemChanged; UpdateAdd runs
    // once at the end instead.
    const QSignalBlocker block(lwGroups);
    for (const scan::TRegisterRange& range : scan::SplitRanges(FRun->Answering(), FReadLimit)) {
        // Inclusive bounds: range 10..20 overlaps group 20..30, since 10 <= 30 and 20 <= 20, while
        // range 10..19 does not.
        const bool overlaps = std::any_of(FGroups.begin(), FGroups.end(), [&](const auto& group) {
            return range.From <= group.second && group.first <= range.To;
        });
        // Numbers as the device editor's list shows them, offset included.
        QString line = QString::number(range.From + FOffset) + "-" + QString::number(range.To + FOffset) + " (" +
                       QString::number(range.To - range.From + 1) + " " + FindText("REGISTERS") + ")";
        // With range 0..9 and offset 1 the line reads "1-10 (10 REGISTERS)", followed by the
        // overlap note when it meets a device group.
        if (overlaps)
            line += ", " + FindText("OVERLAPS");
        auto* item = new QListWidgetItem(line, lwGroups);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An overlapping range starts unchecked, so adding it takes a deliberate check.
        item->setCheckState(overlaps ? Qt::Unchecked : Qt::Checked);
        item->setData(kLoRole, range.From);
        item->setData(kHiRole, range.To);
    }
    // When no range answered, NOTHING is added to the status and the focus goes back to Start for
    // another span.
    if (lwGroups->count() == 0) {
        lbStatus->setText(lbStatus->text() + ". " + FindText("NOTHING"));
        btStart->setFocus();
    } else {
        lwGroups->setCurrentRow(0);
        lwGroups->setFocus();
    }
    UpdateAdd();
}

// While probing, the fields and Start are locked and only Stop is enabled.
void TProposeGroupsDialog::SetProbing(bool probing) {
    for (QWidget* field : std::initializer_list<QWidget*>{leUnit, leFrom, leTo, leStep, leTimeOut})
        field->setEnabled(!probing);
    btStart->setEnabled(!probing);
    btStop->setEnabled(probing);
    if (probing)
        btStop->setFocus();
    UpdateAdd();
}

void TProposeGroupsDialog::UpdateAdd() {
    // Add needs an idle runner and at least one checked item; Checked builds its vector anew on
    // each call.
    btAdd->setEnabled(!Probing() && !Checked().empty());
}

} // namespace zq::mainwindow
