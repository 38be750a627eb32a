// The device's values in the main window: "Save device values..." reads every register of the
// groups once, fresh, and saves the writable ones as a write set file; "Compare with write set..."
// reads the registers a file names and marks in the grid those whose value differs. The reading
// goes through the engine (TDeviceBackup, TWriteSetCompare), polling on between its requests.

#include "ButtonRow.h"
#include "MainWindow.h"

#include "DeviceBackup.h"
#include "FileBytes.h"
#include "RegisterWriteSet.h"
#include "WriteSetCompare.h"
#include "i18n/LocApplication.h"
#include "mainwindow/DeviceValuesDialogs.h"
#include "mainwindow/grid/RegisterGridPane.h"
#include "widgets/FileDialogs.h"

#include <QPushButton>

#include <unordered_map>

namespace zq::mainwindow {

namespace {

// Looks each key up in the DEVBACKUP text group at call time, so every caption and message built
// here is in the language current at that moment.
std::string Text(std::string_view key) {
    return i18n::LocText("DEVBACKUP", key);
}

} // namespace

// Both buttons start hidden and go into the shared button row. ShowWriteSetState later shows them
// together with the Open button, so they appear only when a set can be opened.
void TfmMain_ZQ485CL::AddDeviceValuesButtons(TButtonRow& row) {
    const auto button = [&](const char* name) {
        auto* b = new QPushButton;
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setVisible(false);
        row.AddButton(b);
        return b;
    };
    btDeviceBackup = button("btDeviceBackup");
    btDeviceCompare = button("btDeviceCompare");
    connect(btDeviceBackup, &QPushButton::clicked, this, &TfmMain_ZQ485CL::btDeviceBackupClick);
    connect(btDeviceCompare, &QPushButton::clicked, this, &TfmMain_ZQ485CL::btDeviceCompareClick);
}

// Dereferences both buttons, so it must run after AddDeviceValuesButtons has created them.
void TfmMain_ZQ485CL::RefreshDeviceValuesTexts() {
    btDeviceBackup->setText(QString::fromStdString(Text("BTBACKUP")));
    btDeviceCompare->setText(QString::fromStdString(Text("BTCOMPARE")));
}

QString TfmMain_ZQ485CL::HelpFile() const {
    return widgets::FormHelpFile(this);
}

// The report dialog is built on first use and reused after that. Each call replaces its caption,
// summary and lines, so only the latest backup or compare result is shown.
void TfmMain_ZQ485CL::ShowReport(const std::string& caption, const std::string& summary,
                                 const std::vector<std::string>& lines) {
    if (!FReport)
        FReport = std::make_unique<TDeviceValuesReport>(*FClipboard, HelpFile(), this);
    QStringList list;
    list.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        list.push_back(QString::fromStdString(line));
    FReport->SetReport(QString::fromStdString(caption), QString::fromStdString(summary), list);
    // Window-modal without a loop of its own: the grid's marks stay in view and polling goes on.
    FReport->open();
}

// The backup does not run straight from the click: it is handed to FGate under the name
// "devbackup", as every other dialog action of the window is.
void TfmMain_ZQ485CL::btDeviceBackupClick() {
    FGate->Run("devbackup", [this] { SaveDeviceValues(); });
}

void TfmMain_ZQ485CL::btDeviceCompareClick() {
    FGate->Run("devcompare", [this] { CompareDeviceValues(); });
}

// Order matters here. Linked check, file name, empty check, the read with progress, then the
// write. A cancel at any step before the write leaves the chosen file untouched.
void TfmMain_ZQ485CL::SaveDeviceValues() {
    if (!FController->Linked())
        return;
    const std::optional<QString> file = FFileDialogs->SaveFile(this, WriteSetFileRequest());
    if (!file)
        return;
    TDeviceBackup backup(*FController, false);
    // With no registers to read, the user is told so and no read is started.
    if (backup.Snapshot().Total() == 0) {
        FPrompt->ShowInformation(Text("BACKUPCAPTION"), Text("NOTHING"));
        return;
    }
    // The snapshot is started before the progress dialog runs on it. Run returns false when the
    // user cancels.
    backup.Snapshot().Start();
    TReadProgressDialog progress(backup.Snapshot(), QString::fromStdString(Text("PROGRESSBACKUP")), HelpFile(), this);
    if (!progress.Run()) {
        FPrompt->ShowInformation(Text("BACKUPCAPTION"), Text("BACKUPCANCELLED"));
        return;
    }
    std::string error;
    // The file is written only once reading has finished. A write error shows its text under the
    // SETMBU group's error caption, and no report follows.
    if (!SaveBackupFile(file->toStdString(), backup.FileText(), error)) {
        FPrompt->ShowError(i18n::LocText("SETMBU", "CPERROR"), error);
        return;
    }
    const auto missing = backup.Missing();
    // Registers that could not be read are subtracted from the saved count. For example,
    // SavedCount 40 with 3 missing reports 37 saved, then "missing: 3" and one line per missing
    // register.
    std::string summary = Text("BACKUPSAVED") + ": " + std::to_string(backup.SavedCount() - missing.size()) + " " +
                          Text("BACKUPTO") + " " + file->toStdString();
    std::vector<std::string> lines;
    if (!missing.empty()) {
        summary += "\n" + Text("BACKUPMISSING") + ": " + std::to_string(missing.size());
        for (const TSnapshotEntry* entry : missing)
            lines.push_back(MissingRegisterLine(*entry));
    }
    ShowReport(Text("BACKUPCAPTION"), summary, lines);
}

void TfmMain_ZQ485CL::CompareDeviceValues() {
    if (!FController->Linked())
        return;
    const std::optional<QString> file = FFileDialogs->OpenFile(this, WriteSetFileRequest());
    if (!file)
        return;
    const std::string fileName = file->toStdString();
    std::string bytes;
    // A nonzero code from ReadFileBytes ends the compare before any device traffic.
    // WriteSetReadError turns the code and file name into the message.
    if (const int error = ReadFileBytes(fileName, bytes); error != 0) {
        FPrompt->ShowError(i18n::LocText("SETMBU", "CPERROR"), WriteSetReadError(fileName, error));
        return;
    }
    // The file is parsed before anything is read from the device, so a malformed file costs no
    // exchange.
    TCompareFile parsed = ParseCompareFile(bytes, fileName);
    if (parsed.Failed()) {
        FPrompt->ShowError(i18n::LocText("SETMBU", "CPERROR"), parsed.Error);
        return;
    }
    TWriteSetCompare compare(*FController, std::move(parsed));
    compare.Snapshot().Start();
    TReadProgressDialog progress(compare.Snapshot(), QString::fromStdString(Text("PROGRESSCOMPARE")), HelpFile(),
                                 this);
    if (!progress.Run()) {
        FPrompt->ShowInformation(Text("COMPARECAPTION"), Text("COMPARECANCELLED"));
        return;
    }

    const auto differences = compare.Differences();
    const auto unread = compare.Unread();
    // Maps each differing register to the value the file holds for it. With emplace, a register
    // listed twice keeps its first difference.
    std::unordered_map<std::uint16_t, std::uint16_t> marks;
    for (const TCompareDifference& difference : differences)
        marks.emplace(difference.Reg, difference.FileValue);
    // The marks are replaced even when nothing differs, with an empty map in that case. A
    // cancelled compare returns before this point and leaves the earlier marks in place.
    FGridPane->SetCompareMarks(std::move(marks));

    std::string summary;
    std::vector<std::string> lines;
    // When everything matches, the summary shows the number of registers read, e.g. "(25)".
    // Otherwise it counts the differences, plus the unread registers when there are any.
    if (differences.empty() && unread.empty()) {
        summary = Text("COMPAREEQUAL") + " (" + std::to_string(compare.Snapshot().Total()) + ")";
    } else {
        summary = Text("COMPAREDIFFER") + ": " + std::to_string(differences.size());
        if (!unread.empty())
            summary += "\n" + Text("COMPAREUNREAD") + ": " + std::to_string(unread.size());
    }
    const engine::TMBUConnection* engine = FController->Engine();
    // Difference lines come first, then the unread registers, in the order the compare returns
    // them.
    for (const TCompareDifference& difference : differences)
        lines.push_back(DifferenceLine(engine, difference, FLocale.DecimalSeparator()));
    for (const TSnapshotEntry* entry : unread)
        lines.push_back(MissingRegisterLine(*entry));
    ShowReport(Text("COMPARECAPTION"), summary, lines);
}

} // namespace zq::mainwindow
