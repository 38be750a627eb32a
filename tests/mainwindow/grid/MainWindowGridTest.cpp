// The register grid in the main window, connected to a libmodbus device on loopback: what the
// window hands the grid (the engine's groups and reads, the column widths of the settings file,
// the clipboard) and what the user sees and copies.

#include "LibModbusServer.h"
#include "SettingsFile.h"
#include "VelquaSettings.h"
#include "ui/Clipboard.h"
#include "i18n/LocApplication.h"
#include "i18n/LocGroupData.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/grid/RegisterGridPane.h"
#include "mainwindow/grid/RegisterGridView.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

using zq::mainwindow::TfmMain_ZQ485CL;

namespace {

// Keeps every text the window hands to the clipboard, in order. The test can then check the last
// copy through Texts.back(), and through Texts.size() that an attempt copied nothing.
class TFakeClipboard final : public zq::IClipboard {
public:
    void SetText(const std::string& text) override { Texts.push_back(text); }
    std::vector<std::string> Texts;
};

// Sets up a shown main window that polls a libmodbus server on loopback. The members are built in
// declaration order, so Server already has its port when the constructor body reads it. They are
// destroyed in reverse, so Window goes before the Clipboard, Server and Dir it uses.
struct TWindowRig {
    TWindowRig() {
        Settings.Language = zq::i18n::kLocEnglish;
        Settings.MBBIP = "127.0.0.1";
        Settings.MBBPort = Server.Port();
        Settings.MBUID = 1;
        Settings.MBTUpdatePer = 25;
        Settings.MBTOut = 1000;
        // One width per column role, five in all. The four-column grid of a disconnected window or
        // a group without names shows only 61, 81, 82 and 83. The 201 belongs to the assignment
        // column, which appears only in a five-column group.
        Settings.MWColWidth = {61, 201, 81, 82, 83};
        // Two groups, giving the tab captions "0 - 9  Plain" and "20 - 24  Named".
        Settings.MBURHGroups = {
            zq::TMBURHGroup{.Lo = 0, .Hi = 9, .UpdatePer = 50, .En = true, .Name = "Plain"},
            zq::TMBURHGroup{.Lo = 20, .Hi = 24, .UpdatePer = 50, .En = true, .Name = "Named"},
        };
        // Registers 21 and 22 carry names, so the Named group gets the fifth column. Because 21 is
        // read-only, the write column shows dashes for it. Register 22 is expected to show as the
        // character 'Z'.
        Settings.MBURHProps = {
            zq::TMBURHProps{.Addr = 21, .ReadOnly = true, .ValType = 6, .Name = "Температура"},
            zq::TMBURHProps{.Addr = 22, .ValType = 1, .ValMin = 0, .ValMax = 255, .Name = "Letter"},
        };
        // Each register holds ten times its number. Register 9 therefore reads 90, and register 5
        // reads 50.
        for (std::uint16_t reg = 0; reg < 30; ++reg)
            Server.SetRegister(reg, static_cast<std::uint16_t>(reg * 10));
        Server.SetRegister(21, 0xFFF6); // -1.0
        Server.SetRegister(22, 'Z');
        // AppDir is the temporary directory, so the settings file written when the window closes
        // lands there and can be read back at the end of the first test.
        Window = std::make_unique<TfmMain_ZQ485CL>(zq::mainwindow::TMainWindowServices{
            .Settings = Settings, .AppDir = Dir.path().toStdString(), .Clipboard = &Clipboard});
        Window->show();
        // The pane is found by type, and the tab bar and grid by object name. Any of them is null
        // if the window lacks it, which the first test checks before using them.
        Pane = Window->findChild<zq::grid::TRegisterGridPane*>();
        Tabs = Window->findChild<QTabBar*>("tcMBURHGroups");
        Grid = Window->findChild<zq::grid::TRegisterGridView*>("sgMBURegisters");
    }

