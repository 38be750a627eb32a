// Shows one of the dialogs as the program would, to look at it and drive it by hand:
//   zq_dialog_gallery settings|editor|group|props|language|about [en|ru] [DEVICE.dmu]
// A device file, when given, stands for the built-in sample device.
// The settings file it may write goes to a temporary directory.
#include "DialogTestSupport.h"
#include "desktop/AboutBox.h"
#include "desktop/HelpBrowser.h"
#include "desktop/QtTranslations.h"
#include "device/DeviceFile.h"
#include "device/RegisterLists.h"
#include "device/qt/DeviceEditor.h"
#include "device/qt/GroupDialog.h"
#include "device/qt/RegisterDialog.h"
#include "device/qt/SettingsDialog.h"
#include "i18n/qt/LanguageDialog.h"
#include "widgets/QtPrompt.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace zq;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    // A missing first argument shows the settings dialog; only "ru" as the second argument selects
    // Russian, and anything else gives English.
    const QString which = args.value(1, "settings");
    const i18n::TLocCode language = args.value(2, "en") == "ru" ? i18n::kLocRussian : i18n::kLocEnglish;

    // The sample device: two register groups and two registers, added through the setters, whose
    // results are ignored.
    TVelquaSettings app;
    app.Language = language;
    (void)SetMBURHGroup(app, -1, "0", "9", "1", "1", "1", "Boiler");
    (void)SetMBURHGroup(app, -1, "100", "119", "500", "0", "0", "Pumps");
    (void)SetMBURHProps(app, -1, "5", "Supply temperature", "1", "6", "-32768", "32767");
    (void)SetMBURHProps(app, -1, "6", "Setpoint", "0", "2", "0", "65535");
    TQtPrompt prompt;
    // With a device file, the sample lists are cleared first so only the file's groups and
    // registers remain; a failed open is not reported here.
    if (args.size() > 3) {
        app.MBURHGroups.clear();
        app.MBURHProps.clear();
        (void)OpenMBUnitFile(args[3].toStdString(), app, prompt);
    }
    TVelquaSettings dlg, unit;
    TQtFileDialogs files;
    TDesktopUrlOpener opener;
    THelpBrowser help(opener);
    widgets::SetHelpViewer(&help);

    // The prompt is parented to the settings dialog only after the dialog exists.
    TfmSettings settings(app, dlg, unit, prompt, files);
    prompt.SetParent(&settings);
    // The settings dialog gets a temporary program directory, so anything it writes lands there
    // and is removed when main returns.
    QTemporaryDir dir;
    settings.SetProgramDir(dir.path().toStdString());
    TfmAbout about(opener);
    // Texts, then Qt translations, then localized units are set up before any dialog is shown.
    test::SetUpTexts([&] { settings.RegisterTexts(); }, language);
    app::UseQtTranslations(language);
    settings.LocalizeUnits();

    if (which == "about")
        return about.exec();
    if (which == "language") {
        settings.fmLanguage()->cbLanguageFillItems(language);
        return settings.fmLanguage()->exec();
    }
    // The device editor and its group and register dialogs work on a copy of the sample device in
    // unit, made before any of them opens.
    if (which == "editor" || which == "group" || which == "props") {
        CopyMBUnit(unit, app);
        if (which == "group")
            return settings.fmSetMBU()->fmSetMBURGroup()->exec();
        if (which == "props")
            return settings.fmSetMBU()->fmSetMBURProps()->exec();
        return settings.fmSetMBU()->Execute();
    }
    // The process exit code is the dialog's result.
    return settings.Execute();
}
