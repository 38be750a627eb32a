/*
 * Modal dialog that scans a range of unit ids on one converter, lists the units that answer and
 * returns the one the user picks. Choose runs Prepare, which resets the target, results and
 * controls, and then runs the dialog. Start checks the fields and builds a scan run, FRun. It
 * starts FRunner with two callbacks: one asks FRun for the next question, and one feeds each
 * answer back to FRun and lists any unit found. FRunner's OnAnswered refreshes the progress, and
 * OnFinished reports how the scan ended. Stop, Use and Close all cancel the runner first. FChosen
 * is set only by Use.
 */
#include "FindDevicesDialog.h"

#include "ScanDialogParts.h"
#include "widgets/Help.h"
#include "widgets/QtText.h"
#include "widgets/LabeledEdit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>

namespace zq::mainwindow {

namespace {

// These bounds limit the unit fields and are also the fields' starting texts.
constexpr int kFirstUnit = 1;
constexpr int kLastUnit = 247;
// These bounds, in milliseconds, limit the time-out field.
constexpr int kShortestTimeOutMs = 10;
constexpr int kLongestTimeOutMs = 60'000;

// An exception reply reads as the translated EXCEPTION word followed by the exception code, such
// as "… 2". Any other reply shows the DATA text.
QString ReplyText(const scan::TReadOutcome& reply) {
    if (reply.Kind == scan::TReadOutcome::TKind::Exception)
        return FindText("EXCEPTION") + " " + QString::number(reply.ExceptionCode);
    return FindText("DATA");
}

} // namespace

TFindDevicesDialog::TFindDevicesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("fmFindDevices");
    setModal(true);

    lbTarget = new QLabel(this);
    lbTarget->setObjectName("lbTarget");
    leFirst = NumberField(this, "leFirst", 3);
    leLast = NumberField(this, "leLast", 3);
    leRegister = NumberField(this, "leRegister", 5);
    leTimeOut = NumberField(this, "leTimeOut", 5);
    cbIdentify = new QCheckBox(this);
    cbIdentify->setObjectName("cbIdentify");
    // Identification is asked for unless the user unticks it.
    cbIdentify->setChecked(true);

    auto* fields = new QHBoxLayout;
    for (widgets::TLabeledEdit* field : {leFirst, leLast, leRegister, leTimeOut})
        fields->addWidget(field);
    fields->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbTarget);
    layout->addLayout(fields);
    layout->addWidget(cbIdentify);
    // The Start, Stop, progress and status controls come from a helper shared by the scan dialogs.
    const TScanControls controls = AddScanControls(this, layout);
    btStart = controls.Start;
    btStop = controls.Stop;
    pbProgress = controls.Progress;
    lbStatus = controls.Status;

    tvFound = new QTreeWidget(this);
    tvFound->setObjectName("tvFound");
    tvFound->setColumnCount(5);
    tvFound->setRootIsDecorated(false);
    tvFound->setUniformRowHeights(true);
    tvFound->setAllColumnsShowFocus(true);
    tvFound->header()->setStretchLastSection(true);
    layout->addWidget(tvFound, 1);

    std::tie(btUse, btClose) = AddEndButtons(this, layout, "btUse", "btClose");

    // As the default button, Start runs when Enter is pressed in a field.
    btStart->setDefault(true);
    connect(btStart, &QPushButton::clicked, this, &TFindDevicesDialog::btStartClick);
    connect(btStop, &QPushButton::clicked, this, &TFindDevicesDialog::btStopClick);
    connect(btUse, &QPushButton::clicked, this, &TFindDevicesDialog::btUseClick);
    // Close goes through the overridden reject, so closing also cancels a running scan.
    connect(btClose, &QPushButton::clicked, this, &TFindDevicesDialog::reject);
    // Enter or a double click on a unit takes it.
    connect(tvFound, &QTreeWidget::itemActivated, this, &TFindDevicesDialog::btUseClick);
    // Use stays enabled only while the list has a current item.
    connect(tvFound, &QTreeWidget::currentItemChanged, this, &TFindDevicesDialog::UpdateUse);

    setTabOrder(leFirst, leLast);
    setTabOrder(leLast, leRegister);
    setTabOrder(leRegister, leTimeOut);
    setTabOrder(leTimeOut, cbIdentify);
    setTabOrder(cbIdentify, btStart);
    setTabOrder(btStart, btStop);
    setTabOrder(btStop, tvFound);
    setTabOrder(tvFound, btUse);
    setTabOrder(btUse, btClose);

    // OnFinished receives a text when the converter could not be reached, and nullopt otherwise.
    FRunner.OnAnswered = [this] { ShowProgress(); };
    FRunner.OnFinished = [this](const std::optional<QString>& unreachable) { Finished(unreachable); };
    widgets::InstallHelpKey(this, widgets::kHelpFindDevices);

    // The defaults are units 1 to 247, register 0 and a 200 ms time-out.
    leFirst->SetText(QString::number(kFirstUnit));
    leLast->SetText(QString::number(kLastUnit));
    leRegister->SetText("0");
    leTimeOut->SetText("200");
    Retranslate();
    resize(640, 420);
}

