// The main window's trend and CSV recording: the Trend button (Ctrl+G) adds the grid's selected
// register to the trend window, Record to CSV starts and stops the recording of every value read.
#include "MainWindow.h"

#include "grid/RegisterGridPane.h"
#include "trend/TrendWindow.h"
#include "widgets/FileDialogs.h"
#include "widgets/Help.h"

#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::mainwindow {

namespace {

// Short name for TrendText, used for every caption in this part.
QString T(std::string_view key) {
    return TrendText(key);
}

} // namespace

void TfmMain_ZQ485CL::CreateTrendButtons(QWidget* area, QVBoxLayout* buttons) {
    // Both buttons are parented to area and added to the layout in this order: Trend, then Record
    // to CSV.
    for (QPushButton** button : {&btTrend, &btRecordCsv}) {
        *button = new QPushButton(area);
        (*button)->setAutoDefault(false);
        buttons->addWidget(*button);
    }
    btTrend->setObjectName("btTrend");
    btRecordCsv->setObjectName("btRecordCsv");
    connect(btTrend, &QPushButton::clicked, this, &TfmMain_ZQ485CL::btTrendClick);
    connect(btRecordCsv, &QPushButton::clicked, this, &TfmMain_ZQ485CL::btRecordCsvClick);
    // The shortcut belongs to the main window, so Ctrl+G works wherever the focus is in it and
    // runs the same slot as the button.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    connect(shortcut, &QShortcut::activated, this, &TfmMain_ZQ485CL::btTrendClick);

    // A recording that failed on a write says so in the event line: never a box in the middle
    // of an exchange.
    auto* watch = new QTimer(this);
    // Polls twice a second for an error left by the recording. It shows the error once in the
    // event panel and clears it so it is not repeated. It then refreshes the texts, whose captions
    // follow whether a recorder exists.
    watch->setInterval(500);
    connect(watch, &QTimer::timeout, this, [this] {
        if (FReadings.RecordingError.empty())
            return;
        SetPanelText(kPanelEvent, T("RECSTOPPED").toStdString() + " " + FReadings.RecordingError);
        FReadings.RecordingError.clear();
        RefreshTrendTexts();
    });
    watch->start();
}

// The trend window is created on first use, parented to the main window, and reused after that. It
// takes the main window's help file property.
TTrendWindow& TfmMain_ZQ485CL::TrendWindow() {
    if (!FTrendWindow) {
        FTrendWindow = new TTrendWindow(
            FReadings.History(), *FFileDialogs, *FPrompt, [] { return trend::TrendTimeOf(Now()); }, this);
        FTrendWindow->setProperty(widgets::kHelpFileProperty, property(widgets::kHelpFileProperty));
    }
    return *FTrendWindow;
}

void TfmMain_ZQ485CL::btTrendClick() {
    TTrendWindow& window = TrendWindow();
    engine::TMBUTransferWindow* group = FGridPane->ShownWindow();
    const QModelIndex cell = sgMBURegisters->currentIndex();
    // The selected row must fall within the shown group. The register is First plus the row, e.g.
    // row 5 of a group starting at 200 gives 205.
    if (group != nullptr && cell.isValid() && static_cast<std::uint32_t>(cell.row()) < group->Count()) {
        const auto reg = static_cast<std::uint16_t>(group->First() + static_cast<std::uint32_t>(cell.row()));
        // When the trend window refuses the register, the event panel says it is full. The window
        // is still shown below.
        if (!window.AddRegister(trend::DescribeRegister(*group, reg)))
            SetPanelText(kPanelEvent, T("FULL").toStdString());
    }
    // The window is shown and raised even when no register was added, e.g. with no cell selected.
    window.show();
    window.raise();
    window.activateWindow();
}

void TfmMain_ZQ485CL::btRecordCsvClick() {
    // The button toggles: with a recorder present it stops the recording and relabels itself, and
    // no file dialog opens.
    if (FReadings.Recorder() != nullptr) {
        FReadings.StopRecording();
        RefreshTrendTexts();
        return;
    }
    TFileDialogRequest request;
    // The dialog title is the button's caption without its "...".
    request.Title = T("BTRECORD").remove(QStringLiteral("..."));
    request.Filter = T("CSVFILTER");
    request.DefaultSuffix = QStringLiteral("csv");
    const std::optional<QString> file = FFileDialogs->SaveFile(this, request);
    if (!file)
        return;
    std::string error;
    // When StartRecording fails, the box shows the file name and the error text, and the texts
    // stay as they were.
    if (!FReadings.StartRecording(file->toStdString(), error)) {
        FPrompt->ShowError(T("BTRECORD").remove(QStringLiteral("...")).toStdString(),
                           T("WRITEERR").toStdString() + " " + file->toStdString() + "\n" + error);
        return;
    }
    SetPanelText(kPanelEvent, T("RECORDING").toStdString() + " " + file->toStdString());
    RefreshTrendTexts();
}

void TfmMain_ZQ485CL::RefreshTrendTexts() {
    btTrend->setText(T("BTTREND"));
    btTrend->setToolTip(T("BTTREND") + " (Ctrl+G)");
    // Caption and tooltip follow the recorder. While recording, the tooltip shows the file path;
    // otherwise it is empty.
    btRecordCsv->setText(FReadings.Recorder() != nullptr ? T("BTSTOPREC") : T("BTRECORD"));
    btRecordCsv->setToolTip(
        FReadings.Recorder() != nullptr ? QString::fromStdString(FReadings.Recorder()->Path()) : QString());
    // An uncreated trend window is skipped. It gets current texts and the help file when it is
    // first built.
    if (FTrendWindow) {
        FTrendWindow->RefreshTexts();
        FTrendWindow->setProperty(widgets::kHelpFileProperty, property(widgets::kHelpFileProperty));
    }
}

} // namespace zq::mainwindow
