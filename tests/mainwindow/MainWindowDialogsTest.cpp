// The main window with its dialogs: the settings dialog's groups registered before the window's
// own, the Settings button with the language the dialog previewed, the About button, and F1.

#include "DialogTestSupport.h"
#include "SettingsFile.h"
#include "desktop/AboutBox.h"
#include "device/qt/DeviceEditor.h"
#include "device/qt/SettingsDialog.h"
#include "i18n/qt/LanguageDialog.h"
#include "i18n/qt/LocQtText.h"
#include "mainwindow/MainWindow.h"
#include "widgets/Help.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

using namespace zq;
using zq::mainwindow::TfmMain_ZQ485CL;

namespace {

// In the settings dialog: the language dialog picks the language of this name.
void ChooseLanguage(TfmSettings& Settings, const char* Name) {
    // The handler for the next modal dialog is armed before the button opens the language dialog.
    // It picks the entry whose text is Name and accepts.
    test::OnNextModal([&Settings, Name](QDialog*) {
        QComboBox* list = Settings.fmLanguage()->cbLanguage;
        // findText gives -1 when no entry has that text, which leaves the list with no current
        // entry.
        list->setCurrentIndex(list->findText(Name));
        Settings.fmLanguage()->accept();
    });
    Settings.btLanguageClick();
}

} // namespace

class MainWindowDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Reassigned in init for each test, so the language and the settings file from one test do not
    // carry into the next.
    TVelquaSettings settings;
    test::TRecordingPrompt prompt;
    test::TScriptedFileDialogs files;
    std::unique_ptr<TfmMain_ZQ485CL> window;

    QPushButton* Button(const char* Name) const { return window->findChild<QPushButton*>(Name); }

private slots:
    // Texts are reset and the application's groups registered before the window is built, so the
    // window and its settings dialog take texts from this test's registration. The language starts
    // as English.
    void init() {
        test::ResetTexts();
        i18n::RegisterTextGroups(i18n::LocApplication);
        dir = std::make_unique<QTemporaryDir>();
        settings = TVelquaSettings{};
        settings.Language = i18n::kLocEnglish;
        window = std::make_unique<TfmMain_ZQ485CL>(
            mainwindow::TMainWindowServices{.Settings = settings,
                                            .AppDir = dir->path().toStdString(),
                                            .FirstInstance = true,
                                            .Prompt = &prompt,
                                            .FileDialogs = &files});
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // The window is destroyed before the texts are cleared, so the next init starts with neither.
    void cleanup() {
        window.reset();
        test::ResetTexts();
    }

    // The settings dialog, its sub-dialogs and the window each get English texts and the English
    // help file name.
    void dialogsGetTheirTextsAndTheWindowItsOwn() {
        QCOMPARE(window->fmSettings().windowTitle(), QString("Settings"));
        QCOMPARE(window->fmSettings().fmSetMBU()->windowTitle(), QString("Modbus unit parameters"));
        QCOMPARE(window->fmSettings().fmLanguage()->windowTitle(), QString("Language"));
        QCOMPARE(window->fmSettings().leMBTOutUnits->text(), QString("ms"));
        QCOMPARE(Button("btRVWriteAll")->text(), QString("Write RWS"));
        QCOMPARE(Button("btSetup")->text(), QString("Settings..."));
        QCOMPARE(window->fmSettings().property(zq::widgets::kHelpFileProperty).toString(),
                 QString("zq485cl_en.chm"));
        QCOMPARE(window->property(zq::widgets::kHelpFileProperty).toString(), QString("zq485cl_en.chm"));
    }

    // Inside the settings dialog, previewing Russian retitles it at once. Cancel must restore
    // English everywhere, keep settings.Language unchanged and write no settings file into the
    // temporary directory.
    void languagePreviewedAndCancelledLeavesTheProgramAsItWas() {
        test::OnNextModal([this](QDialog*) {
            ChooseLanguage(window->fmSettings(), "Русский");
            QCOMPARE(window->fmSettings().windowTitle(), QString("Настройка"));
            window->fmSettings().btCancel->click();
        });
        QTest::mouseClick(Button("btSetup"), Qt::LeftButton);
        QCOMPARE(settings.Language, i18n::kLocEnglish);
        QCOMPARE(window->fmSettings().windowTitle(), QString("Settings"));
        QCOMPARE(window->fmSettings().fmSetMBU()->windowTitle(), QString("Modbus unit parameters"));
        QCOMPARE(Button("btSetup")->text(), QString("Settings..."));
        QVERIFY(!QFile::exists(QString::fromStdString(SettingsFilePath(dir->path().toStdString()))));
    }

    // OK keeps the chosen language. Captions, the window title and the help file switch to
    // Russian, and the settings file written to the temporary directory reads back Russian.
    void languageChosenWithOkSwitchesTheWholeProgramAndIsSaved() {
        test::OnNextModal([this](QDialog*) {
            ChooseLanguage(window->fmSettings(), "Русский");
            window->fmSettings().btOK->click();
        });
        QTest::mouseClick(Button("btSetup"), Qt::LeftButton);
        QCOMPARE(settings.Language, i18n::kLocRussian);
        QCOMPARE(Button("btSetup")->text(), QString("Настройка..."));
        QCOMPARE(Button("btRVWriteAll")->text(), QString("Записать НЗР"));
        QVERIFY(window->windowTitle().startsWith("Modbus TCP клиент"));
        QCOMPARE(window->property(zq::widgets::kHelpFileProperty).toString(), QString("zq485cl_ru.chm"));
        TVelquaSettings saved;
        ReadSettingsFile(saved, SettingsFilePath(dir->path().toStdString()));
        QCOMPARE(saved.Language, i18n::kLocRussian);
    }

    void aboutButtonShowsTheBoxInTheProgramsLanguage() {
        bool shown = false;
        // Records whether the modal dialog shown is the window's own About box, then closes it.
        test::OnNextModal([&](QDialog* dialog) {
            shown = dialog == &window->fmAbout();
            QCOMPARE(dialog->windowTitle(), QString("About"));
            dialog->accept();
        });
        QTest::mouseClick(Button("btAbout"), Qt::LeftButton);
        QVERIFY(shown);
    }

    // F1 on a button asks for help context 121 in the English help file. On the register grid it
    // asks with context 0 and a keyword, so two requests are recorded.
    void f1AsksForTheWindowsTopicOrTheGridsKeyword() {
        test::TRecordingHelpViewer help;
        window->activateWindow();
        // The window must be active for focus, and so the F1 key, to reach the chosen widget.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        Button("btConnection")->setFocus();
        QTest::keyClick(Button("btConnection"), Qt::Key_F1);
        auto* grid = window->findChild<QTableView*>("sgMBURegisters");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F1);
        QCOMPARE(help.Requests.size(), std::size_t{2});
        QCOMPARE(help.Requests[0].HelpFile, QString("zq485cl_en.chm"));
        QCOMPARE(help.Requests[0].Context, 121);
        QCOMPARE(help.Requests[1].Context, 0);
        QCOMPARE(help.Requests[1].Keyword, QString("Чтение регистров"));
    }
};

QTEST_MAIN(MainWindowDialogsTest)
#include "MainWindowDialogsTest.moc"
