#pragma once
// The program's main window fmMain_ZQ485CL: link indicators, the register grid with its group
// tabs, the register write set, the exchange log, the connection and settings buttons and the
// status bar. It shows what TConnectionController decides and forwards the clicks to it.
//
// Controls carry the object names the localizer binds them by (btConnection, sbState, ...).
// The grid, the write set and the dialogs are filled in by their own files:
//   MainWindowGrid.cpp      CreateGridArea, ShowGroup, MBUConnectionWindowsChange, UpdateReadCells,
//                           UpdateWrittenCell, SGColsGetView, SGColsSetView
//   MainWindowWriteSet.cpp  CreateWriteSetArea, UpdateWriteSetState, EditRegisterValue and the
//                           write set's buttons
//   MainWindowDeviceValues.cpp  the device backup and the comparison with a write set
//   MainWindowDialogs.cpp   CreateDialogs, RegisterSettingsDialogGroups, RegisterValueEntryGroup,
//                           RefreshSettingsDialogTexts, btSetupClick, btAboutClick

#include "ExchangeGate.h"
#include "desktop/HelpBrowser.h"
#include "desktop/QtClipboard.h"
#include "engine/qt/QtTimer.h"
#include "i18n/qt/LocQtForm.h"
#include "session/ConnectionController.h"
#include "session/LocaleFormat.h"
#include "session/MainView.h"
#include "session/trend/Readings.h"
#include "session/writeset/RegisterWriteSet.h"
#include "widgets/QtPrompt.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QTabBar;
class QTableView;
class QVBoxLayout;

namespace zq {
struct TFileDialogRequest;
class IFileDialogs;
class IPrompt;
class IValueEntry;
class TfmRHValueNeeded;
class TfmAbout;
class TfmSettings;
struct TVelquaSettings;
namespace grid {
class TRegisterGridPane;
} // namespace grid
namespace widgets {
class TLabeledEdit;
class TPanelStatusBar;
} // namespace widgets
} // namespace zq

namespace zq::mainwindow {

class TLogListView;
class TfmTraffic;
class TTrendWindow;
class TButtonRow;
class TDeviceValuesReport;
class TFindDevicesDialog;
class TProposeGroupsDialog;

// What the window works with; tests hand in scripted message boxes and file dialogs.
struct TMainWindowServices {
    // The configuration the window shows and stores its geometry in (AppSettings).
    TVelquaSettings& Settings;
    // The program directory: the settings file and the Logs directory are there.
    std::string AppDir;
    bool FirstInstance = true;
    // Message boxes; nullptr: real ones parented to the window.
    IPrompt* Prompt = nullptr;
    // File dialogs; nullptr: real ones.
    IFileDialogs* FileDialogs = nullptr;
    // The value entry dialog as the write set asks it; nullptr: the window's fmRHValueNeeded.
    IValueEntry* ValueEntry = nullptr;
    // The clipboard the grid copies to; nullptr: the desktop's.
    IClipboard* Clipboard = nullptr;
};

class TfmMain_ZQ485CL : public QMainWindow, public IMainView, public IWriteSetView {
    Q_OBJECT
public:
    static constexpr int kDesignedWidth = 648;
    static constexpr int kStateEditMinWidth = 90;
    static constexpr int kDesignedHeight = 505;
    static constexpr int kMinimumWidth = 460;
    static constexpr int kMinimumHeight = 460;

    explicit TfmMain_ZQ485CL(TMainWindowServices services, QWidget* parent = nullptr);
    ~TfmMain_ZQ485CL() override;

    TConnectionController& Controller() { return *FController; }
    TRegisterWriteSet& WriteSet() { return *FWriteSet; }
    TfmRHValueNeeded& ValueEntryDialog() { return *fmRHValueNeeded; }
    // Holds the actions that open a dialog while an exchange runs.
    TExchangeGate& Gate() { return *FGate; }

    // ---- Published handlers -------------------------------------------------
    // First showing: registers the form groups, loads the language tables, applies the stored
    // language, geometry and column widths. Runs once (showEvent calls it).
    void FormShow();
    // Stops the connection for good and writes the window section of the settings file.
    void FormClose();
    // Records the window's state and normal geometry in the settings.
    void FormGetView();
    void btConnectionClick();
    void btSetupClick();
    void btAboutClick();
    // Opens the traffic monitor (created at the first click), or brings it to the front.
    void btTrafficClick();
    // Null until first opened.
    TfmTraffic* fmTraffic() const { return FfmTraffic; }
    void btLogClearClick();
    void btLogSaveAsClick();
    void sbStateMouseDown(int x);

