// The register write set's part of the main window: the state label lbMBURegistersState and the
// buttons to save, write, cancel and open a set. For now the controls only; the write set's own
// code replaces the bodies below without touching the rest.

#include "ButtonRow.h"
#include "MainWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace zq::mainwindow {

QWidget* TfmMain_ZQ485CL::CreateWriteSetArea() {
    auto* area = new QWidget;
    area->setObjectName("pnWriteSet");
    auto* layout = new QGridLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    lbMBURegistersState = new QLabel(area);
    lbMBURegistersState->setObjectName("lbMBURegistersState");
    layout->addWidget(lbMBURegistersState, 0, 0);
    auto* buttons = new TButtonRow(area);
    layout->addWidget(buttons, 1, 0);
    const auto button = [&](const char* name) {
        auto* b = new QPushButton;
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setEnabled(false);
        buttons->AddButton(b);
        return b;
    };
    btRVWriteSaveAs = button("btRVWriteSaveAs");
    btRVWriteAll = button("btRVWriteAll");
    btRVWriteCancelAll = button("btRVWriteCancelAll");
    btRVWriteOpen = button("btRVWriteOpen");
    return area;
}

// ---- Seam of the write set: empty until the write set is built --------------------

void TfmMain_ZQ485CL::UpdateWriteSetState() {}

} // namespace zq::mainwindow
