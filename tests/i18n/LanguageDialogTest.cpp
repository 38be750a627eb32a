/*
 * Qt test of the language dialog TfmLanguage. Each case builds a fresh dialog whose texts are
 * registered and shown in Russian. It then fills the dialog's combo box from a code and checks
 * what the widgets show, and what ChosenCode returns, as the selection changes.
 */
#include "i18n/qt/LanguageDialog.h"
#include "DialogTestSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <memory>

using namespace zq;
using zq::i18n::TfmLanguage;

class LanguageDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TfmLanguage> dialog;

    QStringList Items() const {
        QStringList items;
        for (int i = 0; i < dialog->cbLanguage->count(); ++i)
            items << dialog->cbLanguage->itemText(i);
        return items;
    }

private slots:
    void init() {
        dialog = std::make_unique<TfmLanguage>();
        // Every case starts in Russian, which is why the title reads "Язык" before anything is
        // filled.
        test::SetUpTexts([this] { dialog->RegisterTexts(); }, i18n::kLocRussian);
    }
    void cleanup() {
        dialog.reset();
        test::ResetTexts();
    }

    void openingWithEnglishSelectsItAndShowsTheDialogInEnglish() {
        QCOMPARE(dialog->windowTitle(), QString("Язык"));
        dialog->cbLanguageFillItems(i18n::kLocEnglish);
        QCOMPARE(Items(), (QStringList{"English", "Русский"}));
        QCOMPARE(dialog->cbLanguage->currentText(), QString("English"));
        QCOMPARE(dialog->windowTitle(), QString("Language"));
        // The group box title carries a trailing blank after the text.
        QCOMPARE(dialog->gbChoose->title(), QString("Choose language "));
        QCOMPARE(dialog->btOK->text(), QString("OK"));
        QCOMPARE(dialog->ChosenCode(), i18n::kLocEnglish);
    }

    void choosingRussianSwitchesTheDialogAtOnce() {
        dialog->cbLanguageFillItems(i18n::kLocEnglish);
        // Changing the combo's current index alone switches the dialog; the test makes no other
        // call.
        dialog->cbLanguage->setCurrentIndex(1);
        QCOMPARE(dialog->windowTitle(), QString("Язык"));
        QCOMPARE(dialog->gbChoose->title(), QString("Выберите язык "));
        QCOMPARE(dialog->ChosenCode(), i18n::kLocRussian);
        // Only the dialog's own group follows before the choice is confirmed.
        QCOMPARE(i18n::LocApplication.FindGroup("MAIN")->Code(), i18n::kLocRussian);
    }

    void aCodeNoTableSuppliesSelectsNothingAndKeepsTheLanguage() {
        i18n::LocApplication.SetLanguage(1033);
        // With no table for 1033 the combo selects nothing, yet ChosenCode still reports the code
        // asked for and the dialog stays Russian.
        dialog->cbLanguageFillItems(1033);
        QCOMPARE(dialog->cbLanguage->currentIndex(), -1);
        QCOMPARE(dialog->ChosenCode(), i18n::TLocCode{1033});
        QCOMPARE(dialog->windowTitle(), QString("Язык"));
    }

    void theChoiceStandsWhicheverWayTheDialogCloses() {
        dialog->cbLanguageFillItems(i18n::kLocRussian);
        // The callback is set up to run inside exec: it changes the selection and then rejects, so
        // a cancelled dialog still keeps the chosen language.
        test::OnNextModal([this](QDialog*) {
            dialog->cbLanguage->setCurrentIndex(dialog->cbLanguage->findText("English"));
            dialog->reject();
        });
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        QCOMPARE(dialog->ChosenCode(), i18n::kLocEnglish);
    }
};

QTEST_MAIN(LanguageDialogTest)
#include "LanguageDialogTest.moc"