    // The settings dialog (with the device editor and the language dialog) and the About box,
    // created with the window and kept for its whole life (MainWindowDialogs.cpp).
    TfmSettings& fmSettings() { return *FfmSettings; }
    TfmAbout& fmAbout() { return *FfmAbout; }
    // "Find devices..." of the settings dialog and "Propose groups..." of the device editor.
    TFindDevicesDialog& fmFindDevices() { return *FfmFindDevices; }
    TProposeGroupsDialog& fmProposeGroups() { return *FfmProposeGroups; }
    // The main connection is on (or about to reconnect): a scan would share its line.
    [[nodiscard]] bool MainLinkBusy() const;

    // The stored language, then RefreshTexts.
    void ApplyLanguage();
    // Every text the window composes itself (and the log, which a language change empties).
    void RefreshTexts();

    // ---- IMainView ----------------------------------------------------------
    [[nodiscard]] std::string PanelText(int panel) const override;
    void SetPanelText(int panel, const std::string& text) override;
    void SetTcpState(const std::string& text, TStateColour colour) override;
    void SetModbusState(const std::string& text, TStateColour colour) override;
    void SetModbusLabel(const std::string& text) override;
    void SetConnectionCaption(const std::string& text) override;
    void SetConnectionEnabled(bool enabled) override;
    void SetSetupEnabled(bool enabled) override;
    void SetLogButtonsEnabled(bool enabled) override;
    void ResetGroupTabs() override;
    void SetGroupTabsEnabled(bool enabled) override;
    void LogLineAdded(std::string_view line) override;
    void LogCleared() override;
    void PumpMessages() override;
    void ClientTimeOutWait(TModBusClient& client) override;
    // Register grid (MainWindowGrid.cpp).
    void ShowGroup(engine::TMBUTransferWindow* window) override;
    void MBUConnectionWindowsChange(engine::TMBUConnection* engine) override;
    void UpdateReadCells(std::uint16_t first, std::uint16_t last) override;
    void UpdateWrittenCell(std::uint16_t reg) override;
    void ReadFailed(std::uint16_t first, std::uint16_t last) override;
    void WriteFailed(std::uint16_t reg) override;
    // The to-write cell of a register, when its window is the shown group and the row exists
    // (MainWindowGrid.cpp).
    void ShowWriteCell(const engine::TMBUTransferWindow& window, std::uint16_t reg, const std::string& text);
    // Write set (MainWindowWriteSet.cpp).
    void UpdateWriteSetState() override;

    // ---- Register write set (MainWindowWriteSet.cpp) ----------------------------
    // Value entry for a register of the shown group (the grid's Enter and double click on the
    // value-to-write column).
    void EditRegisterValue(engine::TMBUTransferWindow& window, std::uint16_t reg);
    void btRVWriteSaveAsClick();
    void btRVWriteAllClick();
    void btRVWriteCancelAllClick();
    void btRVWriteOpenClick();
    // IWriteSetView: the grid's to-write cell, the label and the four buttons.
    void SetWriteCell(const engine::TMBUTransferWindow& window, std::uint16_t reg,
                      const std::string& text) override;
    void ShowWriteSetState(const TWriteSetState& state) override;

    // ---- Trend and CSV recording (MainWindowTrend.cpp) ----------------------------
    // Adds the grid's selected register to the trend window and shows it (also Ctrl+G).
    void btTrendClick();
    // Starts recording every value read to a CSV file the user names, or stops it.
    void btRecordCsvClick();
    // The trend window, made on first use.
    TTrendWindow& TrendWindow();
    [[nodiscard]] trend::TReadings& Readings() { return FReadings; }
    // ---- Device values (MainWindowDeviceValues.cpp) ----------------------------------
    // Reads every register of the groups once and saves the writable ones as a write set file.
    void btDeviceBackupClick();
    // Reads the registers a write set file names and marks in the grid those that differ.
    void btDeviceCompareClick();
    // The report of the last backup or comparison, null before the first.
    [[nodiscard]] TDeviceValuesReport* DeviceValuesReport() const { return FReport.get(); }

    // Grid column widths from and to MWColWidth (MainWindowGrid.cpp).
    void SGColsGetView();
    void SGColsSetView();

    // The colour a state edit shows.
    static QColor StateColour(TStateColour colour);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    // The group tabs over the register grid, in one container (MainWindowGrid.cpp).
    QWidget* CreateGridArea();
    // The write-set label and its four buttons (MainWindowWriteSet.cpp).
    QWidget* CreateWriteSetArea();
    QWidget* CreateLogArea();
    void CreateTrendButtons(QWidget* area, QVBoxLayout* buttons);
    void RefreshTrendTexts();
    void CreateStatusBar();
    // The backup and compare buttons at the end of the write set's row (MainWindowDeviceValues.cpp).
    void AddDeviceValuesButtons(TButtonRow& row);
    void RefreshDeviceValuesTexts();
    // The two buttons' work, run through FGate (never inside the exchange's wait).
    void SaveDeviceValues();
    void CompareDeviceValues();
    void ShowReport(const std::string& caption, const std::string& summary, const std::vector<std::string>& lines);
    [[nodiscard]] QString HelpFile() const;
    // dgs2 and dgo (MainWindowWriteSet.cpp).
    [[nodiscard]] static TFileDialogRequest WriteSetFileRequest();
    // Status panels wide enough for the current language's texts.
    void FitPanels();
    void SetTabOrder();

