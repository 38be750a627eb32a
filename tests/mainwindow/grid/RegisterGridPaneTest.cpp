// The register grid pane against a real engine connected to a loopback fake device; reads are
// stored into the engine's windows by hand, so every value and time is the test's own.

#include "mainwindow/grid/RegisterGridPane.h"
#include "FakeModbusServer.h"
#include "engine/Connection.h"
#include "engine/ManualTimer.h"
#include "i18n/BuiltInTables.h"
#include "mainwindow/grid/GridPainting.h"
#include "mainwindow/grid/RegisterGridModel.h"
#include "mainwindow/grid/RegisterGridView.h"
#include "session/grid/HeadingRun.h"
#include "ui/Clipboard.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <string>
#include <vector>

using namespace zq;
using namespace zq::grid;
using engine::TMBUConnection;

namespace {

// Keeps every copied text, in order, so the test can check both the last copy and that an attempt
// added nothing.
class TFakeClipboard final : public IClipboard {
public:
    void SetText(const std::string& text) override { Texts.push_back(text); }
    std::vector<std::string> Texts;
};

// Returns a time that only the test moves. Read stamps values with it, and the Ctrl+M freshness
// check compares against it, so both depend on the test's own steps alone.
class TFakeClock final : public IClock {
public:
    TDateTime Now() const override { return Time; }
    TDateTime Time = 46000.5;
};

// A pane hosted as the main window hosts it, with the engine the window would own.
struct TRig {
    // A fixed size gives real cell rectangles for clicks, visualRect and grabbed pixels.
    TRig() { pane.resize(700, 400); }

    // Connects an engine (register offset as given) and adds its groups (first, count, title).
    void Connect(const std::vector<std::tuple<std::uint16_t, std::uint32_t, std::string>>& groups,
                 std::uint16_t offset = 0) {
        // The engine runs on the manual timer source, so it does not poll by itself. Values arrive
        // only through Read, and the grid changes only when the test calls the pane's update
        // methods.
        engine = TMBUConnection::Create({timers, clock}, 1, offset, 125);
        // The pane's getter returns current. The pane therefore ignores events from any engine
        // other than this one, which another test checks with a second rig.
        current = engine.get();
        QVERIFY(engine->Connect("127.0.0.1", server.Port(), 1000));
        // Set before AddWindow, so each added window reaches the pane and rebuilds its tabs.
        // Windows thus arrive one by one, as on a real connect.
        engine->OnWindowsChange = [this](TMBUConnection& sender) {
            pane.MBUConnectionWindowsChange(&sender);
        };
        for (const auto& [lo, count, title] : groups)
            engine->AddWindow(lo, count, title, 1.0);
    }

    // Clears current before notifying the pane with nullptr, so the getter also reports no engine
    // while the pane falls back to its disconnected grid.
    void Stop() {
        engine.Release();
        current = nullptr;
        pane.MBUConnectionWindowsChange(nullptr);
    }

    engine::TMBUTransferWindow& Window(int index) { return *engine->Windows(index); }
    // Stores a value as if it had been read at clock.Now(), with no traffic to the server. The
    // grid learns of it only when the test calls UpdateReadCells or RefreshCells.
    void Read(int window, std::uint16_t reg, std::uint16_t value) {
        Window(window).StoreValue(reg, value, clock.Now());
    }
    // With isChar the allowed maximum becomes 255; otherwise it is 0xFFFF.
    void Title(std::uint16_t address, const std::string& title, bool readOnly = false, bool isChar = false) {
        engine->SetRegisterProperties(address, title, readOnly, false, false, false, isChar, 0,
                                      isChar ? 255 : 0xFFFF);
    }
    std::vector<QString> Tabs() const {
        std::vector<QString> captions;
        for (int i = 0; i < pane.tcMBURHGroups->count(); ++i)
            captions.push_back(pane.tcMBURHGroups->tabText(i));
        return captions;
    }
    // Grid rows count the two heading rows, but the model holds only data rows. Grid row 3 is
    // therefore model row 1.
    QPoint CellCentre(int col, int row) const {
        return pane.sgMBURegisters->visualRect(model()->index(row - 2, col)).center();
    }
    const TRegisterGridModel* model() const {
        return static_cast<const TRegisterGridModel*>(pane.sgMBURegisters->model());
    }

