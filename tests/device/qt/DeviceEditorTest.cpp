/*
 * Drives the Modbus unit editor TfmSetMBU and its group and register entry dialogs through Qt
 * Test, checking both the widgets and the TVelquaSettings record they edit in place. Each test
 * starts from a fresh record, a fresh TRecordingPrompt that records every message and answers
 * questions from its Yes field, and a fresh editor with English texts. A modal dialog is answered
 * by a callback registered with OnNextModal before the click that opens it. Some tests switch to
 * Russian and call LocalizeCombos to see the texts and combo items change.
 */
#include "device/qt/DeviceEditor.h"
#include "DialogTestSupport.h"
#include "device/RegisterLists.h"
#include "device/qt/GroupDialog.h"
#include "device/qt/RegisterDialog.h"
#include "i18n/LocExtraGroups.h"
#include "widgets/LabeledEdit.h"
#include "widgets/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <memory>

using namespace zq;
using zq::test::OnNextModal;

namespace {

// Exact English texts the prompt must receive. A refused group gets "Reason: ..." appended after a
// blank line.
const char* const kGroupError = "Incorrect register group,\nillegal group parameters,\ngroup intersects "
                                "other groups\nor offset too high.";
const char* const kOffsetError =
    "Incorrect offset,\nillegal value\nor offset too high for present register groups.";

// Collects the visible text of every row, so whole lists can be compared at once.
QStringList Lines(const QListWidget* List) {
    QStringList lines;
    for (int i = 0; i < List->count(); ++i)
        lines << List->item(i)->text();
    return lines;
}

// Sets both the current row and the selection. The delete tests show that buttons act only on a
// selected row.
void Select(QListWidget* List, int Row) {
    List->setCurrentRow(Row);
    List->item(Row)->setSelected(true);
}

// Unit is the index in the period unit box. The tests show 0 as ms, 1 as s and 2 as min.
void FillGroupDialog(TfmSetMBURGroup* d, const char* Lo, const char* Hi, const char* Period, int Unit,
                     const char* Name, bool En = true) {
    d->leMBURGroupLo->SetText(Lo);
    d->leMBURGroupHi->SetText(Hi);
    d->leMBURGroupUpdatePer->SetText(Period);
    d->cbMBURGroupUpdatePerUnits->setCurrentIndex(Unit);
    d->leMBURGroupName->SetText(Name);
    d->cbMBURGroupEn->setChecked(En);
}

} // namespace

// One editor per test, built in init and destroyed in cleanup, so no state carries between tests.
class DeviceEditorTest : public QObject {
    Q_OBJECT

    TVelquaSettings unit;
    // Records each message the editor shows, with its caption, kind and text.
    test::TRecordingPrompt prompt;
    std::unique_ptr<TfmSetMBU> editor;

    // The editor shown and active, as a user has it before typing.
    void ShowActive() {
        editor->show();
        // Key clicks and focus changes reach the widgets only in an exposed, active window, so
        // both waits must succeed before typing.
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    }
    void TypeOffset(const char* Text) {
        editor->cbMBURHOffset->setFocus();
        // Selecting the old text first makes the typed characters replace it instead of adding to
        // it.
        editor->cbMBURHOffset->lineEdit()->selectAll();
        QTest::keyClicks(editor->cbMBURHOffset, Text);
    }

    void AddGroup(const char* Lo, const char* Hi, const char* Period, const char* Unit, const char* Name) {
        // Index -1 appends the group straight to the record, without the dialog. Unit is the unit
        // box index, as in FillGroupDialog.
        QVERIFY(SetMBURHGroup(unit, -1, Lo, Hi, Period, Unit, "1", Name));
    }

private slots:
    void init() {
        unit = TVelquaSettings{};
        prompt = test::TRecordingPrompt{};
        // The editor keeps references to unit and prompt, so both are reset before it is built.
        editor = std::make_unique<TfmSetMBU>(unit, prompt);
        // The language dialog's group comes first in the tables; here it binds no form.
        test::SetUpTexts(
            [this] {
                i18n::RegisterLocGroup(i18n::LocApplication, i18n::kLocGroupWLanguage, nullptr);
                editor->RegisterTexts();
            },
            i18n::kLocEnglish);
        // Fills the combo items from the texts registered just above.
        editor->LocalizeCombos();
    }
    void cleanup() {
        // The editor is destroyed before the texts are cleared, so the next init registers them
        // afresh.
        editor.reset();
        test::ResetTexts();
    }

