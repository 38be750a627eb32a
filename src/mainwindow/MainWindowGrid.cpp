// The register grid's part of the main window: the group tabs tcMBURHGroups over the grid
// sgMBURegisters with its popup menu, all in the register grid pane; the window's grid calls go
// to the pane with the current engine.

#include "MainWindow.h"

#include "VelquaSettings.h"
#include "session/grid/GridColumns.h"
#include "mainwindow/grid/RegisterGridPane.h"
#include "mainwindow/grid/RegisterGridView.h"

#include <QTabBar>

namespace zq::mainwindow {

// The pane gets a function rather than an engine pointer, so each call sees the current engine, or
// nullptr while there is no controller. The tabs, grid and popup menu kept as window members
// belong to the pane. The tabs stay disabled until something enables them.
QWidget* TfmMain_ZQ485CL::CreateGridArea() {
    FGridPane = new grid::TRegisterGridPane([this] { return FController ? FController->Engine() : nullptr; },
                                            FSettings.MWColWidth, *FClipboard);
    FGridPane->setObjectName("pnGrid");
    FGridPane->SetDecimalSeparator(FLocale.DecimalSeparator());
    FGridPane->SetTimeText([this](TDateTime time) { return FLocale.LongTime(time); });
    tcMBURHGroups = FGridPane->tcMBURHGroups;
    tcMBURHGroups->setDrawBase(true);
    tcMBURHGroups->setEnabled(false);
    sgMBURegisters = FGridPane->sgMBURegisters;
    pmMBURegisters = FGridPane->pmMBURegisters;
    return FGridPane;
}

// Finds the window's position in the engine's list. A window that is not found leaves index at
// WindowCount. A null window sends a null engine with index 0.
void TfmMain_ZQ485CL::ShowGroup(engine::TMBUTransferWindow* window) {
    engine::TMBUConnection* engine = FController ? FController->Engine() : nullptr;
    int index = 0;
    if (engine != nullptr && window != nullptr) {
        while (index < engine->WindowCount() && engine->Windows(index) != window)
            ++index;
    }
    FGridPane->ShowGroup(window != nullptr ? engine : nullptr, index);
}

void TfmMain_ZQ485CL::MBUConnectionWindowsChange(engine::TMBUConnection* engine) {
    FGridPane->MBUConnectionWindowsChange(engine);
}

// This and the next three calls do nothing while there is no engine.
void TfmMain_ZQ485CL::UpdateReadCells(std::uint16_t first, std::uint16_t last) {
    if (engine::TMBUConnection* engine = FController ? FController->Engine() : nullptr)
        FGridPane->UpdateReadCells(*engine, first, last);
}

void TfmMain_ZQ485CL::UpdateWrittenCell(std::uint16_t reg) {
    if (engine::TMBUConnection* engine = FController ? FController->Engine() : nullptr)
        FGridPane->UpdateWrittenCell(*engine, reg);
}

// A failed read redraws the range from what the engine now holds, undoing any text shown for the
// attempt.
void TfmMain_ZQ485CL::ReadFailed(std::uint16_t first, std::uint16_t last) {
    if (engine::TMBUConnection* engine = FController ? FController->Engine() : nullptr)
        FGridPane->RefreshCells(*engine, first, last);
}

void TfmMain_ZQ485CL::WriteFailed(std::uint16_t reg) {
    // The cell showed the typed entry; the register's own text (no entry) replaces it.
    if (engine::TMBUConnection* engine = FController ? FController->Engine() : nullptr)
        FGridPane->RefreshCells(*engine, reg, reg);
}

void TfmMain_ZQ485CL::SGColsGetView() {
    FGridPane->SGColsGetView();
}

void TfmMain_ZQ485CL::ShowWriteCell(const engine::TMBUTransferWindow& window, std::uint16_t reg,
                                    const std::string& text) {
    // Writes only when this window is the one shown and the register lies in it. Otherwise the
    // cell belongs to another group or is absent.
    if (FGridPane->ShownWindow() != &window || !window.Contains(reg))
        return;
    // Grid rows start after the heading rows. For a window starting at 100, register 103 lands on
    // row kHeadingRows + 3.
    const int row = grid::kHeadingRows + static_cast<int>(reg - window.First());
    FGridPane->SetCell(FGridPane->Columns().ColNeed, row, QString::fromStdString(text));
}

void TfmMain_ZQ485CL::SGColsSetView() {
    FGridPane->ApplyColumnWidths();
}

} // namespace zq::mainwindow