    engine::TManualTimerSource timers;
    TFakeClock clock;
    zq::test::TFakeModbusServer server;
    engine::TMBUConnectionHandle engine;
    TMBUConnection* current = nullptr;
    // Five width slots by role. The pane writes the user's resizes into this array and reads it
    // back in ApplyColumnWidths, as the width test shows. It is declared before pane, so it exists
    // when the pane is built.
    std::array<std::int32_t, kGridRoles> widths = {60, 250, 80, 80, 80};
    TFakeClipboard clipboard;
    // The pane never holds the engine itself; it asks this getter for it, so Connect and Stop take
    // effect without re-creating the pane.
    TRegisterGridPane pane{[this] { return current; }, widths, clipboard, nullptr, clock};
    // Checks every change the model announces against what it then answers.
    QAbstractItemModelTester tester{pane.sgMBURegisters->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest};
};

// Lists the widths of the columns the pane has now, so the result has four or five entries.
std::vector<int> ColumnWidthsOf(const TRegisterGridPane& pane) {
    std::vector<int> widths;
    for (int col = 0; col < pane.Columns().ColCount; ++col)
        widths.push_back(pane.sgMBURegisters->columnWidth(col));
    return widths;
}

// Renders the widget and reads one pixel in widget coordinates, so no screen capture is needed.
QColor PixelOf(QWidget* widget, QPoint at) {
    return widget->grab().toImage().pixelColor(at);
}

} // namespace

class RegisterGridPaneTest : public QObject {
    Q_OBJECT
private slots:
    // Uses the built-in English texts, which the heading and caption checks compare against.
    void initTestCase() { i18n::UseBuiltInTexts(i18n::LocApplication, i18n::kLocEnglish); }

    // The disconnected grid has two heading rows and one empty data row, so RowCount is 3. Its
    // widths take slots 0, 2, 3 and 4. The selection starts on the first cell past the register
    // column.
    void disconnectedGridHasOneEmptyTabFourColumnsAndOneEmptyRow() {
        TRig rig;
        QCOMPARE(rig.Tabs(), (std::vector<QString>{QString()}));
        QCOMPARE(rig.pane.Columns().ColCount, 4);
        QCOMPARE(rig.pane.RowCount(), 3);
        QCOMPARE(rig.pane.Cell(0, 0), QString("Register"));
        QCOMPARE(rig.pane.Cell(0, 1), QString("Address"));
        QCOMPARE(rig.pane.Cell(1, 0), QString("Value"));
        QCOMPARE(rig.pane.Cell(1, 1), QString("Previous"));
        QCOMPARE(rig.pane.Cell(3, 1), QString("To write"));
        for (int col = 0; col < 4; ++col)
            QCOMPARE(rig.pane.Cell(col, 2), QString());
        QCOMPARE(ColumnWidthsOf(rig.pane), (std::vector<int>{60, 80, 80, 80}));
        QCOMPARE(rig.pane.Col(), 1);
        QCOMPARE(rig.pane.Row(), 2);
    }

