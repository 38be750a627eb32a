// The register write set's part of the main window: the state label lbMBURegistersState and the
// buttons to save, write, cancel and open a set. For now the controls only; the write set's own
// code replaces the bodies below without touching the rest.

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
    layout->addWidget(lbMBURegistersState, 0, 0, 1, 4);
    const auto button = [&](const char* name, int column) {
        auto* b = new QPushButton(area);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setEnabled(false);
        layout->addWidget(b, 1, column);
        return b;
    };
    btRVWriteSaveAs = button("btRVWriteSaveAs", 0);
    btRVWriteAll = button("btRVWriteAll", 1);
    btRVWriteCancelAll = button("btRVWriteCancelAll", 2);
    btRVWriteOpen = button("btRVWriteOpen", 3);
    return area;
}

// ---- Seam of the write set: empty until the write set is built --------------------

void TfmMain_ZQ485CL::UpdateWriteSetState() {}

} // namespace zq::mainwindow
