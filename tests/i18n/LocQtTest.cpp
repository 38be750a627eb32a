/*
 * Qt tests of how each kind of localizer writes text into a real widget. Every case builds a bare
 * named form wrapped in TLocQtForm and a fresh TLocApplication, then adds named controls. It binds
 * one key through Localize, which loads Russian and English and switches to English, so the widget
 * must show the English text. Later cases cover how control paths resolve, controls of the wrong
 * class, deleted or departed controls, the built-in language-dialog group and a group registered
 * again by a second form.
 */
#include "i18n/BuiltInTables.h"
#include "i18n/LanguageChoice.h"
#include "i18n/LocApplication.h"
#include "i18n/qt/LocQtForm.h"
#include "i18n/qt/LocQtText.h"
#include "widgets/Help.h"
#include "widgets/LabeledEdit.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <array>
#include <memory>

using namespace zq::i18n;
using zq::widgets::TLabeledEdit;
using zq::widgets::TPanelStatusBar;
using zq::widgets::TRadioGroup;

namespace {

// The parent takes ownership, so each control is deleted together with its parent in cleanup.
template <typename T> T* AddNamed(QWidget* parent, const char* name) {
    auto* control = new T(parent);
    control->setObjectName(name);
    return control;
}

} // namespace

// Each case binds one key of a fresh form group to one control and switches the language, so a
// kind writing into the wrong place (or not at all) shows as the wrong text on the widget.
class LocQtTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> form;
    std::unique_ptr<TLocQtForm> locForm;
    std::unique_ptr<TLocApplication> app;

    // Binds key K of group G to the control path with the kind, gives it "Русский"/"English" and
    // shows English.
    void Localize(std::string_view path, std::uint8_t kind, std::string_view english = "English") {
        // Calling Localize again in the same case registers G anew with the new path and kind, so
        // only the new binding writes on the next SetLanguage. Both tables are reloaded each time
        // because registering again drops the texts.
        const std::array<std::string_view, 1> keys{"K"};
        const std::array<std::string_view, 1> controls{path};
        const std::array<std::uint8_t, 1> kinds{kind};
        app->RegisterGroup("G", locForm->Root(), keys, controls, kinds);
        // The true flag adds each loaded code to the application's languages.
        app->LoadLanguage(kLocRussian, std::array<std::string_view, 1>{"Русский"}, true);
        app->LoadLanguage(kLocEnglish, std::array<std::string_view, 1>{english}, true);
        app->SetLanguage(kLocEnglish);
    }