TFindDevicesDialog::~TFindDevicesDialog() = default;

void TFindDevicesDialog::Retranslate() {
    setWindowTitle(FindText("FINDCAPTION"));
    leFirst->SetLabelText(FindText("FIRSTUNIT"));
    leLast->SetLabelText(FindText("LASTUNIT"));
    leRegister->SetLabelText(FindText("REGISTER"));
    leTimeOut->SetLabelText(FindText("TIMEOUT"));
    cbIdentify->setText(FindText("IDENTIFY"));
    btStart->setText(FindText("BTSTART"));
    btStop->setText(FindText("BTSTOP"));
    btUse->setText(FindText("BTUSE"));
    btClose->setText(FindText("BTCLOSE"));
    tvFound->setHeaderLabels({FindText("COLUNIT"), FindText("COLREPLY"), FindText("COLVENDOR"),
                              FindText("COLPRODUCT"), FindText("COLREVISION")});
    // lbTarget depends on FTarget, so Prepare calls this again after changing the target.
    lbTarget->setText(TargetText(FTarget));
}

void TFindDevicesDialog::Prepare(const TScanTarget& target) {
    // Any scan still running is cancelled before the target is replaced. Clearing FChosen means an
    // earlier pick cannot come back from a later Choose. With FRun empty, ShowProgress does
    // nothing until a scan starts.
    FRunner.Cancel();
    FTarget = target;
    FChosen.reset();
    FRun.reset();
    tvFound->clear();
    pbProgress->reset();
    Retranslate();
    TakeHelpFile(this);
    // A busy main link only shows a message here; Start checks it again.
    const bool busy = MainLinkBusy && MainLinkBusy();
    lbStatus->setText(busy ? FindText("BUSY") : QString());
    SetScanning(false);
    for (int column = 0; column < tvFound->columnCount(); ++column)
        tvFound->resizeColumnToContents(column);
    // The window grows to its minimum size hint but never shrinks.
    resize(size().expandedTo(minimumSizeHint()));
    leFirst->setFocus();
}

std::optional<std::uint8_t> TFindDevicesDialog::Choose(const TScanTarget& target) {
    Prepare(target);
    // Close or Esc leave FChosen empty, so the caller gets nullopt.
    exec();
    return FChosen;
}

bool TFindDevicesDialog::ReadFields(scan::TUnitScanOptions& options, std::chrono::milliseconds& timeOut) {
    // The fields are checked in order, and the first bad one stops the check. A last unit below
    // the first, for example 10 then 5, refuses leLast. options and timeOut are written only when
    // every field passes.
    const auto first = FieldNumber(leFirst, kFirstUnit, kLastUnit);
    if (!first)
        return RefuseField(lbStatus, leFirst, "ERUNITS");
    const auto last = FieldNumber(leLast, kFirstUnit, kLastUnit);
    if (!last || *last < *first)
        return RefuseField(lbStatus, leLast, "ERUNITS");
    const auto address = FieldNumber(leRegister, 0, 65535);
    if (!address)
        return RefuseField(lbStatus, leRegister, "ERREGISTER");
    const auto ms = FieldNumber(leTimeOut, kShortestTimeOutMs, kLongestTimeOutMs);
    if (!ms)
        return RefuseField(lbStatus, leTimeOut, "ERTIMEOUT");
    options.FirstUnit = static_cast<int>(*first);
    options.LastUnit = static_cast<int>(*last);
    options.Address = static_cast<std::uint16_t>(*address);
    options.Identify = cbIdentify->isChecked();
    timeOut = std::chrono::milliseconds(*ms);
    return true;
}

void TFindDevicesDialog::btStartClick() {
    // A second click while a scan runs is ignored.
    if (Scanning())
        return;
    if (MainLinkBusy && MainLinkBusy()) {
        lbStatus->setText(FindText("BUSY"));
        return;
    }
    scan::TUnitScanOptions options;
    std::chrono::milliseconds timeOut{};
    if (!ReadFields(options, timeOut))
        return;
    // The time-out from the field replaces the target's, so the runner waits that long for each
    // unit.
    FTarget.TimeOut = timeOut;
    // FRun must exist before Start, because both callbacks dereference it.
    FRun.emplace(options);
    tvFound->clear();
    UpdateUse();
    pbProgress->setRange(0, FRun->Total());
    pbProgress->setValue(0);
    SetScanning(true);
    ShowProgress();
    FRunner.Start(FTarget, {[this] { return FRun->Question(); },
                            [this](const scan::TScanAnswer& answer) {
                                // Take gives a unit only when the answer shows one was found.
                                if (const auto unit = FRun->Take(answer))
                                    AddFound(*unit);
                            }});
}

