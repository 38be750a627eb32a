#pragma once
// The register groups of the main window: one tab per transfer window of the engine in
// tcMBURHGroups, and the registers of the shown group in sgMBURegisters with their number,
// assignment, previous and current value and the value waiting to be written. The window hosts
// the pane, hands it the engine's events and reaches its controls by their names.

#include "DateTime.h"
#include "ui/Clipboard.h"
#include "engine/Connection.h"
#include "session/grid/GridColumns.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

class QAction;
class QMenu;
class QTabBar;

namespace zq::grid {

class TRegisterGridModel;
class TRegisterGridView;

class TRegisterGridPane final : public QWidget {
    Q_OBJECT
public:
    // The window's current engine, or null; asked every time the grid touches a window.
    using TEngineSource = std::function<engine::TMBUConnection*()>;
    // Value entry for the selected cell of the value-to-write column: its window and register.
    using TEditRegisterValue = std::function<void(engine::TMBUTransferWindow& window, std::uint16_t reg)>;

    // colWidths are the settings' MWColWidth slots (register, assignment, previous, current, to
    // write): the grid takes its widths from them and stores the user's sizing back.
    TRegisterGridPane(TEngineSource currentEngine, std::array<std::int32_t, kGridRoles>& colWidths,
                      IClipboard& clipboard, QWidget* parent = nullptr, const IClock& clock = SystemClock());
    ~TRegisterGridPane() override;

    QTabBar* const tcMBURHGroups;
    TRegisterGridView* const sgMBURegisters;
    QMenu* const pmMBURegisters;
    QAction* const miMGURCopy;

    // Set by the register write set.
    TEditRegisterValue EditRegisterValue;

    // Refills the grid for window windowIndex of the engine (none: the empty grid).
    void ShowGroup(engine::TMBUConnection* engine, int windowIndex);
    // Rebuilds the tabs from the engine's windows (none: one empty tab), keeps the group that was
    // shown when its tab is still there, and shows it.
    void MBUConnectionWindowsChange(engine::TMBUConnection* sender);
    // The group the user chose is no longer wanted back (the connection was stopped).
    void ForgetChosenGroup() { FChosenCaption.clear(); }
    [[nodiscard]] static int FindGroupIndex(const engine::TMBUConnection* engine, const QString& caption);
    // After a successful read or write: the shown group's cells of those registers follow.
    void UpdateReadCells(engine::TMBUConnection& engine, std::uint16_t firstRegister,
                         std::uint16_t lastRegister);
    void UpdateWrittenCell(engine::TMBUConnection& engine, std::uint16_t reg);

    // Stores the columns' widths in the slots of their roles.
    void SGColsGetView();
    // Gives the columns the widths of their roles' slots (at the window's first show).
    void ApplyColumnWidths();

    // The selected cell's text, exactly as shown, onto the clipboard (only while an engine exists).
    void CopyCell();
    // Registers 126..131 as six hexadecimal bytes when register 1 marks a device that has them.
    void CopyAddressBytes();

    // Marks the current values that differ from a compared file's values (register -> file
    // value); an empty map clears the marks.
    void SetCompareMarks(std::unordered_map<std::uint16_t, std::uint16_t> fileValues);

    // Values with decimal places use this separator (the system locale's by default).
    void SetDecimalSeparator(const std::string& separator);
    // How the time of a register's last good read reads in an old value's tooltip.
    void SetTimeText(std::function<std::string(TDateTime)> timeText);
    // The shown group's cells of these registers show their window's state again, link or not (a
    // failed read turns values old, a failed write leaves no entry).
    void RefreshCells(engine::TMBUConnection& engine, std::uint16_t firstRegister, std::uint16_t lastRegister);

    // The grid as the window's other parts see it. Rows count as in the grid: 0 and 1 are the
    // headings, register i of the shown window is row 2 + i.
    [[nodiscard]] const TGridColumns& Columns() const;
    [[nodiscard]] int RowCount() const;
    [[nodiscard]] int Col() const;
    [[nodiscard]] int Row() const;
    void SelectCell(int col, int row);
    [[nodiscard]] QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);
    // The shown group's window and its index, while its engine is the current one.
    [[nodiscard]] engine::TMBUTransferWindow* ShownWindow() const;
    [[nodiscard]] int ShownGroupIndex() const;

private:
    void tcMBURHGroupsChange(int index);
    void sgMBURegistersEdit();
    void ApplyWidths(const std::array<int, kGridRoles>& widths);
    void KeepOneCellSelected(int row, int col);

    TEngineSource FCurrentEngine;
    std::array<std::int32_t, kGridRoles>& FColWidths;
    IClipboard& FClipboard;
    const IClock& FClock;
    TRegisterGridModel* FModel;
    bool FApplyingWidths = false;
    // The caption of the tab the user chose: a reconnect adds the groups one by one, and the
    // chosen one is shown again when its tab comes back.
    QString FChosenCaption;
};

} // namespace zq::grid
