// The program zq485cl: start-up and shutdown of the Modbus TCP client.
//
// Before any window: the program directory, the localizer's text groups in their fixed order,
// the settings file with the device and log directories. Then the single-instance probe, the
// main window and the message loop. The main window registers the form groups and applies the
// stored language when it is first shown, and writes its window section when it closes.
//
// SIGTERM, SIGINT and SIGHUP close the main window as its close button does (TerminationSignals.h).
//
// The program reads one option of its own:
//   --connect   connect to the converter of the settings as soon as the window shows
//               (the demo script uses it); the same as pressing Connect.

#include "SettingsFile.h"
#include "VelquaSettings.h"
#include "desktop/HelpBrowser.h"
#include "desktop/TerminationSignals.h"
#include "i18n/LocApplication.h"
#include "i18n/LocExtraGroups.h"
#include "i18n/LocGroupData.h"
#include "mainwindow/MainWindow.h"
#include "session/InstanceGuard.h"
#include "widgets/QtPrompt.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

// The text groups the subsystems register while the program starts, in their fixed order; the
// settings are read between SETTINGS and VALUENEEDED.
void InitializeSubsystems() {
    using namespace zq::i18n;
    (void)zq::AppDir();
    for (const TLocGroupData* group : LocTextGroups()) {
        RegisterLocGroup(LocApplication, *group, nullptr);
        // Never fails: a missing, malformed or unreadable file gives the defaults (the window
        // tells the user once about an unreadable one).
        if (group == &kLocGroupSettings)
            zq::LoadSettings();
    }
    // Texts beyond the built-in tables; they take no table entries, so their place is free.
    RegisterExtraTextGroups(LocApplication);
}

// Message boxes over the window active at the time they show.
class TActiveWindowPrompt : public zq::IPrompt {
public:
    void ShowError(const std::string& Caption, const std::string& Text) override {
        Prompt().ShowError(Caption, Text);
    }
    void ShowInformation(const std::string& Caption, const std::string& Text) override {
        Prompt().ShowInformation(Caption, Text);
    }
    void ShowWarning(const std::string& Caption, const std::string& Text) override {
        Prompt().ShowWarning(Caption, Text);
    }
    bool AskYesNo(const std::string& Caption, const std::string& Text) override {
        return Prompt().AskYesNo(Caption, Text);
    }

private:
    static zq::TQtPrompt Prompt() { return zq::TQtPrompt(QApplication::activeWindow()); }
};

struct TOptions {
    bool Connect = false;
};

// Qt's own options are gone from arguments by now.
bool ParseOptions(const QStringList& arguments, TOptions& options) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--connect")) {
            options.Connect = true;
        } else {
            std::fprintf(stderr, "zq485cl: unknown option %s\nusage: zq485cl [--connect]\n",
                         arguments[i].toLocal8Bit().constData());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    zq::app::CatchTerminationSignals();
    InitializeSubsystems();

    QApplication application(argc, argv);
    // The title of the application as the desktop lists it; not localized.
    QApplication::setApplicationName(QString::fromUtf8("Modbus TCP Клиент"));
    // The installed desktop entry and icon (none in a build tree, where the window keeps the default).
    QGuiApplication::setDesktopFileName(QStringLiteral("zq485cl"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("zq485cl")));
    TOptions options;
    if (!ParseOptions(QApplication::arguments(), options))
        return 1;

    zq::FirstInstance = !zq::AnotherInstanceRunning(zq::AppDir(), zq::kInstanceKey, "", "", "");

    // F1 and the Help buttons open the language's help document in the default browser.
    zq::TDesktopUrlOpener browser;
    zq::THelpBrowser help(browser);
    // Without a browser the user is told where the document is, over whichever window asked.
    TActiveWindowPrompt helpPrompt;
    help.SetPrompt(&helpPrompt);
    zq::widgets::SetHelpViewer(&help);

    zq::mainwindow::TfmMain_ZQ485CL fmMain_ZQ485CL(
        {.Settings = zq::AppSettings, .AppDir = zq::AppDir(), .FirstInstance = zq::FirstInstance});
    fmMain_ZQ485CL.show();
    zq::app::CloseOnTerminationSignals(fmMain_ZQ485CL);
    if (options.Connect)
        QTimer::singleShot(0, &fmMain_ZQ485CL, [&] { fmMain_ZQ485CL.btConnectionClick(); });
    const int result = QApplication::exec();

    zq::widgets::SetHelpViewer(nullptr);
    zq::ReleaseInstance();
    return result;
}
