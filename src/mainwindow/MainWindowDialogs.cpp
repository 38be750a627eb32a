// The dialogs' part of the main window: the settings dialog (with the device editor, the
// language dialog and the windows that find a device) and the About box, registering their text groups when the window is first
// shown, refreshing their texts after a language change, the Settings and About buttons, and F1.

#include "MainWindow.h"

#include "desktop/AboutBox.h"
#include "desktop/QtTranslations.h"
#include "device/qt/DeviceEditor.h"
#include "device/qt/SettingsDialog.h"
#include "i18n/LocApplication.h"
#include "i18n/LocGroupData.h"
#include "mainwindow/scan/FindDevicesDialog.h"
#include "mainwindow/scan/ProposeGroupsDialog.h"
#include "mainwindow/valueneeded/ValueNeededDialog.h"
#include "widgets/Help.h"

#include <QTableView>

namespace zq::mainwindow {

namespace {

TScanTarget ScanTargetOf(const TVelquaSettings& link) {
    TScanTarget target;
    target.Host = link.MBBIP;
    target.Port = link.MBBPort;
    target.Protocol = link.MBBProtocol;
    return target;
}

} // namespace

bool TfmMain_ZQ485CL::MainLinkBusy() const {
    return FController->Tag() != 0 || FController->Engine() != nullptr || FController->ReconnectWaiting();
}

void TfmMain_ZQ485CL::CreateDialogs() {
    FfmSettings =
        std::make_unique<TfmSettings>(FSettings, DlgSettings, MBUSettings, *FPrompt, *FFileDialogs, this);
    FfmSettings->SetProgramDir(FAppDir);
    FfmSettings->SetFirstInstance(FController->FirstInstance());
    // Entries kept from a lost link belong to the device they were typed for.
    FfmSettings->ConfirmApply = [this](const TVelquaSettings& old, const TVelquaSettings& now) {
        if (SameWriteSetDevice(old, now))
            return true;
        if (!ConfirmDrop("DROPDEVICE"))
            return false;
        FController->DropKeptEntries();
        return true;
    };
    // The scan and the probe have a connection of their own to the converter; they wait for the
    // main one to end rather than put a second exchange on its line.
    FfmFindDevices = new TFindDevicesDialog(FfmSettings.get());
    FfmFindDevices->MainLinkBusy = [this] { return MainLinkBusy(); };
    FfmSettings->FindDevices = [this](const TVelquaSettings& link) {
        return FfmFindDevices->Choose(ScanTargetOf(link));
    };
    FfmProposeGroups = new TProposeGroupsDialog(FfmSettings->fmSetMBU());
    FfmProposeGroups->MainLinkBusy = [this] { return MainLinkBusy(); };
    FfmSettings->fmSetMBU()->ProposeGroups = [this](const TVelquaSettings& link, const TVelquaSettings& unit) {
        return FfmProposeGroups->Propose(ScanTargetOf(link), link.MBUID, unit);
    };
    // The program's language comes back after the dialog (ShowSettings).
    FfmSettings->OnDialogLanguage = [](i18n::TLocCode language) { app::UseQtTranslations(language); };
    FfmAbout = std::make_unique<TfmAbout>(FUrlOpener, this);
    widgets::InstallHelpKey(this, [this] {
        return sgMBURegisters->hasFocus() ? widgets::kHelpRegisterGrid : widgets::kHelpMainWindow;
    });
}

void TfmMain_ZQ485CL::RegisterSettingsDialogGroups() {
    // WLANGUAGE, WSETMBUPROPS, WSETMBUGROUP, WSETMBU, WSETTINGS.
    FfmSettings->RegisterTexts();
}

void TfmMain_ZQ485CL::RegisterValueEntryGroup() {
    fmRHValueNeeded->RegisterLocGroup(i18n::LocApplication);
}

void TfmMain_ZQ485CL::RefreshSettingsDialogTexts() {
    FfmSettings->LocalizeUnits();
}

void TfmMain_ZQ485CL::btSetupClick() {
    FGate->Run("settings", [this] { ShowSettings(); });
}

void TfmMain_ZQ485CL::ShowSettings() {
    const std::uint16_t language = FSettings.Language;
    FfmSettings->SetFirstInstance(FController->FirstInstance());
    // On OK the dialog has replaced (and, in the first copy, saved) the settings already.
    (void)FfmSettings->Execute();
    // The dialog may have shown itself and the device editor in another language.
    const i18n::TLocGroup* dialogGroup = i18n::LocApplication.FindGroup("WSETTINGS");
    if (i18n::LocApplication.Code() != FSettings.Language ||
        (dialogGroup != nullptr && dialogGroup->Code() != FSettings.Language))
        ApplyLanguage();
    if (FSettings.Language != language)
        RefreshTexts();
}

void TfmMain_ZQ485CL::btAboutClick() {
    FGate->Run("about", [this] { FfmAbout->exec(); });
}

} // namespace zq::mainwindow