    void ClickConnection() const {
        QTest::mouseClick(Window->findChild<QPushButton*>("btConnection"), Qt::LeftButton);
    }
    // Reads the grid's actual widths for as many columns as the pane has now, which is four or
    // five.
    std::vector<int> Widths() const {
        std::vector<int> widths;
        for (int col = 0; col < Pane->Columns().ColCount; ++col)
            widths.push_back(Grid->columnWidth(col));
        return widths;
    }
    // Selects the cell and sends Ctrl+C to the grid as a user would. Whether anything reaches
    // Clipboard is up to the pane.
    void CopyCell(int col, int row) const {
        Pane->SelectCell(col, row);
        QTest::keyClick(Grid, Qt::Key_C, Qt::ControlModifier);
    }

    QTemporaryDir Dir;
    zq::test::TLibModbusServer Server{100};
    zq::TVelquaSettings Settings;
    TFakeClipboard Clipboard;
    std::unique_ptr<TfmMain_ZQ485CL> Window;
    zq::grid::TRegisterGridPane* Pane = nullptr;
    QTabBar* Tabs = nullptr;
    zq::grid::TRegisterGridView* Grid = nullptr;
};

} // namespace

class MainWindowGridTest : public QObject {
    Q_OBJECT
private slots:
    // Registers the application's texts, so headings and captions resolve to the English strings
    // the checks expect.
    void initTestCase() { zq::i18n::RegisterTextGroups(zq::i18n::LocApplication); }

    void gridFollowsTheConnectionAndCopiesOnlyWhileConnected() {
        TWindowRig rig;
        QVERIFY(rig.Pane != nullptr && rig.Tabs != nullptr && rig.Grid != nullptr);
        // Disconnected: one empty tab, four columns in the widths of their roles, nothing copied.
        QCOMPARE(rig.Tabs->count(), 1);
        // The tab bar stays disabled while there is no connection.
        QVERIFY(!rig.Tabs->isEnabled());
        // The second role, 201, is skipped because the disconnected grid has no assignment column.
        QCOMPARE(rig.Widths(), (std::vector<int>{61, 81, 82, 83}));
        // Rows 0 and 1 are headings, so data rows start at 2.
        QCOMPARE(rig.Pane->Cell(1, 1), QString("Previous"));
        // Copying while disconnected must not reach the clipboard.
        rig.CopyCell(1, 2);
        QVERIFY(rig.Clipboard.Texts.empty());

        rig.ClickConnection();
        QVERIFY(rig.Tabs->isEnabled());
        QCOMPARE(rig.Tabs->count(), 2);
        QCOMPARE(rig.Tabs->tabText(0), QString("0 - 9  Plain"));
        QCOMPARE(rig.Tabs->tabText(1), QString("20 - 24  Named"));
        const int cur = rig.Pane->Columns().ColCur;
        // Row 2 + 9 is register 9 of group 0..9, holding 90. The retry waits up to 10 s for the
        // first polls.
        QTRY_COMPARE_WITH_TIMEOUT(rig.Pane->Cell(cur, 2 + 9), QString("90"), 10000);
        rig.CopyCell(cur, 2 + 9);
        QCOMPARE(rig.Clipboard.Texts.back(), std::string("90"));

        // The other group: five columns, values in their kinds, dashes for the read-only one.
        rig.Tabs->setCurrentIndex(1);
        QCOMPARE(rig.Pane->Columns().ColCount, 5);
        QCOMPARE(rig.Widths(), (std::vector<int>{61, 201, 81, 82, 83}));
        const auto columns = rig.Pane->Columns();
        // Register 22 is the third register of group 20..24, so it sits in row 2 + 2.
        QTRY_COMPARE_WITH_TIMEOUT(rig.Pane->Cell(columns.ColCur, 2 + 2), QString("'Z'"), 10000);
        const QString minusOne = rig.Pane->Cell(columns.ColCur, 2 + 1);
        // Either decimal separator is accepted, since the separator depends on the locale the
        // value is formatted in.
        QVERIFY2(minusOne == "-1.0" || minusOne == "-1,0", qPrintable(minusOne));
        QCOMPARE(rig.Pane->Cell(columns.ColNeed, 2 + 1), QString("--------"));
        // The name column gives the non-ASCII register name to the clipboard unchanged.
        rig.CopyCell(columns.ColName, 2 + 1);
        QCOMPARE(rig.Clipboard.Texts.back(), std::string("Температура"));
        rig.CopyCell(columns.ColCur, 2 + 2);
        QCOMPARE(rig.Clipboard.Texts.back(), std::string("'Z'"));

        // The user sizes the assignment column; closing stores it with the window section.
        rig.Grid->horizontalHeader()->resizeSection(columns.ColName, 150);
        // The second click disconnects.
        rig.ClickConnection();
        QCOMPARE(rig.Tabs->count(), 1);
        QCOMPARE(rig.Tabs->tabText(0), QString());
        QCOMPARE(rig.Pane->Cell(0, 2), QString());
        // Neither Ctrl+C nor the popup menu's copy action may add a text after the disconnect.
        const auto copies = rig.Clipboard.Texts.size();
        rig.CopyCell(1, 2);
        rig.Pane->miMGURCopy->trigger();
        QCOMPARE(rig.Clipboard.Texts.size(), copies);
        // Closing the window stores the settings. Only the resized assignment slot changes, from
        // 201 to 150.
        rig.Window->close();
        zq::TVelquaSettings stored;
        zq::ReadSettingsFile(stored, zq::SettingsFilePath(rig.Dir.path().toStdString()));
        QCOMPARE(stored.MWColWidth, (std::array<std::int32_t, 5>{61, 150, 81, 82, 83}));
    }