void TFindDevicesDialog::btStopClick() {
    if (!Scanning())
        return;
    FRunner.Cancel();
    // Finished judges completeness by whether FRun still has a question, so a stop part-way is
    // reported as cancelled.
    Finished(std::nullopt);
}

void TFindDevicesDialog::btUseClick() {
    const QTreeWidgetItem* item = tvFound->currentItem();
    if (item == nullptr)
        return;
    FRunner.Cancel();
    // The unit number comes from the UserRole data stored in AddFound, which is limited to 1 to
    // 247, so it fits in a byte.
    FChosen = static_cast<std::uint8_t>(item->data(0, Qt::UserRole).toInt());
    accept();
}

void TFindDevicesDialog::reject() {
    // Closing ends the scan: nothing goes on behind a window that is gone.
    FRunner.Cancel();
    // This puts the controls back to their idle state.
    SetScanning(false);
    QDialog::reject();
}

void TFindDevicesDialog::AddFound(const scan::TFoundUnit& unit) {
    auto* item = new QTreeWidgetItem(tvFound);
    item->setText(0, QString::number(unit.Unit));
    item->setData(0, Qt::UserRole, int{unit.Unit});
    item->setText(1, ReplyText(unit.Reply));
    // When unit.Identification is empty, columns 2 to 4 stay blank. When it exists but holds no
    // identification, only column 2 shows NOIDENT.
    if (unit.Identification) {
        if (const auto& identification = unit.Identification->Identification) {
            item->setText(2, ToQString(identification->Vendor));
            item->setText(3, ToQString(identification->ProductCode));
            item->setText(4, ToQString(identification->Revision));
        } else {
            item->setText(2, FindText("NOIDENT"));
        }
    }
    for (int column = 0; column < tvFound->columnCount(); ++column)
        tvFound->resizeColumnToContents(column);
    // The first unit found becomes current, which enables Use through currentItemChanged.
    if (tvFound->currentItem() == nullptr)
        tvFound->setCurrentItem(item);
}

void TFindDevicesDialog::ShowProgress() {
    if (!FRun)
        return;
    pbProgress->setValue(FRun->Tried());
    // The line reads, in translated words, like "Tried: 12 of 247, found: 2".
    lbStatus->setText(FindText("TRIED") + ": " + QString::number(FRun->Tried()) + " " + FindText("OF") + " " +
                      QString::number(FRun->Total()) + ", " + FindText("FOUND") + ": " +
                      QString::number(FRun->Found().size()));
}

void TFindDevicesDialog::Finished(const std::optional<QString>& unreachable) {
    // This is computed before anything changes: the scan counts as complete only if the converter
    // was reachable, a run exists and FRun has no question left.
    const bool complete = !unreachable && FRun && !FRun->Question();
    SetScanning(false);
    // The status is built on the final counts. Stopping after 40 of 247 gives "Cancelled. Tried:
    // 40 of 247, found: 1". An unreachable converter replaces the text entirely, and a complete
    // scan with no units appends NONEFOUND.
    ShowProgress();
    QString status = lbStatus->text();
    if (unreachable)
        status = FindText("UNREACHABLE") + ": " + *unreachable;
    else if (!complete)
        status = FindText("CANCELLED") + ". " + status;
    else if (FRun->Found().empty())
        status += ". " + FindText("NONEFOUND");
    lbStatus->setText(status);
    // Focus goes to the list when something was found, and back to Start otherwise.
    if (tvFound->topLevelItemCount() > 0)
        tvFound->setFocus();
    else
        btStart->setFocus();
}

void TFindDevicesDialog::SetScanning(bool scanning) {
    for (QWidget* field : std::initializer_list<QWidget*>{leFirst, leLast, leRegister, leTimeOut, cbIdentify})
        field->setEnabled(!scanning);
    btStart->setEnabled(!scanning);
    btStop->setEnabled(scanning);
    // Focus moves to Stop because Start, which usually holds it at this point, has just been
    // disabled.
    if (scanning)
        btStop->setFocus();
    UpdateUse();
}

void TFindDevicesDialog::UpdateUse() {
    btUse->setEnabled(tvFound->currentItem() != nullptr);
}

} // namespace zq::mainwindow
