// The dialogs' part of the main window: registering their text groups when the window is first
// shown, refreshing their texts after a language change, and the Settings and About buttons.
// Until the dialogs exist their groups are registered without a form, so that the language
// tables, dealt out in registration order, still give WMAIN its own texts.

#include "MainWindow.h"

#include "mainwindow/qt/valueneeded/ValueNeededDialog.h"

#include "i18n/LocApplication.h"
#include "i18n/LocGroupData.h"

namespace zq::mainwindow {

void TfmMain_ZQ485CL::RegisterSettingsDialogGroups() {
    for (const i18n::TLocGroupData* group :
         {&i18n::kLocGroupWLanguage, &i18n::kLocGroupWSetMbuProps, &i18n::kLocGroupWSetMbuGroup,
          &i18n::kLocGroupWSetMbu, &i18n::kLocGroupWSettings})
        i18n::RegisterLocGroup(i18n::LocApplication, *group, nullptr);
}

void TfmMain_ZQ485CL::RegisterValueEntryGroup() {
    fmRHValueNeeded->RegisterLocGroup(i18n::LocApplication);
}

// ---- Seams of the dialogs: empty until the dialogs are built ----------------------

void TfmMain_ZQ485CL::RefreshSettingsDialogTexts() {}

void TfmMain_ZQ485CL::btSetupClick() {}

void TfmMain_ZQ485CL::btAboutClick() {}

} // namespace zq::mainwindow
