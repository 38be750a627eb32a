// The device's values in the main window against a loopback device of 100 registers: the backup
// saves the writable registers read and reports the ones the device refused; the comparison marks
// in the grid the registers whose value differs from the file's and lists them.

#include "LibModbusServer.h"
#include "MainWindowFixture.h"
#include "i18n/LocApplication.h"
#include "i18n/LocExtraGroups.h"
#include "i18n/LocGroupData.h"
#include "mainwindow/DeviceValuesDialogs.h"
#include "mainwindow/grid/RegisterGridPane.h"
#include "mainwindow/grid/RegisterGridView.h"

#include <QFile>

namespace {

// Group A holds 0..9 with register 2 read-only; group B, 95..104, runs past the device's end.
struct TDeviceWindow {
    zq::test::TLibModbusServer Server{100};
    TWindowFixture F;

    TDeviceWindow() {
        // Group B spans 95 to 104, so its last five addresses lie past the device's 100 registers.
        // Register 2 is read-only. Register 5 is shown in tenths, so 505 appears as 50.5.
        F.Settings.MBURHGroups.push_back(zq::TMBURHGroup{.Lo = 95, .Hi = 104, .UpdatePer = 100, .En = true, .Name = "B"});
        F.Settings.MBURHProps = {zq::TMBURHProps{.Addr = 2, .ReadOnly = true, .Name = "Fixed"},
                                 zq::TMBURHProps{.Addr = 5, .ValType = 2, .Name = "Tenths"}};
        // Each register holds 500 plus its address, so a saved line reads address;value, for
        // example 3;503.
        for (std::uint16_t reg = 0; reg < 100; ++reg)
            Server.SetRegister(reg, static_cast<std::uint16_t>(500 + reg));
        F.Settings.MBBPort = Server.Port();
        F.Show();
        F.Click("btConnection");
    }
    // Returns the file's bytes, or an empty array when the file cannot be opened.
    QByteArray File(const char* name) const {
        QFile file(F.Dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    zq::mainwindow::TDeviceValuesReport* Report() const { return F.Window->DeviceValuesReport(); }
};

} // namespace

class TMainWindowDeviceValuesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        zq::i18n::RegisterTextGroups(zq::i18n::LocApplication);
        zq::i18n::RegisterExtraTextGroups(zq::i18n::LocApplication);
    }

    // The backup takes 0 to 9 without read-only register 2, which is nine lines, plus 95 to 99,
    // five more, for 14 in all. The five addresses 100 to 104 fail with exception 2 and become the
    // report's five lines.
    void BackupSavesTheWritableRegistersReadAndNamesTheRefusedOnes() {
        TDeviceWindow w;
        QVERIFY(w.F.Window->Controller().Linked());
        QVERIFY(w.F.Button("btDeviceBackup")->isVisibleTo(w.F.Window.get()));
        QCOMPARE(w.F.Button("btDeviceBackup")->text(), QString("Save device values..."));
        w.F.Dialogs.Answer = w.F.Dir.filePath("backup.rws");
        w.F.Click("btDeviceBackup");

        const QByteArray saved = w.File("backup.rws");
        QVERIFY(saved.startsWith("0;500\r\n1;501\r\n3;503\r\n"));
        QVERIFY(saved.endsWith("95;595\r\n96;596\r\n97;597\r\n98;598\r\n99;599\r\n"));
        QCOMPARE(saved.count('\n'), 9 + 5);
        QVERIFY(w.Report() != nullptr && w.Report()->isVisible());
        QCOMPARE(w.Report()->Lines().size(), 5);
        QCOMPARE(w.Report()->Lines().front(), QString("Register 100: Exception ModBus №2 \"illegal data address\""));
        QVERIFY(w.Report()->Summary().contains("Registers saved: 14"));
        // Polling went on.
        QVERIFY(w.F.Window->Controller().Linked());
    }

    // The file matches the device for registers 3 and 7 but gives 123 for register 5. In tenths
    // that is 12.3 against the device's 50.5. Only that cell is marked: it shows the device value,
    // the not-equal sign and the file value, on a background.
    void CompareMarksTheDifferingRegistersInTheGridAndListsThem() {
        TDeviceWindow w;
        QFile file(w.F.Dir.filePath("set.rws"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("3;503\r\n5;123\r\n7;507\r\n");
        file.close();
        w.F.Dialogs.Answer = file.fileName();
        w.F.Click("btDeviceCompare");

        QVERIFY(w.Report() != nullptr);
        QCOMPARE(w.Report()->Summary(), QString("Differ: 1"));
        QCOMPARE(w.Report()->Lines(), QStringList{"Register 5: file 12.3, device 50.5"});
        auto* grid = w.F.Control<zq::grid::TRegisterGridView>("sgMBURegisters");
        const QModelIndex current = grid->model()->index(5, w.F.Window->findChild<zq::grid::TRegisterGridPane*>()->Columns().ColCur);
        QCOMPARE(current.data().toString(), QString("50.5 \u2260 12.3"));
        QVERIFY(current.data(Qt::BackgroundRole).isValid());
        QVERIFY(!grid->model()->index(3, current.column()).data(Qt::BackgroundRole).isValid());

        // Once the device holds the file's value the mark goes.
        w.Server.SetRegister(5, 123);
        // Polling rereads register 5. Once it reads 123, the cell shows plain 12.3 and loses its
        // background.
        QTRY_COMPARE_WITH_TIMEOUT(current.data().toString(), QString("12.3"), 5000);
        QVERIFY(!current.data(Qt::BackgroundRole).isValid());
    }
};

QTEST_MAIN(TMainWindowDeviceValuesTest)
#include "MainWindowDeviceValuesTest.moc"