    // Row 2 of the offset list gives 40001. The group is stored as 0-99 and listed as 0+40001 to
    // 99+40001, that is 40001 - 40100. Its dialog still shows the stored 0 and 99, and pressing OK
    // unchanged leaves the stored group equal to before.
    void offsetFromTheListShiftsLinesWhileTheGroupDialogShowsStoredNumbers() {
        AddGroup("0", "99", "5", "1", "Boiler");
        editor->FillLists();
        editor->cbMBURHOffset->setCurrentIndex(2);
        QVERIFY(editor->cbMBURHOffsetExit());
        QCOMPARE(unit.MBURHOffset, 40001);
        QCOMPARE(Lines(editor->clMBURHGroups), QStringList{"40001 - 40100  Boiler, update period 5 s"});

        const TMBURHGroup before = unit.MBURHGroups[0];
        Select(editor->clMBURHGroups, 0);
        OnNextModal([this](QDialog* dialog) {
            TfmSetMBURGroup* d = editor->fmSetMBURGroup();
            QCOMPARE(dialog, d);
            QCOMPARE(d->windowTitle(), QString("Change group"));
            QCOMPARE(d->leMBURGroupLo->Text(), QString("0"));
            QCOMPARE(d->leMBURGroupHi->Text(), QString("99"));
            QCOMPARE(d->leMBURGroupUpdatePer->Text(), QString("5"));
            QCOMPARE(d->cbMBURGroupUpdatePerUnits->currentText(), QString("s"));
            QCOMPARE(d->leMBURGroupName->Text(), QString("Boiler"));
            d->btOK->click();
        });
        editor->btMBURHGEditClick();
        QVERIFY(prompt.Calls.empty());
        QCOMPARE(unit.MBURHGroups.size(), std::size_t{1});
        QCOMPARE(unit.MBURHGroups[0], before);
    }

    void editingARegisterOpensTheStoredOneNotTheShownNumber() {
        // Arguments after the name are given as text: here kind code 6, bounds -32768 and 32767.
        // Code 6 is row 4 of the kind list, which is what the dialog checks below.
        QVERIFY(SetMBURHProps(unit, -1, "5", "Pressure", "1", "6", "-32768", "32767"));
        QVERIFY(SetMBURHProps(unit, -1, "6", "Flow", "0", "0", "0", "65535"));
        QVERIFY(SetMBURHOffset(unit, "1"));
        editor->FillLists();
        // Stored addresses 5 and 6 are listed with the offset 1 added.
        QCOMPARE(Lines(editor->lbMBURHProps), (QStringList{"6 - Pressure", "7 - Flow"}));
        Select(editor->lbMBURHProps, 0);
        OnNextModal([this](QDialog*) {
            TfmSetMBURProps* d = editor->fmSetMBURProps();
            QCOMPARE(d->windowTitle(), QString("Change register properties"));
            QCOMPARE(d->leMBURPropsAddr->Text(), QString("5"));
            QCOMPARE(d->leMBURPropsName->Text(), QString("Pressure"));
            QCOMPARE(d->cbMBURPropsValType->currentIndex(), 4);
            QVERIFY(d->cbMBURPropsReadOnly->isChecked());
            d->cbMBURPropsReadOnly->setChecked(false);
            d->accept();
        });
        editor->btMBURHPEditClick();
        QVERIFY(prompt.Calls.empty());
        QCOMPARE(unit.MBURHProps[0].Addr, 5);
        QCOMPARE(unit.MBURHProps[0].ReadOnly, false);
        QCOMPARE(unit.MBURHProps[1].Name, std::string("Flow"));
    }

