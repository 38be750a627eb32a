/*
 * Two dialogs built on a shared register snapshot and clipboard. The progress dialog polls the
 * snapshot on a timer, shows how many of its registers are finished, and accepts itself once the
 * snapshot reports done. Run skips the dialog when the snapshot is done already, and cancels the
 * snapshot when the dialog ends any other way. The report dialog is built empty and filled by
 * SetReport, which also sizes it; its Copy button puts the stored lines on the clipboard.
 */
#include "mainwindow/DeviceValuesDialogs.h"

#include "RegisterSnapshot.h"
#include "i18n/qt/LocQString.h"
#include "ui/Clipboard.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::mainwindow {

namespace {

// Every caption and label of both dialogs is looked up under the DEVBACKUP section by key.
QString Text(std::string_view key) {
    return i18n::LocQText("DEVBACKUP", key);
}

// How often the progress looks at the snapshot: the engine reads at most one request a cycle.
constexpr int kFollowMs = 100;

} // namespace

TReadProgressDialog::TReadProgressDialog(TRegisterSnapshot& snapshot, const QString& caption,
                                         const QString& helpFile, QWidget* parent)
    : QDialog(parent), FSnapshot(snapshot), FText(new QLabel(this)), FBar(new QProgressBar(this)) {
    setObjectName("fmReadProgress");
    setWindowTitle(caption);
    setProperty(widgets::kHelpFileProperty, helpFile);
    auto* layout = new QVBoxLayout(this);
    FText->setObjectName("lbReadProgress");
    layout->addWidget(FText);
    FBar->setObjectName("pbReadProgress");
    // The range is taken from Total once, here; Follow only moves the value, so the bar relies on
    // Total staying as it was at construction.
    FBar->setRange(0, static_cast<int>(FSnapshot.Total()));
    layout->addWidget(FBar);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(Text("BTCANCEL"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("btReadCancel");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    widgets::InstallHelpKey(this, widgets::kHelpDeviceValues);
    setMinimumWidth(360);

    auto* timer = new QTimer(this);
    timer->setInterval(kFollowMs);
    connect(timer, &QTimer::timeout, this, &TReadProgressDialog::Follow);
    timer->start();
    // One pass at once, so the label shows its count before the first timer tick rather than
    // staying blank for kFollowMs.
    Follow();
}

void TReadProgressDialog::Follow() {
    FBar->setValue(static_cast<int>(FSnapshot.Finished()));
    FText->setText(Text("PROGRESSREAD") + ": " + QString::number(FSnapshot.Finished()) + " " + Text("PROGRESSOF") +
                   " " + QString::number(FSnapshot.Total()));
    // Only a shown dialog closes itself: the pass from the constructor runs before exec, and Run
    // checks Done itself before calling exec.
    if (FSnapshot.Done() && isVisible())
        accept();
}

bool TReadProgressDialog::Run() {
    if (FSnapshot.Done())
        return true;
    // Cancel, Escape and closing the window all stop the reading.
    if (exec() == QDialog::Accepted)
        return true;
    // Reached for any result other than Accepted, which is how Cancel, Escape and closing the
    // window all end up stopping the reading.
    FSnapshot.Cancel();
    return false;
}

TDeviceValuesReport::TDeviceValuesReport(IClipboard& clipboard, const QString& helpFile, QWidget* parent)
    : QDialog(parent), FClipboard(clipboard), FSummary(new QLabel(this)), FList(new QPlainTextEdit(this)),
      FCopy(new QPushButton(this)) {
    setObjectName("fmDeviceValuesReport");
    setProperty(widgets::kHelpFileProperty, helpFile);
    auto* layout = new QVBoxLayout(this);
    FSummary->setObjectName("lbReportSummary");
    FSummary->setWordWrap(true);
    FSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(FSummary);
    FList->setObjectName("lbReportList");
    FList->setReadOnly(true);
    FList->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(FList, 1);
    auto* buttons = new QDialogButtonBox(this);
    FCopy->setObjectName("btReportCopy");
    FCopy->setText(Text("BTCOPY"));
    buttons->addButton(FCopy, QDialogButtonBox::ActionRole);
    QPushButton* help = buttons->addButton(Text("BTHELP"), QDialogButtonBox::HelpRole);
    help->setObjectName("btReportHelp");
    QPushButton* close = buttons->addButton(Text("BTCLOSE"), QDialogButtonBox::RejectRole);
    close->setObjectName("btReportClose");
    // Enter then closes the report, the same as Escape, since both end in reject.
    close->setDefault(true);
    layout->addWidget(buttons);
    connect(FCopy, &QPushButton::clicked, this, &TDeviceValuesReport::CopyLines);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { widgets::RequestHelp(this, widgets::kHelpDeviceValues); });
    widgets::InstallHelpKey(this, widgets::kHelpDeviceValues);
    resize(520, 360);
}

void TDeviceValuesReport::SetReport(const QString& caption, const QString& summary, const QStringList& lines) {
    setWindowTitle(caption);
    FSummary->setText(summary);
    FLines = lines;
    FList->setPlainText(lines.join('\n'));
    FList->setVisible(!lines.isEmpty());
    FCopy->setVisible(!lines.isEmpty());
    // With the list and Copy hidden, the window shrinks to fit the summary alone; with lines it
    // then grows back to at least 520 by 360 if the fitted size is smaller.
    adjustSize();
    if (!lines.isEmpty())
        resize(std::max(width(), 520), std::max(height(), 360));
}

QString TDeviceValuesReport::Summary() const {
    return FSummary->text();
}

void TDeviceValuesReport::CopyLines() {
    // Each line ends with CRLF, the last one included, so ["a","b"] is copied as "a\r\nb\r\n"; an
    // empty list gives a lone "\r\n".
    FClipboard.SetText((FLines.join("\r\n") + "\r\n").toStdString());
}

} // namespace zq::mainwindow
