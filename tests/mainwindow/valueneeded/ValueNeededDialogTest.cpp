// The value entry dialog driven as a user drives it: typed into, keys and
// buttons pressed while it runs modally.
#include "ValueNeededDialog.h"
#include "BuiltInTexts.h"
#include "i18n/BuiltInTables.h"
#include "i18n/LocApplication.h"
#include "i18n/LocGroupData.h"
#include "widgets/LabeledEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace zq;

namespace {

// Turns a UTF-8 literal into a QString, so the Cyrillic expectations compare correctly.
QString Q(const char* Utf8) {
    return QString::fromUtf8(Utf8);
}

} // namespace

class ValueNeededDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TfmRHValueNeeded> dialog;
    // Set by Run's zero-delay callback, just before whileShown runs: whether the dialog was
    // visible and modal at that moment. Reset at the start of every run.
    bool shownModally = false;

    // A signed one-decimal register with the full range, nothing pending, the
    // set empty.
    void Fill() {
        // The public fields Execute reads. Every case starts from these values and then changes
        // what it tests.
        dialog->RegNo = 1234;
        dialog->RegName = "Supply air temperature";
        dialog->Signed = true;
        dialog->Decimal1 = true;
        dialog->Decimal2 = false;
        dialog->IsChar = false;
        // 0x8000 and 0x7FFF with a signed, one-decimal register show as -3276,8 to +3276,7 in
        // lbRHRange.
        dialog->ValMin = 0x8000;
        dialog->ValMax = 0x7FFF;
        dialog->ReadOnly = false;
        dialog->SingleMode = true;
        dialog->HasPending = false;
        // ChecksEveryKeystroke overrides the comma separator per data row.
        dialog->DecimalSeparator = ",";
    }

    // Execute with WhileShown run once the dialog is up; a dialog left open is
    // closed after a few seconds so a failing case cannot hang the run.
    int Run(const std::string& initialText, const std::function<void()>& whileShown) {
        shownModally = false;
        // A zero-delay timer fires only once an event loop runs, which here is Execute's modal
        // loop, so whileShown sees the open dialog. With the dialog as context, the callback is
        // dropped if the dialog is destroyed first.
        QTimer::singleShot(0, dialog.get(), [this, whileShown] {
            shownModally = dialog->isVisible() && dialog->isModal();
            whileShown();
        });
        // This timer may still be pending when Execute returns. cleanup destroys the dialog, and
        // that removes the timer too.
        QTimer::singleShot(5000, dialog.get(), [this] { dialog->done(-1); });
        return dialog->Execute(initialText);
    }

    // The QLineEdit inside the labeled edit, where all typing goes.
    QLineEdit* Entry() { return dialog->leRHValueNeeded->Edit(); }
    // Key by key; letters the test keyboard lacks are put in as an input
    // method would.
    void Type(const QString& text) {
        // Clearing first means each call replaces the entry. In FormGroupFollowsTheLanguage,
        // typing "x" after "5" leaves just "x".
        Entry()->clear();
        for (const QChar c : text) {
            // ASCII goes through real key presses, so the dialog rechecks the entry after each
            // one.
            if (c.unicode() < 128)
                QTest::keyClick(Entry(), c.toLatin1());
            else
                Entry()->insert(QString(c));
        }
    }

