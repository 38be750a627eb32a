// Finding a device in the window, offscreen against a scripted line on loopback: the unit scan
// stopped in the middle, a unit found and picked by keyboard, the probe's groups taken into the
// device editor, and the settings dialog's button that puts the unit id found into its field.

#include "mainwindow/scan/FindDevicesDialog.h"
#include "mainwindow/scan/ProposeGroupsDialog.h"

#include "DialogTestSupport.h"
#include "ScriptedBus.h"
#include "device/VelquaSettings.h"
#include "device/qt/DeviceEditor.h"
#include "device/qt/SettingsDialog.h"
#include "i18n/BuiltInTables.h"
#include "widgets/LabeledEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace zq;
using namespace zq::mainwindow;
using namespace zq::test;

namespace {

TScanTarget At(const TFakeModbusServer& server, TModbusProtocol protocol = TModbusProtocol::Tcp) {
    TScanTarget target;
    target.Host = "127.0.0.1";
    target.Port = static_cast<std::uint16_t>(server.Port());
    target.Protocol = protocol;
    return target;
}

void SetFields(std::initializer_list<std::pair<widgets::TLabeledEdit*, const char*>> fields) {
    for (const auto& [field, text] : fields)
        field->SetText(text);
}

} // namespace

class TScanDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        ResetTexts();
        i18n::UseBuiltInTexts(i18n::LocApplication, i18n::kLocEnglish);
    }
    void cleanup() { ResetTexts(); }

    // Stop while a silent unit's long time-out runs: the scan ends at once, its connection is
    // closed, and nothing more reaches the line until the next scan asks.
    void stopInTheMiddleEndsTheScanAndItsConnection() {
        TFakeModbusServer server;
        ThreeUnitLine(std::nullopt).Serve(server, 50);
        TFindDevicesDialog dialog;
        dialog.Prepare(At(server));
        SetFields({{dialog.leFirst, "3"}, {dialog.leLast, "40"}, {dialog.leTimeOut, "30000"}});
        dialog.show();
        dialog.btStartClick();
        QVERIFY(dialog.Scanning());
        // Unit 3 answers and is identified in two requests; unit 4 then stays silent.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.tvFound->topLevelItemCount(), 1, 5000);
        QVERIFY(server.WaitForRequests(4));
        QVERIFY(dialog.Scanning());
        QCOMPARE(dialog.btStop->isEnabled(), true);

        QTest::mouseClick(dialog.btStop, Qt::LeftButton);
        QVERIFY(!dialog.Scanning());
        QVERIFY(!dialog.Runner().Connected());
        QVERIFY(dialog.lbStatus->text().startsWith("Stopped"));
        QVERIFY(dialog.btStart->isEnabled());
        QVERIFY(dialog.leFirst->isEnabled());
        QVERIFY(server.WaitForNoConnection(std::chrono::seconds(2)));
        const std::size_t atStop = server.Requests().size();
        QCOMPARE(atStop, std::size_t{4});

        // The next scan starts afresh on a new connection; no request of the stopped one came
        // in between.
        SetFields({{dialog.leFirst, "17"}, {dialog.leLast, "17"}, {dialog.leTimeOut, "200"}});
        dialog.cbIdentify->setChecked(false);
        dialog.btStartClick();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.Scanning(), 5000);
        const auto requests = server.Requests();
        QCOMPARE(requests.size(), atStop + 1);
        QCOMPARE(int{requests.back()[6]}, 17);
        QCOMPARE(server.Accepted(), 2);
        QCOMPARE(dialog.tvFound->topLevelItemCount(), 1);
        QCOMPARE(dialog.tvFound->topLevelItem(0)->text(1), QString("exception 2"));
    }

    // Esc while scanning closes the window and ends the scan with it.
    void escapeClosesTheWindowAndEndsTheScan() {
        TFakeModbusServer server;
        ThreeUnitLine(std::nullopt).Serve(server, 10);
        TFindDevicesDialog dialog;
        dialog.Prepare(At(server));
        SetFields({{dialog.leFirst, "1"}, {dialog.leLast, "9"}, {dialog.leTimeOut, "30000"}});
        dialog.show();
        dialog.btStartClick();
        // The connect and the request are events of the window's own loop.
        QTRY_VERIFY_WITH_TIMEOUT(!server.Requests().empty(), 5000);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.Scanning());
        QVERIFY(server.WaitForNoConnection(std::chrono::seconds(2)));
        QVERIFY(!dialog.ChosenUnit());
    }

    void aUnitFoundIsPickedByKeyboard_data() {
        QTest::addColumn<int>("protocol");
        QTest::newRow("Modbus TCP") << static_cast<int>(TModbusProtocol::Tcp);
        QTest::newRow("RTU over TCP") << static_cast<int>(TModbusProtocol::Rtu);
    }
    void aUnitFoundIsPickedByKeyboard() {
        QFETCH(int, protocol);
        const auto framing = protocol == static_cast<int>(TModbusProtocol::Rtu) ? TFakeFraming::Rtu : TFakeFraming::Mbap;
        TFakeModbusServer server(framing);
        ThreeUnitLine(11).Serve(server, 300, framing);
        TFindDevicesDialog dialog;
        std::optional<std::uint8_t> chosen;
        QTimer::singleShot(0, &dialog, [&] {
            SetFields({{dialog.leLast, "20"}});
            QTest::keyClick(dialog.leLast->Edit(), Qt::Key_Return); // Start is the default button
        });
        OnNextModal([&](QDialog*) {
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.Scanning(), 10000);
            QCOMPARE(dialog.tvFound->topLevelItemCount(), 2);
            const QTreeWidgetItem* three = dialog.tvFound->topLevelItem(0);
            QCOMPARE(three->text(0), QString("3"));
            QCOMPARE(three->text(1), QString("data"));
            QCOMPARE(three->text(2), QString("Velqua"));
            QCOMPARE(three->text(3), QString("ZQ-3"));
            QCOMPARE(three->text(4), QString("1.2"));
            QCOMPARE(dialog.tvFound->topLevelItem(1)->text(3), QString("P17"));
            QVERIFY(dialog.lbStatus->text().contains("20 of 20"));
            // The first unit is current: Down, then Enter.
            QVERIFY(dialog.tvFound->currentItem() == three);
            QTest::keyClick(dialog.tvFound, Qt::Key_Down);
            QTest::keyClick(dialog.tvFound, Qt::Key_Return);
        });
        chosen = dialog.Choose(At(server, static_cast<TModbusProtocol>(protocol)));
        QVERIFY(chosen == std::optional<std::uint8_t>{17});
    }

    void refusedFieldsAndABusyLineStartNothing() {
        TFakeModbusServer server;
        TFindDevicesDialog dialog;
        bool busy = false;
        dialog.MainLinkBusy = [&] { return busy; };
        dialog.Prepare(At(server));
        dialog.show();
        for (const auto& [first, last] : {std::pair{"0", "5"}, {"9", "3"}, {"1", "248"}, {"x", "2"}}) {
            SetFields({{dialog.leFirst, first}, {dialog.leLast, last}});
            dialog.btStartClick();
            QVERIFY(!dialog.Scanning());
            QCOMPARE(dialog.lbStatus->text(), QString("Unit IDs: numbers 1 to 247, the first not above the last."));
        }
        SetFields({{dialog.leFirst, "1"}, {dialog.leLast, "2"}});
        busy = true;
        dialog.btStartClick();
        QVERIFY(!dialog.Scanning());
        QVERIFY(dialog.lbStatus->text().startsWith("Disconnect first"));
        QCOMPARE(server.Accepted(), 0);
    }

    // The probe's answering ranges, cut at the request size limit, become groups of the device
    // editor; one overlapping a group of the device is offered unchecked.
    void proposedGroupsAreAddedToTheDevice() {
        TFakeModbusServer server;
        TScriptedBus bus;
        bus.Units[4].Answering = {{10, 19}, {300, 459}, {700, 702}};
        bus.Serve(server, 3000);

        TVelquaSettings unit;
        unit.MBURHReadSizeMax = 100;
        unit.MBURHGroups = {{700, 705, 1000, true, "Kept"}};
        TRecordingPrompt prompt;
        TfmSetMBU editor(unit, prompt);
        TProposeGroupsDialog propose(&editor);
        TVelquaSettings link;
        link.MBBIP = "127.0.0.1";
        link.MBBPort = static_cast<std::uint16_t>(server.Port());
        link.MBUID = 4;
        editor.SetLink(link);
        editor.ProposeGroups = [&](const TVelquaSettings& l, const TVelquaSettings& u) {
            TScanTarget target;
            target.Host = l.MBBIP;
            target.Port = l.MBBPort;
            return propose.Propose(target, l.MBUID, u);
        };
        OnNextModal([&](QDialog*) {
            QCOMPARE(propose.leUnit->Text(), QString("4"));
            SetFields({{propose.leFrom, "0"}, {propose.leTo, "799"}});
            QTest::mouseClick(propose.btStart, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!propose.Probing(), 20000);
            QCOMPARE(propose.lwGroups->count(), 4);
            QCOMPARE(propose.lwGroups->item(0)->text(), QString("10-19 (10 reg.)"));
            QCOMPARE(propose.lwGroups->item(1)->text(), QString("300-399 (100 reg.)"));
            QCOMPARE(propose.lwGroups->item(2)->text(), QString("400-459 (60 reg.)"));
            QCOMPARE(propose.lwGroups->item(3)->text(), QString("700-702 (3 reg.), overlaps a group"));
            QCOMPARE(propose.lwGroups->item(3)->checkState(), Qt::Unchecked);
            // The user leaves out the second.
            propose.lwGroups->item(1)->setCheckState(Qt::Unchecked);
            QVERIFY(propose.btAdd->isEnabled());
            QTest::mouseClick(propose.btAdd, Qt::LeftButton);
        });
        editor.btMBURHGProposeClick();
        QVERIFY(prompt.Calls.empty());
        QCOMPARE(unit.MBURHGroups.size(), std::size_t{3});
        QCOMPARE(int{unit.MBURHGroups[0].Lo}, 10);
        QCOMPARE(int{unit.MBURHGroups[0].Hi}, 19);
        QCOMPARE(int{unit.MBURHGroups[0].UpdatePer}, 1000);
        QCOMPARE(QString::fromStdString(unit.MBURHGroups[0].Name), QString("Found by probe"));
        QCOMPARE(int{unit.MBURHGroups[1].Lo}, 400);
        QCOMPARE(int{unit.MBURHGroups[1].Hi}, 459);
        QCOMPARE(QString::fromStdString(unit.MBURHGroups[2].Name), QString("Kept"));
        QCOMPARE(editor.clMBURHGroups->count(), 3);
    }

    // A group the device refuses (it overlaps one) is named in one message; the others are added.
    void aRefusedGroupIsReported() {
        TVelquaSettings unit;
        unit.MBURHGroups = {{700, 705, 1000, true, "Kept"}};
        TRecordingPrompt prompt;
        TfmSetMBU editor(unit, prompt);
        editor.ProposeGroups = [](const TVelquaSettings&, const TVelquaSettings&) {
            return std::vector<TfmSetMBU::TGroupSpan>{{1, 2}, {702, 710}};
        };
        editor.btMBURHGProposeClick();
        QCOMPARE(unit.MBURHGroups.size(), std::size_t{2});
        QCOMPARE(prompt.Calls.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(prompt.Calls[0].Text).contains("702-710"));
    }

    // The settings dialog hands its fields to the scan and shows the unit id chosen.
    void theSettingsDialogTakesTheUnitIdFound() {
        TRecordingPrompt prompt;
        TScriptedFileDialogs files;
        TVelquaSettings app, dlg, unit;
        TfmSettings settings(app, dlg, unit, prompt, files);
        SetUpTexts([&] { settings.RegisterTexts(); }, i18n::kLocEnglish);
        std::optional<TVelquaSettings> asked;
        settings.FindDevices = [&](const TVelquaSettings& link) {
            asked = link;
            return std::optional<std::uint8_t>{17};
        };
        OnNextModal([&](QDialog* shown) {
            QVERIFY(settings.btMBUFind->isVisible());
            QCOMPARE(settings.btMBUFind->text(), QString("Find devices..."));
            settings.leMBBIP->SetText("127.0.0.1");
            settings.leMBBPort->SetText("15099");
            settings.cbMBBProtocol->setCurrentIndex(1);
            settings.btMBUFindClick();
            QCOMPARE(settings.leMBUID->Text(), QString("17"));
            shown->reject();
        });
        settings.Execute();
        QVERIFY(asked.has_value());
        QCOMPARE(QString::fromStdString(asked->MBBIP), QString("127.0.0.1"));
        QCOMPARE(int{asked->MBBPort}, 15099);
        QVERIFY(asked->MBBProtocol == TModbusProtocol::Rtu);
        QVERIFY(prompt.Calls.empty());
    }

    // Without a scan to run (no hook) the button is not there.
    void withoutAScanTheButtonsAreHidden() {
        TRecordingPrompt prompt;
        TScriptedFileDialogs files;
        TVelquaSettings app, dlg, unit;
        TfmSettings settings(app, dlg, unit, prompt, files);
        OnNextModal([&](QDialog* shown) {
            QVERIFY(!settings.btMBUFind->isVisible());
            shown->reject();
        });
        settings.Execute();
        OnNextModal([&](QDialog* shown) {
            QVERIFY(!settings.fmSetMBU()->btMBURHGPropose->isVisible());
            shown->reject();
        });
        settings.fmSetMBU()->Execute();
    }

    // Every text of both windows in Russian comes from the group (none stays in English).
    void bothWindowsSpeakRussian() {
        i18n::LocApplication.SetLanguage(i18n::kLocRussian);
        TFindDevicesDialog find;
        TProposeGroupsDialog propose;
        find.Retranslate();
        propose.Retranslate();
        QCOMPARE(find.windowTitle(), QString("Поиск устройств"));
        QCOMPARE(find.btUse->text(), QString("Взять адрес"));
        QCOMPARE(propose.windowTitle(), QString("Предложить группы"));
        QCOMPARE(propose.btAdd->text(), QString("Добавить"));
    }
};

QTEST_MAIN(TScanDialogsTest)
#include "ScanDialogsTest.moc"
