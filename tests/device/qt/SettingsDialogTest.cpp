/*
 * Tests the settings dialog by running it modally and driving its widgets from inside. Each test
 * prepares the settings and shows the dialog with ExecuteWith, whose callback acts and then ends
 * the dialog with OK or Cancel. It then checks the settings given to the dialog (app), the
 * recorded prompts, the scripted file-dialog requests and the settings file in a temporary program
 * directory. init builds a fresh dialog, settings, directory and English texts before every test,
 * and cleanup destroys the dialog before the texts are reset. Layout tests rebuild the dialog in a
 * language with NewDialogIn, switch it with ChooseLanguage and measure it with Places.
 */
#include "device/qt/SettingsDialog.h"
#include "DialogTestSupport.h"
#include "device/DeviceFile.h"
#include "device/RegisterLists.h"
#include "device/SettingsFile.h"
#include "device/qt/DeviceEditor.h"
#include "i18n/LocExtraGroups.h"
#include "i18n/qt/LanguageDialog.h"
#include "widgets/LabeledEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using namespace zq;
using zq::test::OnNextModal;

namespace {

// The dialog's size and where its three boxes stand.
struct TPlaces {
    QSize Size;
    QRect Connection, Log, Device;
    // The defaulted equality compares the size and all three boxes, so QCOMPARE can compare two
    // whole layouts at once.
    bool operator==(const TPlaces&) const = default;
};

// QCOMPARE uses this to print the two layouts when they differ; QtTest frees the returned string
// with delete[], so it must come from qstrdup.
char* toString(const TPlaces& Places) {
    // For example, QRect(10, 20, 300, 40) prints as "10,20 300x40".
    const auto rect = [](const QRect& R) { return QString("%1,%2 %3x%4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height()); };
    return qstrdup(qPrintable(QString("size %1x%2, connection %3, log %4, device %5")
                                  .arg(Places.Size.width())
                                  .arg(Places.Size.height())
                                  .arg(rect(Places.Connection), rect(Places.Log), rect(Places.Device))));
}

} // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT

    TVelquaSettings app;
    // dlg and unit are handed to the dialog and reset in init; the tests only look at app.
    TVelquaSettings dlg;
    TVelquaSettings unit;
    // Records each message the dialog shows, with its text, caption and kind, and answers nothing.
    test::TRecordingPrompt prompt;
    // Returns the files queued in Answers to the dialog's file choosers and records each request's
    // filter, directory and default suffix.
    test::TScriptedFileDialogs files;
    // A new temporary directory for each test, removed with the object, so no settings file
    // carries over between tests.
    std::unique_ptr<QTemporaryDir> programDir;
    // Declared last, so it is destroyed before the settings, prompt and file dialogs it was given.
    std::unique_ptr<TfmSettings> settings;

    // The dialog writes this file into the program directory given by SetProgramDir; tests check
    // whether it exists and what it holds.
    QString SettingsFile() const { return programDir->filePath("Velqua.ini"); }

    // Shows the dialog and runs Act inside it; Act ends it with OK or Cancel.
    int ExecuteWith(std::function<void()> Act) {
        // The callback must be registered before Execute, which blocks in the modal loop; if Act
        // never presses OK or Cancel, the test never returns.
        OnNextModal([Act = std::move(Act)](QDialog*) { Act(); });
        return settings->Execute();
    }

    // The extra application groups and the dialog's own texts are registered before the texts for
    // Code are loaded; units are localized only afterwards.
    void UseLanguage(i18n::TLocCode Code) {
        test::SetUpTexts(
            [this] {
                i18n::RegisterExtraTextGroups(i18n::LocApplication);
                settings->RegisterTexts();
            },
            Code);
        settings->LocalizeUnits();
    }

    // A dialog as a program started in Language makes it.
    void NewDialogIn(i18n::TLocCode Language) {
        // The old dialog is destroyed first, so only one dialog exists at a time.
        settings.reset();
        settings = std::make_unique<TfmSettings>(app, dlg, unit, prompt, files);
        settings->SetProgramDir(programDir->path().toStdString());
        // Storing the language in app as well as loading its texts gives the state of a program
        // that was started in that language.
        app.Language = Language;
        UseLanguage(Language);
    }

    // Where the dialog's boxes stand, once its layout has followed the last change of texts.
    TPlaces Places() const {
        // Posted events such as the language change and layout requests are delivered first, and
        // activate then lays the widgets out at once; without this the geometries would still
        // reflect the texts from before.
        QApplication::sendPostedEvents();
        settings->layout()->activate();
        return {settings->size(), settings->gbMBTCP->geometry(), settings->gbLog->geometry(),
                settings->gbMBUnit->geometry()};
    }

    // Answers the language dialog by picking Name and pressing its OK. The callback is registered
    // before btLanguageClick, because that call shows the dialog modally.
    void ChooseLanguage(const QString& Name) {
        OnNextModal([this, Name](QDialog*) {
            QComboBox* list = settings->fmLanguage()->cbLanguage;
            list->setCurrentIndex(list->findText(Name));
            settings->fmLanguage()->btOK->click();
        });
        settings->btLanguageClick();
    }

private slots:
    // Runs before every test function. The non-default address lets the first test see the value
    // in the form, and the Devices folder is where device files are offered by default.
    void init() {
        app = TVelquaSettings{};
        app.MBBIP = "10.0.0.1";
        dlg = unit = TVelquaSettings{};
        prompt = test::TRecordingPrompt{};
        files = test::TScriptedFileDialogs{};
        programDir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(programDir->path()).mkdir("Devices"));
        settings = std::make_unique<TfmSettings>(app, dlg, unit, prompt, files);
        settings->SetProgramDir(programDir->path().toStdString());
        UseLanguage(i18n::kLocEnglish);
    }
    // The dialog is destroyed before the texts are reset, so it never outlives the texts it uses.
    void cleanup() {
        settings.reset();
        test::ResetTexts();
    }