    // A refused offset keeps the stored 7. With a group ending at 30000, an offset of 40001 would
    // push it to 70001, while 35535 brings it to exactly 65535. A leading '+' is refused here,
    // although TextToRegValue accepts it.
    void offsetTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("withHighGroup");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << "1" << false << 1 << false;
        QTest::newRow("above 65535") << "70000" << false << 7 << true;
        QTest::newRow("pushes the last group past 65535") << "40001" << true << 7 << true;
        QTest::newRow("highest that fits") << "35535" << true << 35535 << false;
        QTest::newRow("not a number") << "abc" << false << 7 << true;
        QTest::newRow("with a plus sign") << "+1" << false << 7 << true;
        QTest::newRow("from the list") << "40001" << false << 40001 << false;
    }
    void offsetTyped() {
        QFETCH(QString, typed);
        QFETCH(bool, withHighGroup);
        QFETCH(int, stored);
        QFETCH(bool, refused);
        if (withHighGroup)
            AddGroup("100", "30000", "25", "0", "");
        QVERIFY(SetMBURHOffset(unit, "7"));
        editor->FillLists();
        editor->cbMBURHOffset->setEditText(typed);
        // cbMBURHOffsetExit returns whether the typed offset was taken. On refusal the box is
        // reset to the stored number.
        QCOMPARE(editor->cbMBURHOffsetExit(), !refused);
        QCOMPARE(int(unit.MBURHOffset), stored);
        QCOMPARE(editor->cbMBURHOffset->currentText(), QString::number(stored));
        QCOMPARE(prompt.Texts(),
                 refused ? std::vector<std::string>{kOffsetError} : std::vector<std::string>{});
        if (refused) {
            QCOMPARE(prompt.Calls[0].Caption, std::string("ERROR"));
            QVERIFY(prompt.Calls[0].Kind == test::TPromptCall::TKind::Warning);
        }
        // The first word of the group's line is its stored low address, 100, plus the offset.
        if (withHighGroup)
            QCOMPARE(editor->clMBURHGroups->item(0)->text().section(' ', 0, 0),
                     QString::number(100 + stored));
    }

    void leavingTheOffsetBoxAppliesIt() {
        editor->FillLists();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        editor->cbMBURHOffset->setFocus();
        editor->cbMBURHOffset->lineEdit()->selectAll();
        QTest::keyClicks(editor->cbMBURHOffset, "70000");
        // Typing alone stores nothing; only leaving the box applies the offset.
        QCOMPARE(unit.MBURHOffset, 0);
        QTest::keyClick(editor->cbMBURHOffset, Qt::Key_Tab);
        QCOMPARE(prompt.Texts(), std::vector<std::string>{kOffsetError});
        QCOMPARE(editor->cbMBURHOffset->currentText(), QString("0"));

        editor->cbMBURHOffset->setFocus();
        editor->cbMBURHOffset->lineEdit()->selectAll();
        QTest::keyClicks(editor->cbMBURHOffset, "1");
        QTest::keyClick(editor->cbMBURHOffset, Qt::Key_Tab);
        QCOMPARE(unit.MBURHOffset, 1);
        // Still one call: the valid offset 1 is taken without any message.
        QCOMPARE(prompt.Calls.size(), std::size_t{1});
    }

    void okTakesAnOffsetTypedWithoutLeavingTheBox() {
        editor->FillLists();
        // A valid request size leaves the typed offset as the only thing OK can refuse.
        editor->leMBURHReadSizeMax->SetText("125");
        editor->cbMBURHOffset->setEditText("70000");
        editor->btOKClick();
        // OK checks the offset box even though focus never left it; the dialog stays open and its
        // result stays Rejected.
        QCOMPARE(editor->result(), int(QDialog::Rejected));
        QCOMPARE(prompt.Texts(), std::vector<std::string>{kOffsetError});

        editor->cbMBURHOffset->setEditText("40001");
        editor->btOKClick();
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        QCOMPARE(unit.MBURHOffset, 40001);
    }

    void overlappingGroupIsRefusedAndListsStay() {
        AddGroup("10", "20", "25", "0", "First");
        editor->FillLists();
        const QStringList before = Lines(editor->clMBURHGroups);
        OnNextModal([this](QDialog*) {
            QCOMPARE(editor->fmSetMBURGroup()->windowTitle(), QString("Add group"));
            // 15-25 shares registers 15-20 with the stored 10-20 in the same table.
            FillGroupDialog(editor->fmSetMBURGroup(), "15", "25", "1", 1, "Second");
            editor->fmSetMBURGroup()->accept();
        });
        editor->btMBURHGAddClick();
        QCOMPARE(prompt.Texts(), std::vector<std::string>{std::string(kGroupError) +
                                                          "\n\nReason: the registers overlap another group."});
        QCOMPARE(unit.MBURHGroups.size(), std::size_t{1});
        // After the refusal the rows are the same as before.
        QCOMPARE(Lines(editor->clMBURHGroups), before);
    }

    void addedGroupTakesItsSortedPlaceAndLinesAreReplacedInPlace() {
        AddGroup("10", "20", "25", "0", "Late");
        editor->FillLists();
        QListWidgetItem* const firstItem = editor->clMBURHGroups->item(0);
        OnNextModal([this](QDialog*) {
            FillGroupDialog(editor->fmSetMBURGroup(), "0", "9", "2", 2, "Early", false);
            editor->fmSetMBURGroup()->accept();
        });
        editor->btMBURHGAddClick();
        QVERIFY(prompt.Calls.empty());
        QCOMPARE(Lines(editor->clMBURHGroups),
                 (QStringList{"0 - 9  Early, update period 2 min", "10 - 20  Late, update period 25 ms"}));
        // The first row keeps the same item pointer while its text changes, so rows are rewritten
        // in place rather than rebuilt. Check states follow each group's En flag.
        QCOMPARE(editor->clMBURHGroups->item(0), firstItem);
        QCOMPARE(editor->clMBURHGroups->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(editor->clMBURHGroups->item(1)->checkState(), Qt::Checked);
    }

    void untickingAGroupStoresItAtOnceInPlace() {
        AddGroup("0", "9", "25", "0", "A");
        AddGroup("10", "19", "25", "0", "B");
        editor->FillLists();
        const QStringList before = Lines(editor->clMBURHGroups);
        // Changing a check box writes En at once, without asking and without reordering or
        // retitling the rows.
        editor->clMBURHGroups->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(unit.MBURHGroups[0].En, false);
        QCOMPARE(unit.MBURHGroups[1].En, true);
        QCOMPARE(Lines(editor->clMBURHGroups), before);
        editor->clMBURHGroups->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(unit.MBURHGroups[0].En, true);
        QVERIFY(prompt.Calls.empty());
    }

    // Only 1 to 125 is taken. A leading zero, empty text or any other number is refused, and the
    // stored 60 stays.
    void requestLimit_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("126") << "126" << 0;
        QTest::newRow("1000") << "1000" << 0;
        QTest::newRow("leading zero") << "05" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("125") << "125" << 125;
    }
    void requestLimit() {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        unit.MBURHReadSizeMax = 60;
        editor->FillLists();
        editor->leMBUTitle->SetText("Pump");
        editor->leMBURHReadSizeMax->SetText(typed);
        editor->rgMBURHWriteFN->SetItemIndex(1);
        // OK stores the title before checking the size. The write-function choice at index 1 is
        // stored only when the size is accepted.
        editor->btOKClick();
        QCOMPARE(unit.MBUTitle, std::string("Pump"));
        if (stored == 0) {
            QCOMPARE(editor->result(), int(QDialog::Rejected));
            QCOMPARE(prompt.Texts(), std::vector<std::string>{"Incorrect registers number"});
            QCOMPARE(int(unit.MBURHReadSizeMax), 60);
            QCOMPARE(unit.MBURHWriteFN, false);
        } else {
            QCOMPARE(editor->result(), int(QDialog::Accepted));
            QCOMPARE(int(unit.MBURHReadSizeMax), stored);
            QCOMPARE(unit.MBURHWriteFN, true);
        }
    }

    void addAfterEditShowsTheEditedValues() {
        AddGroup("0", "9", "5", "1", "A");
        editor->FillLists();
        Select(editor->clMBURHGroups, 0);
        OnNextModal([this](QDialog*) {
            editor->fmSetMBURGroup()->leMBURGroupName->SetText("Renamed");
            editor->fmSetMBURGroup()->accept();
        });
        editor->btMBURHGEditClick();
        QCOMPARE(unit.MBURHGroups[0].Name, std::string("Renamed"));
        // The Add dialog opens filled with the values of the group last confirmed in the dialog,
        // here the renamed one in seconds; rejecting it adds nothing.
        OnNextModal([this](QDialog*) {
            TfmSetMBURGroup* d = editor->fmSetMBURGroup();
            QCOMPARE(d->windowTitle(), QString("Add group"));
            QCOMPARE(d->leMBURGroupLo->Text(), QString("0"));
            QCOMPARE(d->leMBURGroupHi->Text(), QString("9"));
            QCOMPARE(d->leMBURGroupUpdatePer->Text(), QString("5"));
            QCOMPARE(d->cbMBURGroupUpdatePerUnits->currentIndex(), 1);
            QCOMPARE(d->leMBURGroupName->Text(), QString("Renamed"));
            d->reject();
        });
        editor->btMBURHGAddClick();
        QCOMPARE(unit.MBURHGroups.size(), std::size_t{1});
    }

    // List rows map to kind codes as in ValueKindsTest: row 5 is code 7 and row 6 is code 1. Row
    // -1 means nothing is chosen.
    void registerKindComesFromTheListPosition_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("code");
        QTest::newRow("unsigned") << 0 << 0;
        QTest::newRow("signed two decimals") << 5 << 7;
        QTest::newRow("character") << 6 << 1;
        QTest::newRow("nothing selected is refused") << -1 << -1;
    }
    void registerKindComesFromTheListPosition() {
        QFETCH(int, position);
        QFETCH(int, code);
        OnNextModal([this, position](QDialog*) {
            TfmSetMBURProps* d = editor->fmSetMBURProps();
            QCOMPARE(d->windowTitle(), QString("Add register properties"));
            d->leMBURPropsAddr->SetText("300");
            d->leMBURPropsName->SetText("Setpoint");
            d->cbMBURPropsValType->setCurrentIndex(position);
            d->btOK->click();
        });
        editor->btMBURHPAddClick();
        if (code < 0) {
            QCOMPARE(prompt.Texts(),
                     std::vector<std::string>{"Incorrect register properties,\nillegal register "
                                              "properties,\naddress already used\nor offset too high.\n\n"
                                              "Reason: no value type is chosen."});
            QVERIFY(unit.MBURHProps.empty());
            return;
        }
        QCOMPARE(unit.MBURHProps.size(), std::size_t{1});
        const TMBURHProps& p = unit.MBURHProps[0];
        QCOMPARE(int(p.ValType), code);
        // Codes with bit 4 set are the signed kinds and get 0x8000 to 0x7FFF; the others get 0 to
        // 0xFFFF.
        QCOMPARE(int(p.ValMin), (code & 4) != 0 ? 0x8000 : 0);
        QCOMPARE(int(p.ValMax), (code & 4) != 0 ? 0x7FFF : 0xFFFF);
        QCOMPARE(Lines(editor->lbMBURHProps), QStringList{"300 - Setpoint"});
    }

    void deleteActsOnTheSelectedLineOnly() {
        AddGroup("0", "9", "25", "0", "A");
        AddGroup("10", "19", "25", "0", "B");
        QVERIFY(SetMBURHProps(unit, -1, "1", "x", "0", "0", "0", "65535"));
        editor->FillLists();
        // With no row selected, both delete buttons do nothing and ask nothing.
        editor->clMBURHGroups->clearSelection();
        editor->btMBURHGDeleteClick();
        editor->btMBURHPDeleteClick();
        QCOMPARE(unit.MBURHGroups.size(), std::size_t{2});
        QCOMPARE(unit.MBURHProps.size(), std::size_t{1});
        QVERIFY(prompt.Calls.empty());
        Select(editor->clMBURHGroups, 1);
        editor->btMBURHGDeleteClick();
        QCOMPARE(unit.MBURHGroups.size(), std::size_t{1});
        QCOMPARE(unit.MBURHGroups[0].Name, std::string("A"));
        QCOMPARE(editor->clMBURHGroups->count(), 1);
        Select(editor->lbMBURHProps, 0);
        editor->btMBURHPDeleteClick();
        QVERIFY(unit.MBURHProps.empty());
        QCOMPARE(editor->lbMBURHProps->count(), 0);
        // The prompt's default answer lets both deletions go ahead, after one question each.
        QCOMPARE(prompt.Texts(),
                 (std::vector<std::string>{"Delete registers group?", "Delete register properties?"}));
    }

    // Delete asks first; No keeps the entry, so a second click cannot take the next line unasked.
    void deleteAsksFirstAndNoKeepsTheEntry() {
        AddGroup("0", "9", "25", "0", "A");
        AddGroup("10", "19", "25", "0", "B");
        QVERIFY(SetMBURHProps(unit, -1, "1", "x", "0", "0", "0", "65535"));
        editor->FillLists();
        // The prompt now answers No to every question.
        prompt.Yes = false;
        Select(editor->clMBURHGroups, 0);
        editor->btMBURHGDeleteClick();
        Select(editor->lbMBURHProps, 0);
        editor->btMBURHPDeleteClick();
        QCOMPARE(unit.MBURHGroups.size(), std::size_t{2});
        QCOMPARE(unit.MBURHProps.size(), std::size_t{1});
        QCOMPARE(editor->clMBURHGroups->count(), 2);
        QCOMPARE(prompt.Calls.size(), std::size_t{2});
        QVERIFY(prompt.Calls[0].Kind == test::TPromptCall::TKind::Question);
        QCOMPARE(prompt.Calls[0].Text, std::string("Delete registers group?"));

        // Row 0 is still selected, so this click asks again, now in Russian. This shows the
        // question text is looked up when it is asked.
        i18n::LocApplication.SetLanguage(i18n::kLocRussian);
        editor->btMBURHGDeleteClick();
        QCOMPARE(prompt.Calls.back().Text, std::string("Удалить группу ренистров?"));
    }

    // Enter on a line edits it and Delete deletes it, as the buttons beside the list do; neither
    // reaches the editor's OK.
    void enterAndDeleteOnALineActOnIt() {
        AddGroup("0", "9", "25", "0", "A");
        AddGroup("10", "19", "25", "0", "B");
        QVERIFY(SetMBURHProps(unit, -1, "1", "x", "0", "0", "0", "65535"));
        editor->FillLists();
        ShowActive();
        editor->clMBURHGroups->setFocus();
        Select(editor->clMBURHGroups, 1);
        QString opened;
        OnNextModal([&](QDialog* dialog) {
            opened = editor->fmSetMBURGroup()->leMBURGroupLo->Text();
            dialog->reject();
        });
        // Return opens the selected group, row 1, whose stored low address is 10. The editor stays
        // visible, so its OK did not fire.
        QTest::keyClick(editor->clMBURHGroups, Qt::Key_Return);
        QCOMPARE(opened, QString("10"));
        QVERIFY(editor->isVisible());

        editor->lbMBURHProps->setFocus();
        Select(editor->lbMBURHProps, 0);
        // The Delete key asks the same question as the button.
        QTest::keyClick(editor->lbMBURHProps, Qt::Key_Delete);
        QCOMPARE(prompt.Texts(), std::vector<std::string>{"Delete register properties?"});
        QVERIFY(unit.MBURHProps.empty());
        QVERIFY(editor->isVisible());
        QCOMPARE(unit.MBURHGroups.size(), std::size_t{2});
        editor->reject();
    }

    // Cancel leaves the dialog without a word about a bad offset typed in the box.
    void cancelNeverValidates() {
        editor->FillLists();
        ShowActive();
        TypeOffset("70000");
        QTest::mouseClick(editor->btCancel, Qt::LeftButton);
        QVERIFY(prompt.Calls.empty());
        QCOMPARE(editor->result(), int(QDialog::Rejected));
        QVERIFY(!editor->isVisible());
        // The offset typed before Cancel is never stored.
        QCOMPARE(unit.MBURHOffset, 0);

        // Tabbing to Cancel and pressing it is the same.
        ShowActive();
        TypeOffset("abc");
        // TabFocusReason gives the button keyboard focus, so Space presses it.
        editor->btCancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(editor->btCancel, Qt::Key_Space);
        QVERIFY(prompt.Calls.empty());
        QVERIFY(!editor->isVisible());
    }

    // The entry dialogs take stored addresses; with an offset they say which one the lists add.
    void entryDialogsNameTheOffsetInUse() {
        AddGroup("5", "9", "25", "0", "A");
        QVERIFY(SetMBURHOffset(unit, "1"));
        editor->FillLists();
        Select(editor->clMBURHGroups, 0);
        OnNextModal([this](QDialog* dialog) {
            // The note is found by its object name.
            auto* note = dialog->findChild<QLabel*>("lbOffsetNote");
            QVERIFY(note != nullptr);
            QVERIFY(!note->isHidden());
            QCOMPARE(note->text(), QString("Addresses without the offset; the lists add the offset 1."));
            dialog->reject();
        });
        editor->btMBURHGEditClick();
        // The offset is changed in the record after FillLists, yet the add dialog hides the note,
        // so the note follows the record's offset when the dialog opens.
        QVERIFY(SetMBURHOffset(unit, "0"));
        OnNextModal([](QDialog* dialog) {
            QVERIFY(dialog->findChild<QLabel*>("lbOffsetNote")->isHidden());
            dialog->reject();
        });
        editor->btMBURHPAddClick();
    }

    void executeLoadsTheControlsFromTheRecord() {
        unit.MBUTitle = "Boiler house";
        unit.MBURHReadSizeMax = 17;
        unit.MBURHWriteFN = true;
        AddGroup("0", "9", "25", "0", "");
        OnNextModal([this](QDialog*) {
            QCOMPARE(editor->leMBUTitle->Text(), QString("Boiler house"));
            QCOMPARE(editor->leMBURHReadSizeMax->Text(), QString("17"));
            // A stored true write function shows as radio index 1.
            QCOMPARE(editor->rgMBURHWriteFN->ItemIndex(), 1);
            QCOMPARE(editor->clMBURHGroups->count(), 1);
            QCOMPARE(editor->cbMBURHOffset->currentText(), QString("0"));
            editor->btCancel->click();
        });
        // Execute loads the controls from the record before running the dialog, which Cancel then
        // closes.
        QCOMPARE(editor->Execute(), int(QDialog::Rejected));
    }

    void textsFollowTheLanguage() {
        QCOMPARE(editor->windowTitle(), QString("Modbus unit parameters"));
        QCOMPARE(editor->lbMBURHOffset->text(), QString("Registers offset (0-65535)"));
        QCOMPARE(editor->gbMBURHGroups->title(), QString("Register groups "));
        QCOMPARE(editor->fmSetMBURGroup()->leMBURGroupLo->LabelText(), QString("First register"));
        QCOMPARE(editor->fmSetMBURProps()->lbMBURPropsValType->text(), QString("Value type"));
        QComboBox* kinds = editor->fmSetMBURProps()->cbMBURPropsValType;
        // Row 3 is chosen so the Russian switch can be seen to keep both the count and the chosen
        // row.
        kinds->setCurrentIndex(3);
        QCOMPARE(kinds->itemText(0), QString("0 / 65535"));
        QCOMPARE(kinds->itemText(3), QString("-32768 / +32767"));
        QCOMPARE(kinds->itemText(6), QString("ASCII character"));

        i18n::LocApplication.SetLanguage(i18n::kLocRussian);
        editor->LocalizeCombos();
        QCOMPARE(editor->windowTitle(), QString("Параметры Modbus устройства"));
        QCOMPARE(kinds->count(), 7);
        QCOMPARE(kinds->currentIndex(), 3);
        QCOMPARE(kinds->itemText(0), QString("от 0 до 65535"));
        QCOMPARE(kinds->itemText(6), QString("ASCII символ"));
        QCOMPARE(editor->fmSetMBURGroup()->cbMBURGroupUpdatePerUnits->itemText(3), QString("ч"));
    }

    // The table of a group and the format and word order of a register go through their dialogs
    // and back, and the lists name them.
    void tableAndFormatRoundTripThroughTheDialogs() {
        // Registers the texts for the table, format and order names used below.
        i18n::RegisterExtraTextGroups(i18n::LocApplication);
        OnNextModal([this](QDialog*) {
            TfmSetMBURGroup* d = editor->fmSetMBURGroup();
            QCOMPARE(d->cbMBURGroupTable->count(), 4);
            QCOMPARE(d->cbMBURGroupTable->itemText(1), QString("Input registers"));
            FillGroupDialog(d, "0", "9", "1", 1, "Meter");
            d->cbMBURGroupTable->setCurrentIndex(1);
            d->btOK->click();
        });
        editor->btMBURHGAddClick();
        // The same numbers in another table are no overlap.
        OnNextModal([this](QDialog*) {
            TfmSetMBURGroup* d = editor->fmSetMBURGroup();
            FillGroupDialog(d, "0", "9", "1", 1, "Setpoints");
            d->cbMBURGroupTable->setCurrentIndex(0);
            d->btOK->click();
        });
        editor->btMBURHGAddClick();
        QVERIFY(prompt.Calls.empty());
        QCOMPARE(unit.MBURHGroups.size(), std::size_t{2});
        // Setpoints is listed before Meter although it was added second. The table name is
        // appended only for Meter, not for table row 0, and the same addresses in two tables are
        // taken with no message.
        QCOMPARE(Lines(editor->clMBURHGroups),
                 (QStringList{"0 - 9  Setpoints, update period 1 s",
                              "0 - 9  Meter, update period 1 s, Input registers"}));
        Select(editor->clMBURHGroups, 1);
        OnNextModal([this](QDialog*) {
            TfmSetMBURGroup* d = editor->fmSetMBURGroup();
            QCOMPARE(d->cbMBURGroupTable->currentIndex(), 1);
            d->cbMBURGroupTable->setCurrentIndex(2);
            d->btOK->click();
        });
        editor->btMBURHGEditClick();
        QCOMPARE(unit.MBURHGroups[1].Table, TModBusTable::Coils);

        OnNextModal([this](QDialog*) {
            TfmSetMBURProps* d = editor->fmSetMBURProps();
            d->leMBURPropsAddr->SetText("4");
            d->leMBURPropsName->SetText("Power");
            d->cbMBURPropsValType->setCurrentIndex(0);
            // The word order box is enabled only once a format other than the kind itself is
            // chosen.
            QVERIFY(!d->cbMBURPropsOrder->isEnabled());
            d->cbMBURPropsFormat->setCurrentIndex(static_cast<int>(TValueFormat::F32));
            QVERIFY(d->cbMBURPropsOrder->isEnabled());
            d->cbMBURPropsOrder->setCurrentIndex(static_cast<int>(TWordOrder::CDAB));
            d->btOK->click();
        });
        editor->btMBURHPAddClick();
        QVERIFY(prompt.Calls.empty());
        QCOMPARE(unit.MBURHProps.size(), std::size_t{1});
        QCOMPARE(unit.MBURHProps[0].Format, TValueFormat::F32);
        QCOMPARE(unit.MBURHProps[0].Order, TWordOrder::CDAB);
        QCOMPARE(Lines(editor->lbMBURHProps), QStringList{"4 - Power, Float 32-bit, CDAB"});
        Select(editor->lbMBURHProps, 0);
        OnNextModal([this](QDialog*) {
            TfmSetMBURProps* d = editor->fmSetMBURProps();
            QCOMPARE(d->cbMBURPropsFormat->currentIndex(), static_cast<int>(TValueFormat::F32));
            QCOMPARE(d->cbMBURPropsOrder->currentIndex(), static_cast<int>(TWordOrder::CDAB));
            d->cbMBURPropsFormat->setCurrentIndex(static_cast<int>(TValueFormat::Kind));
            d->btOK->click();
        });
        editor->btMBURHPEditClick();
        QCOMPARE(unit.MBURHProps[0].Format, TValueFormat::Kind);
        // With the format back to Kind, the line drops both the format and the order.
        QCOMPARE(Lines(editor->lbMBURHProps), QStringList{"4 - Power"});

        i18n::LocApplication.SetLanguage(i18n::kLocRussian);
        editor->LocalizeCombos();
        QCOMPARE(editor->fmSetMBURProps()->lbMBURPropsOrder->text(), QString("Порядок байтов"));
        QCOMPARE(editor->fmSetMBURGroup()->cbMBURGroupTable->itemText(2), QString("Катушки"));
    }

    // The group dialog keeps its designed width; the longer labels of a language must not squeeze
    // the unit box of the period until its text is cut.
    void groupDialogUnitBoxShowsItsTexts_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << int(i18n::kLocEnglish);
        QTest::newRow("Russian") << int(i18n::kLocRussian);
    }
    void groupDialogUnitBoxShowsItsTexts() {
        QFETCH(int, language);
        i18n::LocApplication.SetLanguage(static_cast<i18n::TLocCode>(language));
        editor->LocalizeCombos();
        TfmSetMBURGroup* d = editor->fmSetMBURGroup();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QComboBox* units = d->cbMBURGroupUpdatePerUnits;
        // With AdjustToContents, the probe's size hint is the width the longest unit text needs.
        QComboBox probe;
        probe.setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (int i = 0; i < units->count(); ++i)
            probe.addItem(units->itemText(i));
        QVERIFY2(units->width() >= probe.sizeHint().width(),
                 qPrintable(QString("%1 < %2").arg(units->width()).arg(probe.sizeHint().width())));
        // Inside the dialog, not cut by its edge.
        QVERIFY2(units->geometry().right() < d->width() - d->layout()->contentsMargins().right() + 1,
                 qPrintable(QString("right edge %1, dialog %2").arg(units->geometry().right()).arg(d->width())));
        // The dialog is hidden so the next data row opens it afresh.
        d->hide();
    }
};

QTEST_MAIN(DeviceEditorTest)
#include "DeviceEditorTest.moc"
