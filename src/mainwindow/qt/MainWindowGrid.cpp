// The register grid's part of the main window: the group tabs tcMBURHGroups over the grid
// sgMBURegisters with its popup menu. For now an empty grid that shows nothing; the grid's own
// code replaces the bodies below (and CreateGridArea's widgets) without touching the rest.

#include "MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace zq::mainwindow {

QWidget* TfmMain_ZQ485CL::CreateGridArea() {
    auto* area = new QWidget;
    area->setObjectName("pnGrid");
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tcMBURHGroups = new QTabBar(area);
    tcMBURHGroups->setObjectName("tcMBURHGroups");
    tcMBURHGroups->setExpanding(false);
    tcMBURHGroups->setDrawBase(true);
    tcMBURHGroups->addTab(QString());
    tcMBURHGroups->setEnabled(false);
    layout->addWidget(tcMBURHGroups);
    sgMBURegisters = new QTableView(area);
    sgMBURegisters->setObjectName("sgMBURegisters");
    layout->addWidget(sgMBURegisters, 1);

    pmMBURegisters = new QMenu(this);
    pmMBURegisters->setObjectName("pmMBURegisters");
    auto* copy = new QAction(pmMBURegisters);
    copy->setObjectName("miMGURCopy");
    pmMBURegisters->addAction(copy);
    return area;
}

// ---- Seams of the register grid: empty until the grid is built -------------------

void TfmMain_ZQ485CL::ShowGroup(engine::TMBUTransferWindow*) {}

void TfmMain_ZQ485CL::MBUConnectionWindowsChange(engine::TMBUConnection*) {}

void TfmMain_ZQ485CL::UpdateReadCells(std::uint16_t, std::uint16_t) {}

void TfmMain_ZQ485CL::UpdateWrittenCell(std::uint16_t) {}

void TfmMain_ZQ485CL::ShowWriteCell(const engine::TMBUTransferWindow&, std::uint16_t, const std::string&) {}

void TfmMain_ZQ485CL::SGColsGetView() {}

void TfmMain_ZQ485CL::SGColsSetView() {}

} // namespace zq::mainwindow