    // The dialogs, and F1: the register grid's topic while it has the focus, else the window's
    // (MainWindowDialogs.cpp).
    void CreateDialogs();
    // Registration of the dialogs' form groups, before WMAIN (MainWindowDialogs.cpp).
    void RegisterSettingsDialogGroups();
    void RegisterValueEntryGroup();
    // The settings dialog's own texts after a language change (MainWindowDialogs.cpp).
    void RefreshSettingsDialogTexts();

    void RestoreGeometry();
    // The handlers' dialogs, run through FGate.
    void ConnectionClick();
    // Asks before the pending entries are dropped (questionKey: the occasion's question of the
    // VALUESTATE group); true at once when there are none.
    bool ConfirmDrop(std::string_view questionKey);
    void SaveLogAs();
    void ShowSettings();
    void SaveWriteSetAs();
    void OpenWriteSet();
    void EditRegister(TModBusTable table, std::uint16_t reg);
    static void SetStateEdit(widgets::TLabeledEdit* edit, const std::string& text, TStateColour colour);

    TVelquaSettings& FSettings;
    std::string FAppDir;
    TQtPrompt FQtPrompt;
    IPrompt* FPrompt;
    // The data directory keeps changes to the settings file (see FormShow).
    bool FSettingsKept = true;
    std::unique_ptr<IFileDialogs> FOwnFileDialogs;
    IFileDialogs* FFileDialogs;
    TQtClipboard FQtClipboard;
    IClipboard* FClipboard;
    engine::TQtTimerSource FTimers;
    TExchangeGate* FGate = nullptr;
    // FTimers, each tick an exchange scope of FGate: the engine's.
    std::unique_ptr<engine::ITimerSource> FExchangeTimers;
    TPosixLocaleFormat FLocale;
    i18n::TLocQtForm FLocForm;
    bool FShown = false;
    // The user agreed to close although entries were pending.
    bool FCloseConfirmed = false;

    widgets::TLabeledEdit* leCSTCP = nullptr;
    widgets::TLabeledEdit* leCSModbus = nullptr;
    QTabBar* tcMBURHGroups = nullptr;
    grid::TRegisterGridPane* FGridPane = nullptr;
    QTableView* sgMBURegisters = nullptr;
    QMenu* pmMBURegisters = nullptr;
    QLabel* lbMBURegistersState = nullptr;
    QPushButton* btRVWriteSaveAs = nullptr;
    QPushButton* btRVWriteAll = nullptr;
    QPushButton* btRVWriteCancelAll = nullptr;
    QPushButton* btRVWriteOpen = nullptr;
    QPushButton* btDeviceBackup = nullptr;
    QPushButton* btDeviceCompare = nullptr;
    std::unique_ptr<TDeviceValuesReport> FReport;
    TLogListView* lbStatesHistory = nullptr;
    QPushButton* btConnection = nullptr;
    QPushButton* btSetup = nullptr;
    QPushButton* btAbout = nullptr;
    QPushButton* btTraffic = nullptr;
    QPushButton* btLogClear = nullptr;
    QPushButton* btLogSaveAs = nullptr;
    QPushButton* btTrend = nullptr;
    QPushButton* btRecordCsv = nullptr;
    TTrendWindow* FTrendWindow = nullptr;
    widgets::TPanelStatusBar* sbState = nullptr;

    // Created once, reused for every register.
    std::unique_ptr<TfmRHValueNeeded> fmRHValueNeeded;
    IValueEntry* FValueEntry = nullptr;
    std::unique_ptr<TRegisterWriteSet> FWriteSet;
    TDesktopUrlOpener FUrlOpener;
    std::unique_ptr<TfmSettings> FfmSettings;
    std::unique_ptr<TfmAbout> FfmAbout;
    // Children of the settings dialog and the device editor, which open them.
    TFindDevicesDialog* FfmFindDevices = nullptr;
    TProposeGroupsDialog* FfmProposeGroups = nullptr;
    // A child window of ours, so it closes with us; it reads the controller's traffic ring.
    TfmTraffic* FfmTraffic = nullptr;

    // The readings beyond the grid; the controller reports to them, so they outlive it.
    trend::TReadings FReadings;

    // Last: it shows itself through the controls above from its first call.
    std::unique_ptr<TConnectionController> FController;
};

} // namespace zq::mainwindow
