#pragma once
// fmSettings: connection, timing, log options, language and the device
// description. The dialog works on a working copy of the configuration; only
// OK copies it into the application's record and, in the first running copy
// of the program, into the settings file.

#include "device/IniFile.h"
#include "device/SettingsInput.h"
#include "device/VelquaSettings.h"
#include "i18n/LocApplication.h"
#include "i18n/qt/LocQtForm.h"
#include "ui/Prompt.h"
#include "widgets/FileDialogs.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <optional>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace zq::widgets {
class TLabeledEdit;
}
namespace zq::i18n {
class TfmLanguage;
}

namespace zq {

class TfmSetMBU;

class TfmSettings : public QDialog {
    Q_OBJECT
public:
    // App is the application's configuration, Dlg this dialog's working copy
    // and Unit the device editor's (the program passes AppSettings,
    // DlgSettings and MBUSettings). The dialog owns the device editor and the
    // language dialog.
    TfmSettings(TVelquaSettings& App, TVelquaSettings& Dlg, TVelquaSettings& Unit, IPrompt& Prompt,
                IFileDialogs& FileDialogs, QWidget* Parent = nullptr);
    ~TfmSettings() override;

    // Whether this is the first running copy from its directory: only that
    // one offers log auto-save and writes the settings file.
    void SetFirstInstance(bool First) { FFirstInstance = First; }
    bool FirstInstance() const { return FFirstInstance; }
    // The program directory: the settings file lies there, device files
    // below it. AppDir() unless set.
    void SetProgramDir(std::string Dir) { FProgramDir = std::move(Dir); }
    const std::string& ProgramDir() const { return FProgramDir; }

    // Copies the configuration into the working copy, loads the controls and
    // shows the dialog modally. QDialog::Accepted means App now holds the
    // dialog's values; the caller then applies the language and texts again.
    int Execute();

    // The texts of this dialog and of the device editor that are not bound
    // to the localizer: the period unit lists, the value kind list and the
    // time-out's unit. The main window calls it whenever it refreshes its
    // texts.
    void LocalizeUnits();

    // Registers WLANGUAGE (the language dialog), the device editor's groups,
    // then WSETTINGS and the protocol choice's WSETPROTOCOL, in this order.
    void RegisterTexts();

    TfmSetMBU* fmSetMBU() const { return FEditor; }
    i18n::TfmLanguage* fmLanguage() const { return FLanguage; }

    // Asked by "Find devices..." with the working copy holding the dialog's fields (all checked):
    // the unit id the user chose, which the unit id field then shows. None: the button is hidden.
    std::function<std::optional<std::uint8_t>(const TVelquaSettings& Link)> FindDevices;

    // Asked by OK with the configuration and the dialog's values before they
    // replace it; false keeps the dialog open (the caller has told the user
    // why). None: OK always applies.
    std::function<bool(const TVelquaSettings& Old, const TVelquaSettings& New)> ConfirmApply;
    // Told the language the language button chose, so that the toolkit's own dialogs and
    // buttons opened from here speak it too. None: they keep the program's language.
    std::function<void(i18n::TLocCode Language)> OnDialogLanguage;

    // Handlers, public so the program and tests can drive them as the
    // controls do.
    void btOKClick();
    void btMBUFindClick();
    void btMBUOpenClick();
    void btMBUEditClick();
    void btMBUSaveClick();
    void btLanguageClick();
    void cbLogRegClick();
    // Acts only for the check box named "cbLogReg": cbLogVal follows it.
    void cbLogChange(QObject* Sender);

    // Reads the controls into the working copy; the first failing check
    // shows its message and gives false.
    bool ReadForm();

    QGroupBox* gbMBTCP;
    widgets::TLabeledEdit* leMBBIP;
    widgets::TLabeledEdit* leMBBPort;
    // Modbus TCP or RTU over TCP, in the order of TModbusProtocol.
    QLabel* lbMBBProtocol;
    QComboBox* cbMBBProtocol;
    widgets::TLabeledEdit* leMBBTries;
    QGroupBox* gbMBTimes;
    widgets::TLabeledEdit* leMBTUpdatePer;
    QComboBox* cbMBTUpdatePerUnits;
    widgets::TLabeledEdit* leMBTOut;
    QLabel* leMBTOutUnits;
    QGroupBox* gbLog;
    QCheckBox* cbLogErr;
    QCheckBox* cbLogReq;
    QCheckBox* cbLogRep;
    QCheckBox* cbLogSpeed;
    QCheckBox* cbLogUID;
    QCheckBox* cbLogUNM;
    QCheckBox* cbLogReg;
    QCheckBox* cbLogVal;
    QCheckBox* cbLogShort;
    QCheckBox* cbLogAuto;
    QCheckBox* cbLogClearOnCon;
    QGroupBox* gbMBUnit;
    widgets::TLabeledEdit* leMBUID;
    QPushButton* btMBUFind;
    QLabel* stMBUnit;
    QLabel* lbAutosaveNote;
    QPushButton* btMBUOpen;
    QPushButton* btMBUEdit;
    QPushButton* btMBUSave;
    QPushButton* btLanguage;
    QPushButton* btOK;
    QPushButton* btCancel;

private:
    // The fields as typed.
    TSettingsInput FormInput() const;
    void LoadControls();
    void ShowUnitSummary();
    // The device-file directory when it exists, else empty.
    QString DevicesDir() const;
    // The open and save dialogs' request for device files.
    TFileDialogRequest DeviceFileRequest(bool AllFiles) const;
    // Runs an open or save of a device file; when it did its work the unit id and the summary
    // show the device, a file that cannot be read or written is reported.
    void DeviceFileAction(const std::function<bool()>& Action);
    void ShowFileError(const TIniFileError& Error);
    // This dialog's and the device editor's texts in Language.
    void SetDialogLanguage(i18n::TLocCode Language);
    void FitAllLanguages();

    TVelquaSettings& FApp;
    TVelquaSettings& FDlg;
    TVelquaSettings& FUnit;
    IPrompt& FPrompt;
    IFileDialogs& FFileDialogs;
    bool FFirstInstance = true;
    std::string FProgramDir;
    TfmSetMBU* FEditor;
    i18n::TfmLanguage* FLanguage;
    i18n::TLocQtForm FLoc;
    // The log check boxes in the order of kLogFlagFields.
    std::array<QCheckBox*, kLogFlagCount> FLogBoxes{};
};

} // namespace zq