private slots:
    void init() {
        form = std::make_unique<QWidget>();
        form->setObjectName("fmTest");
        new QVBoxLayout(form.get());
        locForm = std::make_unique<TLocQtForm>(form.get());
        app = std::make_unique<TLocApplication>();
    }
    void cleanup() {
        // The registry outlives the forms, as LocApplication does in the program.
        locForm.reset();
        form.reset();
        app.reset();
    }

    void label() {
        auto* label = AddNamed<QLabel>(form.get(), "lbValType");
        Localize("lbValType", 1);
        QCOMPARE(label->text(), QString("English"));
    }
    void menuItem() {
        auto* menu = AddNamed<QMenu>(form.get(), "pmGrid");
        auto* action = menu->addAction("Копировать");
        action->setObjectName("miMGURCopy");
        // Kind 2 writes the action's text for a menu item; for a submenu bound with the same kind,
        // the menu's title is written instead.
        Localize("miMGURCopy", 2);
        QCOMPARE(action->text(), QString("English"));
        auto* submenu = AddNamed<QMenu>(menu, "miView");
        Localize("miView", 2, "View");
        QCOMPARE(submenu->title(), QString("View"));
    }
    void button() {
        auto* button = AddNamed<QPushButton>(form.get(), "btOK");
        Localize("btOK", 3);
        QCOMPARE(button->text(), QString("English"));
    }
    void checkBox() {
        auto* box = AddNamed<QCheckBox>(form.get(), "cbLogErr");
        Localize("cbLogErr", 4);
        QCOMPARE(box->text(), QString("English"));
    }
    void labeledEditWritesTheLabelNotTheEdit() {
        auto* edit = AddNamed<TLabeledEdit>(form.get(), "leMBBIP");
        // Kind 5 writes the label part of the labeled edit; the edit's own text must stay
        // untouched.
        edit->SetText("192.168.0.1");
        Localize("leMBBIP", 5);
        QCOMPARE(edit->LabelText(), QString("English"));
        QCOMPARE(edit->Text(), QString("192.168.0.1"));
    }
    void radioButton() {
        auto* button = AddNamed<QRadioButton>(form.get(), "rbOne");
        Localize("rbOne", 8);
        QCOMPARE(button->text(), QString("English"));
    }
    void toolButtonCaptionAndHint() {
        auto* tool = AddNamed<QToolButton>(form.get(), "tbGo");
        // Kind 9 writes only the caption and kind 10 only the tooltip. The second Localize rebinds
        // the key, and the caption stays as the first call left it because nothing rewrites it.
        Localize("tbGo", 9);
        QCOMPARE(tool->text(), QString("English"));
        QCOMPARE(tool->toolTip(), QString());
        Localize("tbGo", 10, "Hint");
        QCOMPARE(tool->toolTip(), QString("Hint"));
        QCOMPARE(tool->text(), QString("English"));
    }
    void groupBoxGetsATrailingBlank() {
        auto* box = AddNamed<QGroupBox>(form.get(), "gbLog");
        // Kind 11 appends a blank before setting the group box title: "Log" becomes "Log ".
        Localize("gbLog", 11, "Log");
        QCOMPARE(box->title(), QString("Log "));
    }
    void formCaption() {
        Localize("Self", 12, "Language");
        QCOMPARE(form->windowTitle(), QString("Language"));
    }
    void formHelpFileGetsItsExtension() {
        // Kind 13 names the help file: the text gets ".chm" appended and lands in the form's
        // help-file property.
        Localize("Self", 13, "zq485cl_en");
        QCOMPARE(form->property(zq::widgets::kHelpFileProperty).toString(), QString("zq485cl_en.chm"));
    }
    void radioGroupCaptionAndItems() {
        auto* group = AddNamed<TRadioGroup>(form.get(), "rgMBURHWriteFN");
        group->SetItems({"6", "16"});
        // Kind 19 writes the group title with the same trailing blank as kind 11. Kind 21 replaces
        // item 1, the second item. Kind 22 addresses item 2, which does not exist, so the items
        // stay as they were.
        Localize("rgMBURHWriteFN", 19, "Write function code");
        QCOMPARE(group->title(), QString("Write function code "));
        Localize("rgMBURHWriteFN", 21, "sixteen");
        QCOMPARE(group->Items(), QStringList({"6", "sixteen"}));
        Localize("rgMBURHWriteFN", 22, "none");
        QCOMPARE(group->Items(), QStringList({"6", "sixteen"}));
    }
    void comboBoxItemsThatExist() {
        auto* combo = AddNamed<QComboBox>(form.get(), "cbUnits");
        combo->addItems({"мс", "с"});
        // Kind 27 writes combo item 1; kind 28 addresses item 2, which is absent, and no item is
        // added.
        Localize("cbUnits", 27, "s");
        QCOMPARE(combo->itemText(1), QString("s"));
        Localize("cbUnits", 28, "min");
        QCOMPARE(combo->count(), 2);
    }
    void statusBarPanels() {
        auto* bar = AddNamed<TPanelStatusBar>(form.get(), "sbState");
        // Five panels, indexes 0 to 4.
        for (const int width : {150, 100, 120, 100, 200}) {
            bar->AddPanel(width);
        }
        // Kind 33 writes panel 1 only; kind 37 addresses panel 5, past the last one, and adds no
        // panel.
        Localize("sbState", 33, "Requests: ");
        QCOMPARE(bar->PanelText(1), QString("Requests: "));
        QCOMPARE(bar->PanelText(0), QString());
        Localize("sbState", 37, "past the last panel");
        QCOMPARE(bar->PanelCount(), 5);
    }

    void controlOfTheWrongClassIsLeftAlone() {
        auto* label = AddNamed<QLabel>(form.get(), "lbNotAButton");
        // Kind 3 expects a push button. The label keeps its designed text, while the localizer
        // still takes the English text.
        label->setText("designed");
        Localize("lbNotAButton", 3);
        QCOMPARE(label->text(), QString("designed"));
        QCOMPARE(app->FindGroup("G")->FindLocalizer("K")->Text(), std::string("English"));
    }
    void nestedControlsAreFoundByNameAndDottedPaths() {
        auto* frame = AddNamed<QGroupBox>(form.get(), "gbMBTCP");
        auto* port = AddNamed<TLabeledEdit>(frame, "leMBBPort");
        // A bare name finds the edit even though it sits inside the group box; the dotted path
        // from Self reaches the same control.
        Localize("leMBBPort", 5, "Port");
        QCOMPARE(port->LabelText(), QString("Port"));
        Localize("Self.gbMBTCP.leMBBPort", 5, "Port 2");
        QCOMPARE(port->LabelText(), QString("Port 2"));
    }
    void controlsOfADialogOwnedByTheFormAreNotTheForms() {
        // A dialog parented to the form comes first among its children and names its buttons
        // like the form's own, which sit deeper in a button row.
        auto* dialog = new QDialog(form.get());
        auto* dialogOk = AddNamed<QPushButton>(dialog, "btOK");
        dialogOk->setText("dialog");
        auto* row = new QWidget(form.get());
        auto* ok = AddNamed<QPushButton>(row, "btOK");
        Localize("btOK", 3, "OK");
        QCOMPARE(ok->text(), QString("OK"));
        QCOMPARE(dialogOk->text(), QString("dialog"));
    }
    void emptyPathPartsNameNoControl() {
        auto* label = new QLabel(form.get()); // unnamed, as layouts' helpers and inner widgets are
        label->setText("designed");
        // Each path is empty or has an empty part, and none may match the label, whose object name
        // is empty.
        for (const std::string_view path : {"", "Self.", "Self..Self"}) {
            Localize(path, 1);
            QCOMPARE(app->FindGroup("G")->FindLocalizer("K")->Control(), nullptr);
        }
        QCOMPARE(label->text(), QString("designed"));
    }
    void deletedControlIsNotWritten() {
        auto* label = AddNamed<QLabel>(form.get(), "lbGone");
        Localize("lbGone", 1);
        delete label;
        app->SetLanguage(kLocRussian); // must not touch the freed widget
        QCOMPARE(app->FindGroup("G")->FindLocalizer("K")->Text(), std::string("Русский"));
    }

    // The language dialog's own group on a real form: choosing a language in the list switches
    // the dialog at once.
    void languageDialogFollowsTheChoice() {
        auto* frame = AddNamed<QGroupBox>(form.get(), "gbChoose");
        auto* ok = AddNamed<QPushButton>(frame, "btOK");
        // The text groups and the dialog group must be registered before the built-in tables are
        // dealt out to them in registration order.
        RegisterTextGroups(*app);
        locForm->Register(*app, kLocGroupWLanguage);
        LoadBuiltInLanguages(*app);

        // 45 selects English at index 0. Setting index 1 then picks Russian; OK reads the same in
        // both languages, and the help file follows the language.
        TLanguageList list = cbLanguageFillItems(*app, 45);
        QCOMPARE(form->windowTitle(), QString("Language"));
        QCOMPARE(frame->title(), QString("Choose language "));
        list.ItemIndex = 1;
        cbLanguageChange(*app, list);
        QCOMPARE(form->windowTitle(), QString("Язык"));
        QCOMPARE(frame->title(), QString("Выберите язык "));
        QCOMPARE(ok->text(), QString("OK"));
        QCOMPARE(form->property(zq::widgets::kHelpFileProperty).toString(), QString("zq485cl_ru.chm"));
    }

    void aFormThatGoesLeavesItsGroupWithoutControls() {
        // Static storage keeps these arrays alive beyond the case, for as long as the registry
        // that receives the data exists.
        static constexpr std::string_view keys[] = {"K"};
        static constexpr std::string_view controls[] = {"lbValType"};
        static constexpr std::uint8_t kinds[] = {1};
        static const TLocGroupData data{"G", keys, controls, kinds};
        auto* label = AddNamed<QLabel>(form.get(), "lbValType");
        locForm->Register(*app, data);
        app->LoadLanguage(kLocRussian, std::array<std::string_view, 1>{"Русский"}, true);
        app->SetLanguage(kLocRussian);
        QCOMPARE(label->text(), QString("Русский"));
        QVERIFY(app->FindGroup("G")->Localizer(0).Control() != nullptr);

        // Destroying the wrapper and then the form unbinds the group's localizer but keeps the
        // group and its key.
        locForm.reset();
        form.reset();
        QCOMPARE(app->FindGroup("G")->Count(), 1);
        QVERIFY(app->FindGroup("G")->Localizer(0).Control() == nullptr);
        // Switching afterwards must not write to the destroyed label.
        app->SetLanguage(kLocEnglish);
    }

    void aGroupRegisteredAgainByAnotherFormStaysWithIt() {
        static constexpr std::string_view keys[] = {"K"};
        static constexpr std::string_view controls[] = {"lbValType"};
        static constexpr std::uint8_t kinds[] = {1};
        static const TLocGroupData data{"G", keys, controls, kinds};
        AddNamed<QLabel>(form.get(), "lbValType");
        locForm->Register(*app, data);
        // other is declared before otherForm, so otherForm is destroyed first on return while the
        // widget still exists.
        QWidget other;
        auto* label = AddNamed<QLabel>(&other, "lbValType");
        TLocQtForm otherForm(&other);
        otherForm.Register(*app, data);
        // Dropping the first form must not unbind the group now registered by the second form; the
        // label that changes belongs to the second form.
        locForm.reset();
        app->LoadLanguage(kLocRussian, std::array<std::string_view, 1>{"Русский"}, true);
        app->SetLanguage(kLocRussian);
        QCOMPARE(label->text(), QString("Русский"));
    }
};

QTEST_MAIN(LocQtTest)
#include "LocQtTest.moc"
