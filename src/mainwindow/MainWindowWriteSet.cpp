// The register write set's part of the main window: the state label lbMBURegistersState and the
// buttons to save, write, cancel and open a set under the grid, the value entry for a register of
// the grid, and the .rws file dialogs dgs2 and dgo. TRegisterWriteSet holds the logic.

#include "ButtonRow.h"
#include "MainWindow.h"

#include "i18n/LocApplication.h"
#include "i18n/extra/FileTypeTexts.h"
#include "mainwindow/grid/RegisterGridPane.h"
#include "mainwindow/valueneeded/ValueNeededDialog.h"
#include "widgets/FileDialogs.h"
#include "widgets/QtText.h"
#include "widgets/WriteButton.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zq::mainwindow {

// dgs2 and dgo ("*" is every file here, as "*.*" is on Windows).
TFileDialogRequest TfmMain_ZQ485CL::WriteSetFileRequest() {
    TFileDialogRequest request;
    request.Filter = ToQString(i18n::LocExtraText(i18n::kFileTypeTexts, "RWS")) + " (*.rws);;" +
                     ToQString(i18n::LocText("SETTINGS", "FTALL")) + " (*)";
    request.DefaultSuffix = QStringLiteral("rws");
    return request;
}

QWidget* TfmMain_ZQ485CL::CreateWriteSetArea() {
    auto* area = new QWidget;
    area->setObjectName("pnWriteSet");
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    lbMBURegistersState = new QLabel(area);
    lbMBURegistersState->setObjectName("lbMBURegistersState");
    layout->addWidget(lbMBURegistersState);
    // One row of buttons, or two when the window is too narrow for the captions.
    auto* buttons = new TButtonRow(area);
    layout->addWidget(buttons);
    const auto button = [&](const char* name) {
        auto* b = new QPushButton;
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setVisible(false);
        buttons->AddButton(b);
        return b;
    };
    btRVWriteSaveAs = button("btRVWriteSaveAs");
    btRVWriteAll = button("btRVWriteAll");
    btRVWriteCancelAll = button("btRVWriteCancelAll");
    btRVWriteOpen = button("btRVWriteOpen");
    AddDeviceValuesButtons(*buttons);
    // "Write RWS" stands out: bold red, as the dialog's write button.
    widgets::MarkAsWriteButton(*btRVWriteAll);
    // Hidden controls keep their place, so the grid above does not jump when they appear.
    for (QWidget* w : std::initializer_list<QWidget*>{lbMBURegistersState, btRVWriteSaveAs, btRVWriteAll,
                                                      btRVWriteCancelAll, btRVWriteOpen, btDeviceBackup,
                                                      btDeviceCompare}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    lbMBURegistersState->setVisible(false);

    // Enter and double click on the grid's value-to-write column.
    FGridPane->EditRegisterValue = [this](engine::TMBUTransferWindow& window, std::uint16_t reg) {
        EditRegisterValue(window, reg);
    };

    connect(btRVWriteSaveAs, &QPushButton::clicked, this, &TfmMain_ZQ485CL::btRVWriteSaveAsClick);
    connect(btRVWriteAll, &QPushButton::clicked, this, &TfmMain_ZQ485CL::btRVWriteAllClick);
    connect(btRVWriteCancelAll, &QPushButton::clicked, this, &TfmMain_ZQ485CL::btRVWriteCancelAllClick);
    connect(btRVWriteOpen, &QPushButton::clicked, this, &TfmMain_ZQ485CL::btRVWriteOpenClick);
    return area;
}

void TfmMain_ZQ485CL::UpdateWriteSetState() {
    // The controller asks from the start, before the write set exists.
    if (FWriteSet)
        FWriteSet->UpdateWriteSetState();
}

void TfmMain_ZQ485CL::ShowWriteSetState(const TWriteSetState& state) {
    lbMBURegistersState->setText(QString::fromStdString(state.Text));
    lbMBURegistersState->setVisible(state.PendingVisible);
    btRVWriteSaveAs->setVisible(state.PendingVisible);
    btRVWriteAll->setVisible(state.PendingVisible);
    btRVWriteCancelAll->setVisible(state.PendingVisible);
    btRVWriteOpen->setVisible(state.OpenVisible);
    // Reading the device's values needs a connection, as opening a set does.
    btDeviceBackup->setVisible(state.OpenVisible);
    btDeviceCompare->setVisible(state.OpenVisible);
}

void TfmMain_ZQ485CL::SetWriteCell(const engine::TMBUTransferWindow& window, std::uint16_t reg,
                                   const std::string& text) {
    ShowWriteCell(window, reg, text);
}

void TfmMain_ZQ485CL::EditRegisterValue(engine::TMBUTransferWindow& window, std::uint16_t reg) {
    if (!window.Contains(reg))
        return;
    // Held during an exchange, the window may be gone by the time the dialog opens: the register
    // is looked up again then.
    FGate->Run("edit", [this, reg, table = window.Table()] { EditRegister(table, reg); });
}

void TfmMain_ZQ485CL::EditRegister(TModBusTable table, std::uint16_t reg) {
    engine::TMBUConnection* engine = FController->Engine();
    for (int w = 0; engine != nullptr && w < engine->WindowCount(); ++w) {
        if (engine::TMBUTransferWindow* window = engine->Windows(w);
            window->Table() == table && window->Contains(reg)) {
            FWriteSet->EditRegisterValue(*window, reg, *FValueEntry);
            return;
        }
    }
}

void TfmMain_ZQ485CL::btRVWriteSaveAsClick() {
    FGate->Run("rwssave", [this] { SaveWriteSetAs(); });
}

void TfmMain_ZQ485CL::SaveWriteSetAs() {
    const std::optional<QString> file = FFileDialogs->SaveFile(this, WriteSetFileRequest());
    if (file)
        FWriteSet->SaveWriteSet(file->toStdString());
}

void TfmMain_ZQ485CL::btRVWriteAllClick() {
    FWriteSet->WriteAll();
}

void TfmMain_ZQ485CL::btRVWriteCancelAllClick() {
    FWriteSet->CancelAll();
}

void TfmMain_ZQ485CL::btRVWriteOpenClick() {
    FGate->Run("rwsopen", [this] { OpenWriteSet(); });
}

void TfmMain_ZQ485CL::OpenWriteSet() {
    // Cancelling the dialog still refreshes the state.
    const std::optional<QString> file = FFileDialogs->OpenFile(this, WriteSetFileRequest());
    if (file)
        FWriteSet->OpenWriteSet(file->toStdString());
    else
        FWriteSet->UpdateWriteSetState();
}

} // namespace zq::mainwindow