    // Index 3 of the unit list gives hours here: 2 × 3,600,000 ms = 7,200,000 ms, which is what OK
    // stores in MBTUpdatePer.
    void okCopiesTheDialogAndWritesTheSettingsFile() {
        const int result = ExecuteWith([this] {
            QCOMPARE(settings->leMBBIP->Text(), QString("10.0.0.1"));
            QCOMPARE(settings->leMBBPort->Text(), QString("502"));
            QCOMPARE(settings->leMBTUpdatePer->Text(), QString("100"));
            QCOMPARE(settings->cbMBTUpdatePerUnits->currentText(), QString("ms"));
            settings->leMBBPort->SetText("1502");
            settings->leMBTUpdatePer->SetText("2");
            settings->cbMBTUpdatePerUnits->setCurrentIndex(3);
            settings->btOK->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(prompt.Calls.empty());
        QCOMPARE(app.MBBPort, 1502);
        QCOMPARE(app.MBTUpdatePer, 7200000);
        TVelquaSettings written;
        ReadSettingsFile(written, SettingsFile().toStdString());
        QCOMPARE(written.MBBPort, 1502);
        QCOMPARE(written.MBBIP, std::string("10.0.0.1"));
    }

    // Beside the converter's address and port, in the file only once it is not Modbus TCP.
    void protocolChoiceIsShownStoredAndWritten() {
        int result = ExecuteWith([this] {
            QCOMPARE(settings->cbMBBProtocol->parentWidget(), settings->gbMBTCP);
            QCOMPARE(settings->lbMBBProtocol->text(), QString("Protocol"));
            QCOMPARE(settings->cbMBBProtocol->currentText(), QString("Modbus TCP"));
            QCOMPARE(settings->cbMBBProtocol->itemText(1), QString("Modbus RTU over TCP"));
            settings->btOK->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QFile file(SettingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // With the default Modbus TCP, the file has no PROTOCOL key at all.
        QVERIFY(!file.readAll().contains("PROTOCOL"));
        file.close();

        // Key_Down on the focused combo box selects the second entry, RTU over TCP.
        result = ExecuteWith([this] {
            settings->cbMBBProtocol->setFocus();
            QTest::keyClick(settings->cbMBBProtocol, Qt::Key_Down);
            QCOMPARE(settings->cbMBBProtocol->currentIndex(), 1);
            settings->btOK->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(app.MBBProtocol, TModbusProtocol::Rtu);
        TVelquaSettings written;
        ReadSettingsFile(written, SettingsFile().toStdString());
        QCOMPARE(written.MBBProtocol, TModbusProtocol::Rtu);

        // Reopened, the dialog shows the stored RTU choice; changing it and cancelling leaves app
        // as it was.
        ExecuteWith([this] {
            QCOMPARE(settings->cbMBBProtocol->currentIndex(), 1);
            settings->cbMBBProtocol->setCurrentIndex(0);
            settings->reject();
        });
        QCOMPARE(app.MBBProtocol, TModbusProtocol::Rtu);
    }

    void protocolChoiceSpeaksRussian() {
        UseLanguage(i18n::kLocRussian);
        ExecuteWith([this] {
            QCOMPARE(settings->lbMBBProtocol->text(), QString("Протокол"));
            QCOMPARE(settings->cbMBBProtocol->itemText(1), QString("Modbus RTU поверх TCP"));
            settings->reject();
        });
    }

    // Each row gives the object name of a field, the text typed into it and the single warning
    // expected. The rows cover the edges: an octet above 255, a port with a leading zero, and unit
    // ids 0 and 248.
    void refusedFieldKeepsTheDialogOpen_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("address") << "leMBBIP"
                                 << "10.0.0.256"
                                 << "Illegal IP address";
        QTest::newRow("port with a leading zero") << "leMBBPort"
                                                  << "0502"
                                                  << "Illegal TCP port";
        QTest::newRow("reconnects") << "leMBBTries"
                                    << "100"
                                    << "Illegal reconnects number";
        QTest::newRow("period below 25 ms") << "leMBTUpdatePer"
                                            << "10"
                                            << "Illegal request period";
        QTest::newRow("timeout") << "leMBTOut"
                                 << "20"
                                 << "Illegal request timeout";
        QTest::newRow("unit id 0") << "leMBUID"
                                   << "0"
                                   << "Illegal unit address";
        QTest::newRow("unit id 248") << "leMBUID"
                                     << "248"
                                     << "Illegal unit address";
    }
    // findChild looks fields up by object name, so each edit's object name must equal the member
    // name used in the data rows.
    void refusedFieldKeepsTheDialogOpen() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const TVelquaSettings before = app;
        const int result = ExecuteWith([&] {
            settings->findChild<widgets::TLabeledEdit*>(field)->SetText(typed);
            settings->btOK->click();
            // A refused OK leaves the dialog open after one ERROR warning; Cancel then ends it,
            // with app unchanged and no settings file written.
            QVERIFY(settings->isVisible());
            QCOMPARE(prompt.Texts(), std::vector<std::string>{message.toStdString()});
            QCOMPARE(prompt.Calls[0].Caption, std::string("ERROR"));
            QVERIFY(prompt.Calls[0].Kind == test::TPromptCall::TKind::Warning);
            settings->btCancel->click();
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(app == before);
        QVERIFY(!QFile::exists(SettingsFile()));
    }

    // Unticking the register option disables the values option without clearing its tick, and OK
    // stores that tick as it was.
    void valuesOptionFollowsRegistersButKeepsItsMark() {
        app.LogReg = false;
        app.LogVal = true;
        ExecuteWith([this] {
            QVERIFY(!settings->cbLogVal->isEnabled());
            QVERIFY(settings->cbLogVal->isChecked());
            settings->cbLogReg->click();
            QVERIFY(settings->cbLogVal->isEnabled());
            settings->cbLogReg->click();
            QVERIFY(!settings->cbLogVal->isEnabled());
            settings->btOK->click();
        });
        QCOMPARE(app.LogReg, false);
        QCOMPARE(app.LogVal, true);
    }

    // cbLogVal is left enabled after cbLogReg is unticked, against the rule, so only the call that
    // names cbLogReg as the changed box brings it back in line.
    void changeOfAnotherCheckBoxLeavesValuesAlone() {
        ExecuteWith([this] {
            QVERIFY(settings->cbLogVal->isEnabled());
            settings->cbLogReg->setChecked(false);
            settings->cbLogVal->setEnabled(true);
            settings->cbLogChange(settings->cbLogErr);
            QVERIFY(settings->cbLogVal->isEnabled());
            settings->cbLogChange(settings->cbLogReg);
            QVERIFY(!settings->cbLogVal->isEnabled());
            settings->reject();
        });
    }

    // The groups are added out of order, and the summary's range still runs from the lowest start
    // (5) to the highest end (29).
    void summaryOfADeviceWithALimitOfOne() {
        app.MBURHReadSizeMax = 1;
        QVERIFY(SetMBURHGroup(app, -1, "20", "29", "25", "0", "1", ""));
        QVERIFY(SetMBURHGroup(app, -1, "5", "9", "25", "0", "1", ""));
        ExecuteWith([this] {
            QCOMPARE(settings->stMBUnit->text(), QString("\n  Modbus Unit\n\n  Registers offset: 0\n"
                                                         "  Registers in a request: 1\n  Register groups: 2\n"
                                                         "  Registers range: 5-29"));
            settings->reject();
        });
    }

    // Opening a file changes only the form, and Cancel keeps app. The one file request must offer
    // the Devices folder, the dmu suffix and an All files filter.
    void cancelAfterOpeningADeviceKeepsThePreviousOne() {
        TVelquaSettings pump;
        pump.MBUTitle = "Pump";
        pump.MBUID = 17;
        QVERIFY(SetMBURHGroup(pump, -1, "0", "9", "25", "0", "1", ""));
        const QString file = programDir->filePath("Devices/pump.dmu");
        SaveMBUnitFile(file.toStdString(), pump);
        files.Answers = {file};
        const TVelquaSettings before = app;
        const int result = ExecuteWith([this] {
            settings->btMBUOpenClick();
            QCOMPARE(settings->leMBUID->Text(), QString("17"));
            QVERIFY(settings->stMBUnit->text().contains("Pump"));
            QVERIFY(settings->stMBUnit->text().contains("Register groups: 1"));
            settings->btCancel->click();
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(app == before);
        QCOMPARE(files.Requests.size(), std::size_t{1});
        QCOMPARE(files.Requests[0].Filter,
                 QString("Modbus unit description files (*.dmu);;Initialization files "
                         "(*.ini);;All files (*)"));
        QCOMPARE(files.Requests[0].Directory, programDir->filePath("Devices"));
        QCOMPARE(files.Requests[0].DefaultSuffix, QString("dmu"));
    }

    // MBUnitsDir is taken relative to the program directory. Before Units exists, the request has
    // an empty directory; once it exists, both open and save requests point at it.
    void deviceFilesAreOfferedFromTheConfiguredDirectory() {
        app.MBUnitsDir = "Units";
        ExecuteWith([this] {
            settings->btMBUOpenClick();
            QVERIFY(QDir(programDir->path()).mkdir("Units"));
            settings->btMBUOpenClick();
            settings->btMBUSaveClick();
            settings->reject();
        });
        QCOMPARE(files.Requests.size(), std::size_t{3});
        QCOMPARE(files.Requests[0].Directory, QString()); // not there yet: the dialog's own choice
        QCOMPARE(files.Requests[1].Directory, programDir->filePath("Units"));
        QCOMPARE(files.Requests[2].Directory, programDir->filePath("Units"));
    }

    // A file whose TYPE names another kind is refused with a message, and the summary and unit id
    // (default 111) stay as they were.
    void openingAFileOfAnotherTypeChangesNothing() {
        const QString file = programDir->filePath("other.ini");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("[FILE]\r\nTYPE=Something else\r\n[MBUNIT]\r\nTITLE=Other\r\nID=9\r\n");
        out.close();
        files.Answers = {file};
        ExecuteWith([this] {
            const QString summary = settings->stMBUnit->text();
            settings->btMBUOpenClick();
            QCOMPARE(settings->stMBUnit->text(), summary);
            QCOMPARE(settings->leMBUID->Text(), QString("111"));
            settings->btOK->click();
        });
        QCOMPARE(prompt.Texts(), std::vector<std::string>{"No unit configration data found in the file."});
        QCOMPARE(app.MBUTitle, std::string("Modbus Unit"));
    }

    // A later copy disables and clears auto-save. OK still stores the other fields, stores LogAuto
    // as false and writes no settings file.
    void aLaterCopyOffersNoAutoSaveAndWritesNothing() {
        settings->SetFirstInstance(false);
        app.LogAuto = true;
        const int result = ExecuteWith([this] {
            QVERIFY(!settings->cbLogAuto->isEnabled());
            QVERIFY(!settings->cbLogAuto->isChecked());
            settings->leMBBTries->SetText("9");
            settings->btOK->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(app.MBBTries, 9);
        QCOMPARE(app.LogAuto, false);
        QVERIFY(!QFile::exists(SettingsFile()));
    }

    void theFirstCopyKeepsAutoSave() {
        app.LogAuto = true;
        ExecuteWith([this] {
            QVERIFY(settings->cbLogAuto->isEnabled());
            QVERIFY(settings->cbLogAuto->isChecked());
            settings->btOK->click();
        });
        QCOMPARE(app.LogAuto, true);
        QVERIFY(QFile::exists(SettingsFile()));
    }

    // Saving checks the unit id before asking for a file, so an id of 0 makes no file request. The
    // save filter has no All files entry, and the saved id reaches the file but not app, because
    // the dialog is cancelled.
    void savingADeviceChecksTheUnitIdFirst() {
        const QString file = programDir->filePath("Devices/saved.dmu");
        ExecuteWith([&] {
            settings->leMBUID->SetText("0");
            settings->btMBUSaveClick();
            QCOMPARE(prompt.Texts(), std::vector<std::string>{"Illegal unit address"});
            QVERIFY(files.Requests.empty());

            files.Answers = {file};
            settings->leMBUID->SetText("12");
            settings->btMBUSaveClick();
            settings->reject();
        });
        QCOMPARE(files.Requests.size(), std::size_t{1});
        QCOMPARE(files.Requests[0].Filter,
                 QString("Modbus unit description files (*.dmu);;Initialization files (*.ini)"));
        TVelquaSettings read;
        test::TRecordingPrompt quiet;
        QVERIFY(OpenMBUnitFile(file.toStdString(), read, quiet));
        QCOMPARE(read.MBUID, 12);
        QCOMPARE(app.MBUID, 111);
    }

    // The nested OnNextModal answers the device editor, which btMBUEditClick opens on top of the
    // running settings dialog.
    void editedDeviceReachesTheDialogOnlyThroughTheEditorsOk() {
        ExecuteWith([this] {
            OnNextModal([this](QDialog* editor) {
                settings->fmSetMBU()->leMBUTitle->SetText("Discarded");
                editor->reject();
            });
            settings->btMBUEditClick();
            QVERIFY(!settings->stMBUnit->text().contains("Discarded"));
            OnNextModal([this](QDialog*) {
                settings->fmSetMBU()->leMBUTitle->SetText("Boiler");
                settings->fmSetMBU()->btOK->click();
            });
            settings->btMBUEditClick();
            QVERIFY(settings->stMBUnit->text().contains("Boiler"));
            settings->btOK->click();
        });
        QCOMPARE(app.MBUTitle, std::string("Boiler"));
    }

    // The dialog, its units and the device editor switch to English at once. Program-wide texts
    // such as MAIN/CMCONNECT stay Russian until the stored language is applied after OK, and
    // OnDialogLanguage is told the choice once.
    void englishChosenInARussianProgramSwitchesTheDialogAtOnceAndTheRestAfterOk() {
        app.Language = i18n::kLocRussian;
        UseLanguage(i18n::kLocRussian);
        QCOMPARE(settings->windowTitle(), QString("Настройка"));
        std::vector<i18n::TLocCode> told;
        settings->OnDialogLanguage = [&](i18n::TLocCode Language) { told.push_back(Language); };
        ExecuteWith([this] {
            OnNextModal([this](QDialog* dialog) {
                i18n::TfmLanguage* language = settings->fmLanguage();
                QCOMPARE(dialog, language);
                QCOMPARE(language->cbLanguage->currentText(), QString("Русский"));
                language->cbLanguage->setCurrentIndex(language->cbLanguage->findText("English"));
                QCOMPARE(language->windowTitle(), QString("Language"));
                language->btOK->click();
            });
            settings->btLanguageClick();
            QCOMPARE(settings->windowTitle(), QString("Settings"));
            QCOMPARE(settings->gbLog->title(), QString("Log "));
            QCOMPARE(settings->lbMBBProtocol->text(), QString("Protocol"));
            QCOMPARE(settings->cbMBTUpdatePerUnits->itemText(0), QString("ms"));
            QCOMPARE(settings->leMBTOutUnits->text(), QString("ms"));
            QVERIFY(settings->stMBUnit->text().contains("Registers offset: 0"));
            QCOMPARE(settings->fmSetMBU()->windowTitle(), QString("Modbus unit parameters"));
            QCOMPARE(i18n::LocText("MAIN", "CMCONNECT"), std::string("Подключение"));
            settings->btOK->click();
        });
        QCOMPARE(app.Language, i18n::kLocEnglish);
        QCOMPARE(told, std::vector<i18n::TLocCode>{i18n::kLocEnglish});
        // What the main window does after the dialog: the whole program follows the stored language.
        i18n::LocApplication.SetLanguage(app.Language);
        QCOMPARE(i18n::LocText("MAIN", "CMCONNECT"), std::string("Connect"));
    }

    // One size in both languages, whichever the program starts in and however often the language
    // button switches; a long device title moves no box.
    void dialogKeepsItsSizeAndPlacesInBothLanguages() {
        // English is measured from a dialog built in English, and Russian from a dialog built in
        // Russian; both are then switched through the language button.
        TPlaces english;
        NewDialogIn(i18n::kLocEnglish);
        ExecuteWith([&] {
            english = Places();
            settings->reject();
        });
        TPlaces russian;
        TPlaces switchedToEnglish;
        TPlaces switchedBack;
        NewDialogIn(i18n::kLocRussian);
        ExecuteWith([&] {
            russian = Places();
            ChooseLanguage("English");
            switchedToEnglish = Places();
            ChooseLanguage("Русский");
            switchedBack = Places();
            settings->reject();
        });
        QCOMPARE(russian, english);
        QCOMPARE(switchedToEnglish, russian);
        QCOMPARE(switchedBack, russian);
        // The protocol combo box must still be at least as wide as its size hint after all these
        // switches.
        QVERIFY(settings->cbMBBProtocol->width() >= settings->cbMBBProtocol->sizeHint().width());

        // A title of 101 characters with one space; the device box may grow downwards, but its
        // left edge and the dialog's width may not move.
        app.MBUTitle = std::string(40, 'W') + " " + std::string(60, 'M');
        TPlaces titled;
        ExecuteWith([&] {
            titled = Places();
            settings->reject();
        });
        QCOMPARE(titled.Connection, russian.Connection);
        QCOMPARE(titled.Log, russian.Log);
        QCOMPARE(titled.Device.left(), russian.Device.left());
        QCOMPARE(titled.Size.width(), russian.Size.width());
    }

    // A later copy's word on Autosave is shown whole in either language: the program's language
    // changed between two showings, and the language button while it shows.
    void autosaveNoteIsShownWhole() {
        NewDialogIn(i18n::kLocEnglish);
        settings->SetFirstInstance(false);
        // Each measurement stores the height the note gets and the height its wrapped text needs
        // at the note's current width.
        QList<QPair<int, int>> heights; // shown, needed
        const auto measure = [&] {
            Places();
            const QLabel* note = settings->lbAutosaveNote;
            // Room is the space from the note's top to the bottom of the log box's contents, so a
            // note cut off by the box counts as short even when the label itself is tall enough.
            const int room = settings->gbLog->contentsRect().bottom() - note->y() + 1;
            heights.append({std::min(note->height(), room), note->heightForWidth(note->width())});
        };
        ExecuteWith([&] {
            measure();
            settings->reject();
        });
        // The program's language changes between two showings of the same dialog, without
        // rebuilding it.
        app.Language = i18n::kLocRussian;
        i18n::LocApplication.SetLanguage(app.Language);
        settings->LocalizeUnits();
        QString switched;
        ExecuteWith([&] {
            measure();
            ChooseLanguage("English");
            measure();
            switched = settings->lbAutosaveNote->text();
            ChooseLanguage("Русский");
            measure();
            settings->reject();
        });
        // Confirms that the middle measurement really saw the English note.
        QVERIFY2(switched.startsWith("Another copy of the program"), qPrintable(switched));
        for (const auto& [shown, needed] : heights)
            QVERIFY2(shown >= needed, qPrintable(QString("%1 < %2").arg(shown).arg(needed)));
    }

    // The language button first reads the form; port 0 is refused, and the language dialog is
    // never shown.
    void languageButtonReadsTheFormFirst() {
        ExecuteWith([this] {
            settings->leMBBPort->SetText("0");
            settings->btLanguageClick();
            QCOMPARE(prompt.Texts(), std::vector<std::string>{"Illegal TCP port"});
            QVERIFY(!settings->fmLanguage()->isVisible());
            settings->reject();
        });
    }

    // Rejecting the language dialog still applies the language picked in it, both to the dialog
    // and to app after OK.
    void closingTheLanguageDialogStillReturnsTheChoice() {
        ExecuteWith([this] {
            OnNextModal([this](QDialog*) {
                QComboBox* list = settings->fmLanguage()->cbLanguage;
                list->setCurrentIndex(list->findText("Русский"));
                settings->fmLanguage()->reject();
            });
            settings->btLanguageClick();
            QCOMPARE(settings->windowTitle(), QString("Настройка"));
            settings->btOK->click();
        });
        QCOMPARE(app.Language, i18n::kLocRussian);
    }
};

// Creates the application and runs every private slot as a test; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SettingsDialogTest)
#include "SettingsDialogTest.moc"