    void tabsCaptionTheGroupsAndLeadBackToThem() {
        TRig rig;
        // A one-register group is captioned by its number alone. A range is captioned "first -
        // last", followed by two spaces and the title when there is one.
        rig.Connect({{7, 1, ""}, {100, 20, "Pumps"}, {300, 3, "Valves - east"}});
        QCOMPARE(rig.Tabs(), (std::vector<QString>{"7", "100 - 119  Pumps", "300 - 302  Valves - east"}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(
                TRegisterGridPane::FindGroupIndex(rig.engine.get(), rig.Tabs()[static_cast<std::size_t>(i)]),
                i);
        // A caption whose last register differs, 118 instead of 119, matches no group and gives
        // -1, as a null engine does.
        QCOMPARE(TRegisterGridPane::FindGroupIndex(rig.engine.get(), "100 - 118  Pumps"), -1);
        QCOMPARE(TRegisterGridPane::FindGroupIndex(nullptr, "7"), -1);
        // Register numbers include the offset.
        TRig offset;
        // With offset 40001, group 0..9 shows 40001 to 40010, and grid row 11 holds the tenth
        // register.
        offset.Connect({{0, 10, ""}}, 40001);
        QCOMPARE(offset.Tabs(), (std::vector<QString>{"40001 - 40010"}));
        QCOMPARE(offset.pane.Cell(0, 2), QString("40001"));
        QCOMPARE(offset.pane.Cell(0, 11), QString("40010"));
    }

    // Rebuilding the tabs for the same engine keeps the chosen tab. A new engine brings back the
    // chosen index as soon as that group exists.
    void rebuildingTheTabsKeepsTheShownGroupAndStopEmptiesThem() {
        TRig rig;
        rig.Connect({{1, 5, ""}, {10, 5, ""}, {20, 5, "Last"}});
        rig.pane.tcMBURHGroups->setCurrentIndex(2);
        QCOMPARE(rig.pane.ShownGroupIndex(), 2);
        QCOMPARE(rig.pane.Cell(0, 2), QString("20"));
        rig.pane.MBUConnectionWindowsChange(rig.engine.get()); // as after a change of language
        QCOMPARE(rig.pane.tcMBURHGroups->currentIndex(), 2);
        QCOMPARE(rig.pane.ShownGroupIndex(), 2);
        // A reconnect brings a new engine whose windows arrive one by one: the selected tab
        // always names the group the grid shows.
        rig.Connect({{1, 5, ""}, {10, 5, ""}, {20, 5, "Last"}, {40, 2, ""}});
        QCOMPARE(rig.Tabs().size(), std::size_t{4});
        // The group the user chose comes back.
        QCOMPARE(rig.pane.tcMBURHGroups->currentIndex(), 2);
        // The selected tab and the shown group must agree after every window added during the
        // reconnect.
        QCOMPARE(rig.pane.tcMBURHGroups->currentIndex(), rig.pane.ShownGroupIndex());
        QCOMPARE(rig.pane.Cell(0, 2), QString::number(rig.Window(rig.pane.ShownGroupIndex()).First()));
        rig.Stop();
        // After Stop there is one empty tab and one empty data row, and no group is shown.
        QCOMPARE(rig.Tabs(), (std::vector<QString>{QString()}));
        QCOMPARE(rig.pane.RowCount(), 3);
        QCOMPARE(rig.pane.Cell(0, 2), QString());
        QCOMPARE(rig.pane.ShownGroupIndex(), -1);
    }

    void groupWithAssignmentsHasFiveColumnsAndWidthsFollowRoles() {
        TRig rig;
        rig.Connect({{1, 10, ""}});
        // The title is set before group 100..119 is added, so that group has an assignment and
        // gets five columns. Group 1..10 keeps four.
        rig.Title(105, "Pump speed");
        rig.engine->AddWindow(100, 20, "Pumps", 1.0);
        // The first group has no assignment: four columns.
        QCOMPARE(rig.pane.Columns().ColCount, 4);
        QCOMPARE(rig.pane.Cell(1, 1), QString("Previous"));
        // The user widens "Previous".
        rig.pane.sgMBURegisters->horizontalHeader()->resizeSection(1, 140);
        QCOMPARE(rig.widths, (std::array<std::int32_t, 5>{60, 250, 140, 80, 80}));
        rig.pane.tcMBURHGroups->setCurrentIndex(1);
        QCOMPARE(rig.pane.Columns().ColCount, 5);
        QCOMPARE(rig.pane.Columns().ColName, 1);
        QCOMPARE(rig.pane.Cell(1, 0), QString("Register"));
        QCOMPARE(rig.pane.Cell(1, 1), QString("Assignment"));
        // Row 7 is register 100 + 5, which is 105, the titled one.
        QCOMPARE(rig.pane.Cell(1, 7), QString("Pump speed"));
        QCOMPARE(ColumnWidthsOf(rig.pane), (std::vector<int>{60, 250, 140, 80, 80}));
        // Sizing "To write" here and going back: the four columns take it by role.
        rig.pane.sgMBURegisters->horizontalHeader()->resizeSection(4, 44);
        rig.pane.tcMBURHGroups->setCurrentIndex(0);
        QCOMPARE(ColumnWidthsOf(rig.pane), (std::vector<int>{60, 140, 80, 44}));
        QCOMPARE(rig.widths, (std::array<std::int32_t, 5>{60, 250, 140, 80, 44}));
        // Widths restored at the first show come from the slots.
        rig.widths = {70, 200, 90, 91, 92};
        rig.pane.ApplyColumnWidths();
        QCOMPARE(ColumnWidthsOf(rig.pane), (std::vector<int>{70, 90, 91, 92}));
    }

    void valueToWriteShowsDashesOrOneBlank() {
        TRig rig;
        // The group is added only after the title is set, so the locked register is known when the
        // grid is built. Rows 2, 3 and 4 are registers 10, 11 and 12.
        rig.Connect({});
        rig.Title(11, "Locked", true);
        rig.engine->AddWindow(10, 3, "", 1.0);
        const int need = rig.pane.Columns().ColNeed;
        // A writable register with nothing to write shows one blank. The read-only one shows
        // dashes. A value marked for writing shows that value.
        QCOMPARE(rig.pane.Cell(need, 2), QString(" "));
        QCOMPARE(rig.pane.Cell(need, 3), QString("--------"));
        rig.Window(0).SetWriteValue(12, 77);
        rig.Window(0).SetState(12, engine::stMarkedForWriting);
        QCOMPARE(rig.pane.Cell(need, 4), QString("77"));
    }

    void readsUpdateOnlyTheShownGroupsRows() {
        TRig rig;
        // The shown group 100..299 fills model rows 0 to 199.
        rig.Connect({{1, 10, ""}, {100, 200, ""}});
        rig.pane.tcMBURHGroups->setCurrentIndex(1);
        QSignalSpy changed(rig.pane.sgMBURegisters->model(), &QAbstractItemModel::dataChanged);
        // A read of the other group leaves the grid alone.
        rig.Read(0, 5, 55);
        // The range 1..10 misses the shown group, so no dataChanged signal is sent.
        rig.pane.UpdateReadCells(*rig.engine, 1, 10);
        QCOMPARE(changed.count(), 0);
        // A read reaching into the shown group touches only its rows, and only the value columns.
        for (std::uint16_t reg = 100; reg <= 124; ++reg)
            rig.Read(1, reg, static_cast<std::uint16_t>(reg + 1000));
        // Of 90..124 only 100..124 lies in the shown group. One signal covers model rows 0 to 24
        // and only the columns from Previous to To write.
        rig.pane.UpdateReadCells(*rig.engine, 90, 124);
        QCOMPARE(changed.count(), 1);
        const auto topLeft = changed.front().at(0).value<QModelIndex>();
        const auto bottomRight = changed.front().at(1).value<QModelIndex>();
        QCOMPARE(topLeft.row(), 0);
        QCOMPARE(bottomRight.row(), 24);
        QCOMPARE(topLeft.column(), rig.pane.Columns().ColPrev);
        QCOMPARE(bottomRight.column(), rig.pane.Columns().ColNeed);
        QCOMPARE(rig.pane.Cell(rig.pane.Columns().ColCur, 2 + 24), QString("1124"));
        // Read once: there is no previous value yet (not the window's zero).
        QCOMPARE(rig.pane.Cell(rig.pane.Columns().ColPrev, 2 + 24), QString());
        // A write updates the one row.
        rig.pane.UpdateWrittenCell(*rig.engine, 150);
        // A write of register 150 announces model row 150 − 100, which is 50.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.back().at(0).value<QModelIndex>().row(), 50);
        QCOMPARE(changed.back().at(1).value<QModelIndex>().row(), 50);
        // Events of an engine that is no longer the window's change nothing.
        TRig other;
        other.Connect({{100, 200, ""}});
        // The pane's getter does not return this engine, so its reads are ignored.
        rig.pane.UpdateReadCells(*other.engine, 100, 124);
        QCOMPARE(changed.count(), 2);
    }

    void cellsSetFromOutsideStayUntilTheRegisterIsRead() {
        TRig rig;
        rig.Connect({{1, 10, ""}});
        const int need = rig.pane.Columns().ColNeed;
        // Row 3 is register 2 of group 1..10.
        rig.pane.SetCell(need, 3, "'A'");
        QCOMPARE(rig.pane.Cell(need, 3), QString("'A'"));
        // A read of register 1 leaves the text set on register 2.
        rig.pane.UpdateReadCells(*rig.engine, 1, 1);
        QCOMPARE(rig.pane.Cell(need, 3), QString("'A'"));
        // Reading register 2 replaces the text with its own blank to write.
        rig.pane.UpdateReadCells(*rig.engine, 2, 2);
        QCOMPARE(rig.pane.Cell(need, 3), QString(" "));
    }

    void ctrlCCopiesTheShownTextOnlyWhileConnected() {
        TRig rig;
        rig.Connect({});
        rig.Title(2, "Буква", false, true);
        rig.Title(3, "Locked", true);
        // Added after the titles, so register 2 shows as a character and register 3 as locked.
        // Rows 2, 3 and 4 are registers 1, 2 and 3.
        rig.engine->AddWindow(1, 3, "", 1.0);
        rig.Read(0, 2, 0xC0); // Cyrillic А in the code page of the device
        auto* grid = rig.pane.sgMBURegisters;
        const TGridColumns columns = rig.pane.Columns();
        struct Case {
            int Col;
            int Row;
            std::string Text;
        };
        // Ctrl+C copies what the cell shows: the quoted character, the name, the dashes, or the
        // single blank.
        const Case cases[] = {
            {columns.ColCur, 3, "'А'"},
            {columns.ColName, 3, "Буква"},
            {columns.ColNeed, 4, "--------"},
            {columns.ColNeed, 3, " "},
        };
        for (const auto& c : cases) {
            rig.pane.SelectCell(c.Col, c.Row);
            QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(rig.clipboard.Texts.back(), c.Text);
        }
        // The popup menu copies the cell the right button was pressed on.
        QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier,
                          rig.CellCentre(columns.ColCur, 3));
        // Closes the popup that the right click opened. The click itself moved the selection to
        // the cell under it.
        rig.pane.pmMBURegisters->close();
        QCOMPARE(rig.pane.Col(), columns.ColCur);
        rig.pane.miMGURCopy->trigger();
        QCOMPARE(rig.clipboard.Texts.back(), std::string("'А'"));
        // Once stopped, neither Ctrl+C nor the menu action may add a copy.
        const auto copies = rig.clipboard.Texts.size();
        rig.Stop();
        rig.pane.SelectCell(1, 2);
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        rig.pane.miMGURCopy->trigger();
        QCOMPARE(rig.clipboard.Texts.size(), copies);
    }

    // Values never read show nothing and copy nothing; values of a failed read stay, grey, with
    // the time of the last good read in their tooltip.
    void valuesShowOnceReadAndGreyWhenOld() {
        TRig rig;
        rig.Connect({{1, 3, ""}});
        auto* grid = rig.pane.sgMBURegisters;
        const TGridColumns columns = rig.pane.Columns();
        const auto* model = rig.model();
        // Model row 0 is register 1.
        const QModelIndex cur = model->index(0, columns.ColCur);
        QCOMPARE(rig.pane.Cell(columns.ColCur, 2), QString());
        rig.pane.SelectCell(columns.ColCur, 2);
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(rig.clipboard.Texts.empty());

        rig.Read(0, 1, 12);
        rig.pane.UpdateReadCells(*rig.engine, 1, 1);
        QCOMPARE(rig.pane.Cell(columns.ColCur, 2), QString("12"));
        QVERIFY(!model->data(cur, Qt::ForegroundRole).isValid());
        QVERIFY(!model->data(cur, Qt::ToolTipRole).isValid());

        // A fixed formatter makes the tooltip text independent of the clock and the locale.
        rig.pane.SetTimeText([](TDateTime) { return std::string("12:34:56"); });
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        rig.Window(0).MarkReadFailed(1);
        // One refresh over the group announces the failed register. The read value stays, in
        // kGridOldValue, with a tooltip. The To write cell gets no tooltip.
        rig.pane.RefreshCells(*rig.engine, 1, 3);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.pane.Cell(columns.ColCur, 2), QString("12"));
        QCOMPARE(model->data(cur, Qt::ForegroundRole).value<QColor>(), kGridOldValue);
        QCOMPARE(model->data(cur, Qt::ToolTipRole).toString(), QString("Last good read: 12:34:56"));
        QVERIFY(!model->data(model->index(0, columns.ColNeed), Qt::ToolTipRole).isValid());
        // The grey is painted (the cell is not the selected one).
        rig.pane.SelectCell(columns.ColNeed, 3);
        rig.pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.pane));
        QImage image = grid->viewport()->grab().toImage();
        const QRect rect = grid->visualRect(cur);
        bool grey = false;
        // Looks for any pixel in the grey inside the cell, since the text covers only part of it.
        for (int x = rect.left(); x < rect.right() && !grey; ++x)
            for (int y = rect.top(); y < rect.bottom() && !grey; ++y)
                grey = image.pixelColor(x, y) == kGridOldValue;
        QVERIFY(grey);
        rig.pane.hide();

        // A new good read drops the grey.
        rig.Read(0, 1, 13);
        rig.pane.UpdateReadCells(*rig.engine, 1, 1);
        QVERIFY(!model->data(cur, Qt::ForegroundRole).isValid());
    }

    void ctrlMCopiesAddressBytesOfAFreshKnownDevice() {
        TRig rig;
        rig.Connect({{1, 10, ""}, {120, 20, ""}});
        // Registers 126 to 131 of group 120..139 hold one byte each. Ctrl+M joins them in
        // two-digit upper-case hex with dashes: 26 gives 1A, 178 gives B2, 255 gives FF.
        const std::uint16_t bytes[] = {0, 26, 178, 1, 2, 255};
        const auto readAll = [&](std::uint16_t kind) {
            rig.Read(0, 1, kind);
            for (std::uint16_t i = 0; i < 6; ++i)
                rig.Read(1, static_cast<std::uint16_t>(126 + i), bytes[i]);
        };
        auto* grid = rig.pane.sgMBURegisters;
        readAll(9);
        // A read 60 s old still gets copied.
        rig.clock.Time += zq::MsToDateTime(60 * 1000);
        QTest::keyClick(grid, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(rig.clipboard.Texts, (std::vector<std::string>{"00-1A-B2-01-02-FF"}));
        // With 16 in register 1 nothing is copied. The same happens with 9 once the reads are 5
        // min and 1 ms old, so one copy remains.
        readAll(16);
        QTest::keyClick(grid, Qt::Key_M, Qt::ControlModifier);
        readAll(9);
        rig.clock.Time += zq::MsToDateTime(5 * 60 * 1000 + 1);
        QTest::keyClick(grid, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(rig.clipboard.Texts.size(), std::size_t{1});
    }

    void enterAndDoubleClickEditTheValueToWrite() {
        TRig rig;
        rig.Connect({{10, 5, ""}});
        std::vector<std::uint16_t> edited;
        rig.pane.EditRegisterValue = [&](engine::TMBUTransferWindow& window, std::uint16_t reg) {
            QCOMPARE(&window, &rig.Window(0));
            edited.push_back(reg);
        };
        auto* grid = rig.pane.sgMBURegisters;
        const TGridColumns columns = rig.pane.Columns();
        // Group 10..14 puts register 12 in row 4 and register 14 in row 6. Return and double-click
        // edit only in the To write column; the same keys and clicks on the value columns call
        // nothing.
        rig.pane.SelectCell(columns.ColNeed, 4);
        QTest::keyClick(grid, Qt::Key_Return);
        rig.pane.SelectCell(columns.ColCur, 4);
        QTest::keyClick(grid, Qt::Key_Enter);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                           rig.CellCentre(columns.ColNeed, 6));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                           rig.CellCentre(columns.ColPrev, 6));
        QCOMPARE(edited, (std::vector<std::uint16_t>{12, 14}));
        // Without an engine, Return edits nothing.
        rig.Stop();
        rig.pane.SelectCell(3, 2);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(edited.size(), std::size_t{2});
    }

    void exactlyOneDataCellIsSelected() {
        TRig rig;
        rig.Connect({{10, 5, ""}});
        rig.pane.show();
        auto* grid = rig.pane.sgMBURegisters;
        const TGridColumns columns = rig.pane.Columns();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          rig.CellCentre(columns.ColCur, 3));
        QCOMPARE(rig.pane.Col(), columns.ColCur);
        // The register number, Ctrl on the selected cell, the empty area below the rows and the
        // right button over nothing all keep the one cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          rig.CellCentre(columns.ColReg, 4));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          rig.CellCentre(columns.ColCur, 3));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(20, grid->viewport()->height() - 2));
        QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier,
                          QPoint(20, grid->viewport()->height() - 2));
        // Closes the popup menu in case the right click opened it.
        rig.pane.pmMBURegisters->close();
        QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(rig.pane.Col(), columns.ColCur);
        QCOMPARE(rig.pane.Row(), 3);
        // The keyboard never lands on the register numbers.
        QTest::keyClick(grid, Qt::Key_Left);
        QTest::keyClick(grid, Qt::Key_Left);
        QTest::keyClick(grid, Qt::Key_Home);
        QCOMPARE(rig.pane.Col(), 1);
        // Typing does not jump around.
        QTest::keyClicks(grid, "14");
        // The typed keys do not move the selection to another row.
        QCOMPARE(rig.pane.Row(), 3);
    }

    void selectedCellIsNavyWithFocusAndPaleWithout() {
        TRig rig;
        rig.Connect({{10, 5, ""}});
        rig.pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.pane));
        auto* grid = rig.pane.sgMBURegisters;
        const TGridColumns columns = rig.pane.Columns();
        rig.pane.SelectCell(columns.ColCur, 3);
        const QRect cell = grid->visualRect(grid->currentIndex());
        // A point near the bottom-right corner avoids the text, so the pixel shows the background.
        const QPoint inside(cell.right() - 3, cell.bottom() - 3);
        const QRect other = grid->visualRect(rig.model()->index(2, columns.ColCur));
        // The window must be active before the grid can take focus.
        QApplication::setActiveWindow(&rig.pane);
        QVERIFY(QTest::qWaitForWindowActive(&rig.pane));
        grid->setFocus();
        QVERIFY(grid->hasFocus());
        QCOMPARE(PixelOf(grid->viewport(), inside), kGridSelectedFocused);
        grid->clearFocus();
        QCOMPARE(PixelOf(grid->viewport(), inside), kGridSelectedUnfocused);
        // An unselected cell of the same column stays white.
        QCOMPARE(PixelOf(grid->viewport(), other.center()), QColor(Qt::white));
        // Register numbers sit on the fixed colour.
        const QRect number = grid->visualRect(rig.model()->index(0, columns.ColReg));
        // A point near the right edge of the number cell avoids the digits.
        QCOMPARE(PixelOf(grid->viewport(), QPoint(number.right() - 3, number.center().y())), kGridFixedColor);
    }

    void headingSlicesAddUpToTheTextCentredOverTheRun() {
        // Three cells of one run painted one by one look like one cell of the run's width, also
        // when the text is wider than the run and shortened.
        const std::vector<std::string> texts = {"Value", "Value", "Value"};
        // With widths w, w + 7 and w, the slices do not split evenly. At 13 the run is 46 pixels
        // wide, too narrow for the longer text, which is then shortened.
        for (const int cellWidth : {80, 60, 13}) {
            const std::vector<int> widths = {cellWidth, cellWidth + 7, cellWidth};
            const int runWidth = 3 * cellWidth + 7;
            const auto paint = [&](const auto& cells) {
                QImage image(runWidth, kGridRowHeight, QImage::Format_RGB32);
                // The red fill makes any pixel that one painting covers and the other does not
                // show up as a difference.
                image.fill(Qt::red);
                QPainter painter(&image);
                painter.setFont(QApplication::font());
                painter.setPen(Qt::black);
                cells(painter);
                return image;
            };
            const QString text = cellWidth == 13 ? "Value of the register" : "Value";
            const QImage slices = paint([&](QPainter& painter) {
                int left = 0;
                for (int col = 0; col < 3; ++col) {
                    const QRect cell(left, 0, widths[static_cast<std::size_t>(col)], kGridRowHeight);
                    // The run comes from texts, three "Value"s, while the drawn text can be
                    // longer. Each slice paints its own part of the text centred over the whole
                    // run.
                    DrawFixedCell(painter, cell, text, HeadingRunOf(texts, widths, col));
                    left += widths[static_cast<std::size_t>(col)];
                }
            });
            const QImage whole = paint([&](QPainter& painter) {
                THeadingRun run;
                run.Width = runWidth;
                DrawFixedCell(painter, QRect(0, 0, runWidth, kGridRowHeight), text, run);
            });
            QCOMPARE(slices, whole);
        }
    }

    void cellTooNarrowForOneCharacterAndDotsShowsNothing() {
        TRig rig;
        rig.Connect({{10, 5, ""}});
        // Register 11 is model row 1.
        rig.Read(0, 11, 12345);
        rig.pane.show();
        auto* grid = rig.pane.sgMBURegisters;
        const TGridColumns columns = rig.pane.Columns();
        // The selection is kept off the value cell so that its background stays white.
        rig.pane.SelectCell(columns.ColNeed, 2);
        const auto inkIn = [&](const QRect& rect) {
            const QImage image = grid->viewport()->grab().toImage();
            int ink = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    ink += image.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
            return ink;
        };
        const QModelIndex value = rig.model()->index(1, columns.ColCur);
        QVERIFY(inkIn(grid->visualRect(value)) > 0);
        // The text gets the cell's width less 4 (the grid line is not part of the cell).
        const int line = grid->columnWidth(columns.ColCur) - grid->visualRect(value).width();
        const int dotsAndOne = grid->fontMetrics().horizontalAdvance("1...");
        // One pixel short of room for "1..." leaves the cell blank. With exactly that room, ink
        // appears.
        grid->horizontalHeader()->resizeSection(columns.ColCur, dotsAndOne + 4 + line - 1);
        QCOMPARE(inkIn(grid->visualRect(value)), 0);
        grid->horizontalHeader()->resizeSection(columns.ColCur, dotsAndOne + 4 + line);
        QVERIFY(inkIn(grid->visualRect(value)) > 0);
        // The whole text shows in a tooltip while it is shortened, not once it fits.
        const auto tooltipAt = [&](const QModelIndex& cell) {
            const QPoint at = grid->visualRect(cell).center();
            QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
            QApplication::sendEvent(grid->viewport(), &help);
        };
        tooltipAt(value);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString("12345"));
        // At 100 the text fits, and no tooltip is shown. The check retries until the earlier
        // tooltip is gone.
        grid->horizontalHeader()->resizeSection(columns.ColCur, 100);
        tooltipAt(value);
        QTRY_VERIFY(!QToolTip::isVisible());
    }
};

QTEST_MAIN(RegisterGridPaneTest)
#include "RegisterGridPaneTest.moc"