    void readsOfTheShownGroupReachTheGridAtOnce() {
        TWindowRig rig;
        rig.ClickConnection();
        const int cur = rig.Pane->Columns().ColCur;
        // Waiting for a first read keeps that startup read apart from the change checked below.
        QTRY_COMPARE_WITH_TIMEOUT(rig.Pane->Cell(cur, 2 + 5), QString("50"), 10000);
        // Every read of the shown group asks the grid to repaint the rows read.
        QSignalSpy changed(rig.Grid->model(), &QAbstractItemModel::dataChanged);
        // True when any recorded dataChanged range covers the given model row in the current-value
        // column. Model rows leave out the two heading rows, so model row 5 is register 5.
        const auto repainted = [&](int row) {
            for (const auto& signal : changed) {
                const auto topLeft = signal.at(0).value<QModelIndex>();
                const auto bottomRight = signal.at(1).value<QModelIndex>();
                if (topLeft.row() <= row && row <= bottomRight.row() && topLeft.column() <= cur &&
                    cur <= bottomRight.column())
                    return true;
            }
            return false;
        };
        // Previous is taken at the read that brought the new value: a later read makes it 4321 too.
        QString previousAtChange;
        const QObject listening; // goes before previousAtChange, and the connection with it
        // The isEmpty check keeps the Previous cell from the first signal on which the current
        // cell shows 4321.
        QObject::connect(rig.Grid->model(), &QAbstractItemModel::dataChanged, &listening, [&] {
            if (previousAtChange.isEmpty() && rig.Pane->Cell(cur, 2 + 5) == "4321")
                previousAtChange = rig.Pane->Cell(rig.Pane->Columns().ColPrev, 2 + 5);
        });
        // The server changes register 5, and the window's next poll brings 4321.
        rig.Server.SetRegister(5, 4321);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Pane->Cell(cur, 2 + 5), QString("4321"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(repainted(5), 10000);
        // At the read that brought 4321, Previous must still hold the old value 50.
        QCOMPARE(previousAtChange, QString("50"));
        // Disconnects before the rig and its server are destroyed.
        rig.ClickConnection();
    }
};

QTEST_MAIN(MainWindowGridTest)
#include "MainWindowGridTest.moc"