private slots:
    void init() {
        // Every case gets English texts and a fresh, filled dialog, so no field change leaks into
        // the next case.
        test::UseBuiltInTexts(i18n::kLocEnglish);
        dialog = std::make_unique<TfmRHValueNeeded>();
        Fill();
    }
    void cleanup() { dialog.reset(); }

    void ReadOnlyRegisterGivesCancelAtOnce() {
        dialog->ReadOnly = true;
        bool shown = false;
        // Without an event loop the timer cannot fire inside Execute. It runs at processEvents,
        // after Execute has returned.
        QTimer::singleShot(0, dialog.get(), [&] { shown = dialog->isVisible(); });
        // A read-only register returns vrCancel without ever showing the dialog.
        QCOMPARE(dialog->Execute("5"), int(vrCancel));
        QCoreApplication::processEvents();
        QVERIFY(!shown);
        QVERIFY(!dialog->isVisible());
    }

    void OpensOnAnEmptyCellWithNothingToAddOrWrite_data() {
        QTest::addColumn<bool>("singleMode");
        QTest::addColumn<QString>("writeCaption");
        QTest::addColumn<QString>("cancelCaption");
        // SingleMode true captions the buttons Write/Clear; false gives Write all/Cancel all.
        QTest::newRow("empty set") << true << "Write"
                                   << "Clear";
        QTest::newRow("set with entries") << false << "Write all"
                                          << "Cancel all";
    }
    void OpensOnAnEmptyCellWithNothingToAddOrWrite() {
        QFETCH(bool, singleMode);
        QFETCH(QString, writeCaption);
        QFETCH(QString, cancelCaption);
        dialog->SingleMode = singleMode;
        // An initial text of a single space still opens with an empty entry, an empty result line
        // and Add disabled.
        const int result = Run(" ", [&] {
            QVERIFY(shownModally);
            QCOMPARE(Entry()->text(), QString());
            QCOMPARE(dialog->focusWidget(), Entry());
            QCOMPARE(dialog->lbRHValueNeeded->text(), QString());
            QCOMPARE(dialog->btRHVNNew->text(), Q("Add"));
            QVERIFY(!dialog->btRHVNNew->isEnabled());
            QCOMPARE(dialog->btRHVWriteAll->text(), writeCaption);
            QVERIFY(!dialog->btRHVWriteAll->isEnabled());
            QCOMPARE(dialog->btRHVCancelAll->text(), cancelCaption);
            QVERIFY(dialog->btRHVCancelAll->isEnabled());
            QVERIFY(dialog->btRHVNCancel->isEnabled());
            QCOMPARE(dialog->gbRHolding->title(), Q("Register 1234"));
            QCOMPARE(dialog->lbRHName->text(), Q("Supply air temperature"));
            QCOMPARE(dialog->lbRHRange->text(), Q(" -3276,8 / +3276,7"));
            // Enter does nothing while "Add" is disabled.
            QTest::keyClick(Entry(), Qt::Key_Return);
            QVERIFY(dialog->isVisible());
            dialog->btRHVCancelAll->click();
        });
        QCOMPARE(result, int(vrCancelAll));
    }

    void PendingValueShowsChangeAndWhatWouldBeWritten() {
        dialog->HasPending = true;
        dialog->SingleMode = false;
        // A pending value relabels Add as "Change". The initial text is checked at once, so the
        // result line already shows it.
        const int result = Run("+12,5", [&] {
            QCOMPARE(Entry()->text(), Q("+12,5"));
            QCOMPARE(Entry()->selectedText(), Q("+12,5")); // typing replaces it
            QCOMPARE(dialog->lbRHValueNeeded->text(), Q("Would be written +12,5"));
            QCOMPARE(dialog->btRHVNNew->text(), Q("Change"));
            QVERIFY(dialog->btRHVNNew->isEnabled());
            QVERIFY(dialog->btRHVWriteAll->isEnabled());
            // Enter acts as Add. 12,5 with one decimal is stored as 125.
            QTest::keyClick(Entry(), Qt::Key_Enter);
        });
        QCOMPARE(result, int(vrAdd));
        QVERIFY(dialog->ValueValid);
        QCOMPARE(dialog->Value, std::uint16_t(125));
    }

    void ClearingAPendingValueGivesChangeWithAnInvalidEntry() {
        dialog->HasPending = true;
        const int result = Run("+12,5", [&] {
            QTest::keyClick(Entry(), Qt::Key_Backspace); // the whole text was selected
            QCOMPARE(Entry()->text(), QString());
            QVERIFY(!dialog->btRHVWriteAll->isEnabled());
            // Add stays enabled on an empty entry while a value is pending. This gives vrAdd with
            // ValueValid false and an empty ValueText.
            QVERIFY(dialog->btRHVNNew->isEnabled());
            QCOMPARE(dialog->lbRHValueNeeded->text(), Q("Wouldn't be written"));
            dialog->btRHVNNew->click();
        });
        QCOMPARE(result, int(vrAdd));
        QVERIFY(!dialog->ValueValid);
        QCOMPARE(dialog->ValueText, std::string());
    }

    void ChecksEveryKeystroke_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("resultLine");
        // Value holds the entry times ten. Either separator is accepted, a trailing zero is
        // dropped, and a second non-zero decimal is refused. -0,1 becomes −1, which is 0xFFFF in
        // 16 bits. 3276,8 would be 32768, above ValMax 0x7FFF. 'A' is 65, shown as +6,5.
        QTest::newRow("comma") << "12,5"
                               << "," << true << 125 << "Would be written +12,5";
        QTest::newRow("point") << "12.5"
                               << "," << true << 125 << "Would be written +12,5";
        QTest::newRow("trailing zero") << "12,50"
                                       << "," << true << 125 << "Would be written +12,5";
        QTest::newRow("two decimals") << "12,55"
                                      << "," << false << 0 << "Wouldn't be written";
        QTest::newRow("point locale") << "12,5"
                                      << "." << true << 125 << "Would be written +12.5";
        QTest::newRow("point locale, point") << "12.5"
                                             << "." << true << 125 << "Would be written +12.5";
        QTest::newRow("point locale, two decimals") << "12.55"
                                                    << "." << false << 0 << "Wouldn't be written";
        QTest::newRow("negative") << "-0,1"
                                  << "," << true << 0xFFFF << "Would be written -0,1";
        QTest::newRow("past the range") << "3276,8"
                                        << "," << false << 0 << "Wouldn't be written";
        QTest::newRow("quoted letter") << "'A'"
                                       << "," << true << 65 << "Would be written +6,5";
        QTest::newRow("word") << "abc"
                              << "," << false << 0 << "Wouldn't be written";
    }
    void ChecksEveryKeystroke() {
        QFETCH(QString, typed);
        QFETCH(QString, separator);
        QFETCH(bool, valid);
        QFETCH(int, value);
        QFETCH(QString, resultLine);
        dialog->DecimalSeparator = separator.toStdString();
        const int result = Run("", [&] {
            // Each typed key is checked as it is entered; the asserts below see the state after
            // the last one.
            Type(typed);
            QCOMPARE(dialog->ValueValid, valid);
            QCOMPARE(dialog->lbRHValueNeeded->text(), resultLine);
            QCOMPARE(dialog->btRHVWriteAll->isEnabled(), valid);
            QCOMPARE(dialog->btRHVNNew->isEnabled(), valid);
            // Escape cancels, yet Value keeps the last valid entry, which is checked after Run.
            QTest::keyClick(Entry(), Qt::Key_Escape);
        });
        QCOMPARE(result, int(vrCancel));
        if (valid)
            QCOMPARE(int(dialog->Value), value);
    }

    void ButtonsGiveTheirResults_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("add") << "btRHVNNew" << int(vrAdd);
        QTest::newRow("cancel") << "btRHVNCancel" << int(vrCancel);
        QTest::newRow("write") << "btRHVWriteAll" << int(vrWriteAll);
        QTest::newRow("cancel all") << "btRHVCancelAll" << int(vrCancelAll);
        // An empty name means closing the window, which also yields vrCancel.
        QTest::newRow("window closed") << "" << int(vrCancel);
    }
    void ButtonsGiveTheirResults() {
        QFETCH(QString, button);
        QFETCH(int, result);
        // "7" is a valid entry, so every button is enabled and its click gives its own result.
        const int got = Run("7", [&] {
            if (button.isEmpty())
                dialog->close();
            else
                dialog->findChild<QPushButton*>(button)->click();
        });
        QCOMPARE(got, result);
    }

    void AskFillsTheDialogAndAnswersWithTheEntryCheckedAgain() {
        // Ask takes every field from a request and returns an answer, instead of using the public
        // fields.
        TValueRequest request;
        request.RegNo = 40001;
        request.RegName = "Letter";
        request.Flags = TValKindFlags{false, false, false, true};
        request.ValMin = 0;
        request.ValMax = 255;
        request.SingleMode = false;
        request.HasPending = true;
        request.InitialText = "'A'";
        QTimer::singleShot(0, dialog.get(), [&] {
            QCOMPARE(dialog->gbRHolding->title(), Q("Register 40001"));
            QCOMPARE(dialog->lbRHValueNeeded->text(), Q("Would be written 'A'"));
            // Ж is not on the test keyboard, so Type inserts it the way an input method would.
            Type(Q("\"ЖZ\""));
            QTest::keyClick(Entry(), Qt::Key_Return);
        });
        // Ask runs modally, and the zero-delay callback above runs inside it.
        const TValueAnswer answer = dialog->Ask(request);
        QCOMPARE(answer.Result, int(vrAdd));
        QVERIFY(answer.Valid);
        // The answer carries the stored value, ValueText in the dialog's rendered form, and
        // EntryText exactly as typed.
        QCOMPARE(answer.Value, std::uint16_t(198));
        QCOMPARE(answer.ValueText, std::string("'Ж'"));
        QCOMPARE(answer.EntryText, std::string("\"ЖZ\""));

        request.ReadOnly = true;
        // The earlier callback has already fired. With ReadOnly set, this Ask returns vrCancel
        // without showing anything.
        QCOMPARE(dialog->Ask(request).Result, int(vrCancel));
    }

    // The form group takes its place among the others as the main window
    // registers them, and the texts follow the language.
    void FormGroupFollowsTheLanguage() {
        i18n::TLocApplication& app = i18n::LocApplication;
        i18n::RegisterTextGroups(app);
        for (const i18n::TLocGroupData* group : i18n::LocFormGroups()) {
            // The dialog registers its own group, so its live widgets follow the language. Every
            // other form group is registered without a form.
            if (group == &i18n::kLocGroupWValueNeeded)
                dialog->RegisterLocGroup(app);
            else
                i18n::RegisterLocGroup(app, *group, nullptr);
        }
        // The built-in languages must be loaded before SetLanguage can switch to Russian.
        i18n::LoadBuiltInLanguages(app);
        app.SetLanguage(i18n::kLocRussian);
        // The switch alone retitles the dialog while it is closed; no Run or refresh call is
        // needed.
        QCOMPARE(dialog->windowTitle(), Q("Запись значения в регистр"));
        QCOMPARE(dialog->leRHValueNeeded->LabelText(), Q("Требуемое значение"));
        QCOMPARE(dialog->btRHVNCancel->text(), Q("Отмена"));
        const int result = Run("", [&] {
            QCOMPARE(dialog->lbRHRange->text(), Q("от -3276,8 до +3276,7"));
            QCOMPARE(dialog->btRHVNNew->text(), Q("Добавить"));
            QCOMPARE(dialog->btRHVWriteAll->text(), Q("Записать"));
            QCOMPARE(dialog->btRHVCancelAll->text(), Q("Очистить"));
            // A whole number still shows one decimal: 5 becomes +5,0.
            Type("5");
            QCOMPARE(dialog->lbRHValueNeeded->text(), Q("Будет записано +5,0"));
            Type("x");
            QCOMPARE(dialog->lbRHValueNeeded->text(), Q("Записано не будет"));
            // reject ends the run with vrCancel.
            dialog->reject();
        });
        QCOMPARE(result, int(vrCancel));
        // Switching back must restore the English texts just as directly.
        app.SetLanguage(i18n::kLocEnglish);
        QCOMPARE(dialog->windowTitle(), Q("Write value to register"));
        QCOMPARE(dialog->leRHValueNeeded->LabelText(), Q("Needed value"));
        QCOMPARE(dialog->btRHVNCancel->text(), Q("Cancel"));
    }
};

QTEST_MAIN(ValueNeededDialogTest)
#include "ValueNeededDialogTest.moc"
