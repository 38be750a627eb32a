#include "MainWindow.h"

#include "EventLoopWait.h"
#include "LogListView.h"
#include "SettingsFile.h"
#include "desktop/AboutBox.h"
#include "desktop/QtTranslations.h"
#include "desktop/TerminationSignals.h"
#include "device/qt/SettingsDialog.h"
#include "i18n/BuiltInTables.h"
#include "i18n/LocApplication.h"
#include "i18n/LocGroupData.h"
#include "i18n/extra/FilePlaceTexts.h"
#include "i18n/extra/ValueStateTexts.h"
#include "i18n/qt/LocQString.h"
#include "mainwindow/DeviceValuesDialogs.h"
#include "mainwindow/grid/RegisterGridPane.h"
#include "mainwindow/traffic/TrafficWindow.h"
#include "mainwindow/valueneeded/ValueNeededDialog.h"
#include "session/ExchangeLog.h"
#include "session/WindowGeometry.h"
#include "transport/ModBusClient.h"
#include "widgets/FileDialogs.h"
#include "widgets/LabeledEdit.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/QtText.h"
#include "widgets/TabOrder.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>

namespace zq::mainwindow {

namespace {

constexpr int kPanelWidths[kPanelCount] = {150, 100, 120, 100, 200};

} // namespace

TfmMain_ZQ485CL::TfmMain_ZQ485CL(TMainWindowServices services, QWidget* parent)
    : QMainWindow(parent), FSettings(services.Settings), FAppDir(std::move(services.AppDir)), FQtPrompt(this),
      FPrompt(services.Prompt != nullptr ? services.Prompt : &FQtPrompt),
      FOwnFileDialogs(services.FileDialogs != nullptr ? nullptr : std::make_unique<TQtFileDialogs>()),
      FFileDialogs(services.FileDialogs != nullptr ? services.FileDialogs : FOwnFileDialogs.get()),
      FClipboard(services.Clipboard != nullptr ? services.Clipboard : &FQtClipboard), FLocForm(this) {
    setObjectName("fmMain_ZQ485CL");
    FGate = new TExchangeGate(this);
    FExchangeTimers = FGate->Timers(FTimers);
    CreateControls();
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kDesignedWidth, kDesignedHeight);

    fmRHValueNeeded = std::make_unique<TfmRHValueNeeded>(this);
    fmRHValueNeeded->DecimalSeparator = FLocale.DecimalSeparator();
    FValueEntry = services.ValueEntry != nullptr ? services.ValueEntry : fmRHValueNeeded.get();
    FWriteSet = std::make_unique<TRegisterWriteSet>(
        [this] { return FController ? FController->Engine() : nullptr; }, *this, *FPrompt);
    FWriteSet->SetDecimalSeparator(FLocale.DecimalSeparator());

    FController = std::make_unique<TConnectionController>(
        TControllerServices{.View = *this, .Prompt = *FPrompt, .Timers = *FExchangeTimers, .Locale = FLocale},
        FSettings, FAppDir, services.FirstInstance);
    lbStatesHistory->SetLines(&FController->LogLines());
    FController->SetReadings(&FReadings);
    CreateDialogs();
    // The window starts disconnected; its texts come when it is first shown.
    FController->ShowDisconnected();
}

TfmMain_ZQ485CL::~TfmMain_ZQ485CL() {
    // It reads the controller's ring.
    delete FfmTraffic;
    FfmTraffic = nullptr;
    // The engine calls back into this window: it goes first.
    FController.reset();
    // The localizer must not keep pointers to this window's controls.
    if (FShown)
        i18n::RegisterLocGroup(i18n::LocApplication, i18n::kLocGroupWMain, nullptr);
}

// ---- Controls ---------------------------------------------------------------

void TfmMain_ZQ485CL::CreateControls() {
    auto* central = new QWidget(this);
    central->setObjectName("pnClient");
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 2);
    layout->setSpacing(4);

    // Link indicators: TCP at the left, the device at the right.
    auto* indicators = new QHBoxLayout;
    leCSTCP = new widgets::TLabeledEdit(central, widgets::TLabeledEdit::TLabelPosition::Left);
    leCSTCP->setObjectName("leCSTCP");
    leCSTCP->SetLabelText("TCP ");
    QFont bold = leCSTCP->font();
    bold.setBold(true);
    leCSTCP->setFont(bold);
    leCSModbus = new widgets::TLabeledEdit(central, widgets::TLabeledEdit::TLabelPosition::Left);
    leCSModbus->setObjectName("leCSModbus");
    // A long device title is cut rather than widening the window.
    leCSModbus->Label()->setMinimumWidth(1);
    leCSModbus->Label()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    for (widgets::TLabeledEdit* edit : {leCSTCP, leCSModbus}) {
        edit->Edit()->setReadOnly(true);
        edit->Edit()->setFocusPolicy(Qt::ClickFocus);
        edit->Edit()->setMinimumWidth(kStateEditMinWidth);
    }
    indicators->addWidget(leCSTCP, 2);
    indicators->addSpacing(12);
    indicators->addWidget(leCSModbus, 3);
    layout->addLayout(indicators);

    auto* splitter = new QSplitter(Qt::Vertical, central);
    splitter->setObjectName("spGridLog");
    splitter->setChildrenCollapsible(false);
    auto* registers = new QWidget(splitter);
    auto* registersLayout = new QVBoxLayout(registers);
    registersLayout->setContentsMargins(0, 0, 0, 0);
    registersLayout->setSpacing(4);
    QWidget* grid = CreateGridArea();
    grid->setParent(registers);
    registersLayout->addWidget(grid, 1);
    QWidget* writeSet = CreateWriteSetArea();
    writeSet->setParent(registers);
    registersLayout->addWidget(writeSet);
    splitter->addWidget(registers);
    splitter->addWidget(CreateLogArea());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    CreateStatusBar();
    FitPanels();
    SetTabOrder();
}

QWidget* TfmMain_ZQ485CL::CreateLogArea() {
    auto* area = new QWidget;
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    lbStatesHistory = new TLogListView(area);
    lbStatesHistory->setObjectName("lbStatesHistory");
    layout->addWidget(lbStatesHistory, 1);

    auto* buttons = new QVBoxLayout;
    const auto button = [&](const char* name) {
        auto* b = new QPushButton(area);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btConnection = button("btConnection");
    QFont bold = btConnection->font();
    bold.setBold(true);
    btConnection->setFont(bold);
    btSetup = button("btSetup");
    btAbout = button("btAbout");
    btTraffic = button("btTraffic");
    CreateTrendButtons(area, buttons);
    buttons->addStretch(1);
    btLogClear = button("btLogClear");
    btLogSaveAs = button("btLogSaveAs");
    btLogClear->setEnabled(false);
    btLogSaveAs->setEnabled(false);
    layout->addLayout(buttons);

    connect(btConnection, &QPushButton::clicked, this, &TfmMain_ZQ485CL::btConnectionClick);
    connect(btSetup, &QPushButton::clicked, this, &TfmMain_ZQ485CL::btSetupClick);
    connect(btAbout, &QPushButton::clicked, this, &TfmMain_ZQ485CL::btAboutClick);
    connect(btTraffic, &QPushButton::clicked, this, &TfmMain_ZQ485CL::btTrafficClick);
    auto* traffic = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(traffic, &QShortcut::activated, this, &TfmMain_ZQ485CL::btTrafficClick);
    connect(btLogClear, &QPushButton::clicked, this, &TfmMain_ZQ485CL::btLogClearClick);
    connect(btLogSaveAs, &QPushButton::clicked, this, &TfmMain_ZQ485CL::btLogSaveAsClick);
    return area;
}

void TfmMain_ZQ485CL::CreateStatusBar() {
    sbState = new widgets::TPanelStatusBar(this);
    sbState->setObjectName("sbState");
    for (int panel = 0; panel < kPanelCount; ++panel)
        sbState->AddPanel(kPanelWidths[panel]);
    // Panels give way a little when the window is narrow instead of widening it (FitPanels).
    // A minimum width of 0 would mean "none set" and fall back to the text's width.
    sbState->Panel(kPanelEvent)->setMinimumWidth(1);
    // The event line takes the rest of the bar (added again to get a stretch).
    widgets::TStatusPanel* event = sbState->Panel(kPanelEvent);
    event->setMaximumWidth(QWIDGETSIZE_MAX);
    // Its width is what the others leave, whatever its text: a new event line every exchange
    // repaints the panel without laying out the bar again.
    event->setSizePolicy(QSizePolicy::Ignored, event->sizePolicy().verticalPolicy());
    sbState->removeWidget(event);
    sbState->addWidget(event, 1);
    event->show();
    setStatusBar(sbState);
    connect(sbState, &widgets::TPanelStatusBar::MousePressed, this, &TfmMain_ZQ485CL::sbStateMouseDown);
}

void TfmMain_ZQ485CL::SetTabOrder() {
    widgets::SetTabChain({btConnection, btSetup, btAbout, btTraffic, btTrend, btRecordCsv, tcMBURHGroups,
                          sgMBURegisters, btRVWriteSaveAs, btRVWriteAll, btRVWriteCancelAll, btRVWriteOpen,
                          btDeviceBackup, btDeviceCompare, lbStatesHistory, btLogClear, btLogSaveAs});
}

// ---- Showing and closing ------------------------------------------------------

void TfmMain_ZQ485CL::showEvent(QShowEvent* event) {
    if (!FShown)
        FormShow();
    QMainWindow::showEvent(event);
}

void TfmMain_ZQ485CL::FormShow() {
    if (FShown)
        return;
    FShown = true;
    // The tables are dealt out in registration order: the dialogs' groups come before WMAIN.
    RegisterSettingsDialogGroups();
    RegisterValueEntryGroup();
    FLocForm.Register(i18n::LocApplication, i18n::kLocGroupWMain);
    i18n::LoadBuiltInLanguages(i18n::LocApplication);
    ApplyLanguage();
    RestoreGeometry();
    SGColsSetView();
    // A settings file that could not be read is said once, over the shown window.
    if (std::optional<TIniFileError> warning = TakeSettingsWarning()) {
        QMetaObject::invokeMethod(
            this,
            [this, text = FileErrorText(*warning)] {
                // Started with --connect, the connect may be waiting by now.
                FGate->Run("settingswarning", [this, text] {
                    FPrompt->ShowWarning(i18n::LocText("SETMBU", "CPWARNING"), text);
                });
            },
            Qt::QueuedConnection);
    }
    // A folder used as it is (a write-protected stick): said once, without a box to answer.
    FSettingsKept = SettingsKeptIn(FAppDir);
    if (!FSettingsKept)
        FController->ReportNote(i18n::LocExtraText(i18n::kFilePlaceTexts, "READONLY1") + " " + FAppDir + ", " +
                                i18n::LocExtraText(i18n::kFilePlaceTexts, "READONLY2"));
}

void TfmMain_ZQ485CL::RestoreGeometry() {
    if (const std::optional<TWindowRect> rect = StoredWindowRect(FSettings)) {
        move(rect->Left, rect->Top);
        resize(rect->Width, rect->Height);
    }
    if (const std::optional<TWindowState> state = StoredWindowState(FSettings)) {
        switch (*state) {
        case TWindowState::Normal:
            setWindowState(Qt::WindowNoState);
            break;
        case TWindowState::Minimized:
            setWindowState(Qt::WindowMinimized);
            break;
        case TWindowState::Maximized:
            setWindowState(Qt::WindowMaximized);
            break;
        case TWindowState::Other:
            break;
        }
    }
}

void TfmMain_ZQ485CL::closeEvent(QCloseEvent* event) {
    // A termination signal (a logout, kill) closes without a question nobody may be there to answer.
    if (!FCloseConfirmed && !app::TerminationSignalled() && FController->PendingEntries() > 0) {
        // Asked outside the close (and outside an exchange); a yes closes again from the loop.
        event->ignore();
        FGate->Run("close", [this] {
            if (!ConfirmDrop("DROPCLOSE"))
                return;
            FCloseConfirmed = true;
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        });
        return;
    }
    FormClose();
    event->accept();
}

void TfmMain_ZQ485CL::FormClose() {
    FController->FormClose();
    FormGetView();
    SGColsGetView();
    const std::string file = SettingsFilePath(FAppDir);
    try {
        SaveWindowSettings(FSettings, file);
    } catch (const TIniFileError& error) {
        const std::string text = FileErrorText(error);
        std::fprintf(stderr, "zq485cl: %s\n", text.c_str());
        // Closing must not wait for an answer: not when a signal (a logout, kill) closes the
        // program, nor for a folder the user was told at start will not keep changes.
        if (FSettingsKept && !app::TerminationSignalled())
            FPrompt->ShowError(i18n::LocText("SETMBU", "CPERROR"), text);
    }
}

void TfmMain_ZQ485CL::FormGetView() {
    const Qt::WindowStates state = windowState();
    TWindowState kind = TWindowState::Normal;
    if (state & Qt::WindowMinimized)
        kind = TWindowState::Minimized;
    else if (state & Qt::WindowMaximized)
        kind = TWindowState::Maximized;
    else if (state & Qt::WindowFullScreen)
        kind = TWindowState::Other;
    zq::FormGetView(FSettings, kind, TWindowRect{x(), y(), width(), height()});
}

// ---- Language -----------------------------------------------------------------

void TfmMain_ZQ485CL::ApplyLanguage() {
    i18n::LocApplication.SetLanguage(FSettings.Language);
    app::UseQtTranslations(i18n::LocApplication.Code());
    RefreshTexts();
    // The headings' words differ in length between the languages.
    SGColsSetView();
}

void TfmMain_ZQ485CL::RefreshTexts() {
    FController->RefreshTexts();
    i18n::TLocApplication& app = i18n::LocApplication;
    setWindowTitle(ToQString(app.GetText("ABOUT", "APPCAPTION") + " " + app.GetText("MAIN", "WMCAPTION") +
                             " " + app.GetText("ABOUT", "APPVERSION")));
    btSetup->setText(i18n::LocQText("WSETTINGS", "WSCAPTION") + "...");
    btAbout->setText(i18n::LocQText("ABOUT", "WACAPTION") + "...");
    btTraffic->setText(i18n::LocQText("TRAFFIC", "BTTRAFFIC"));
    btTraffic->setToolTip(i18n::LocQText("TRAFFIC", "BTTRAFFIC") + " (Ctrl+T)");
    if (FfmTraffic != nullptr)
        FfmTraffic->RefreshTexts();
    RefreshDeviceValuesTexts();
    FitPanels();
    RefreshSettingsDialogTexts();
    RefreshTrendTexts();
}

void TfmMain_ZQ485CL::FitPanels() {
    // Wide enough for the texts of this language with large numbers, but never narrower than
    // designed; the event line gives way first when the window is narrow.
    const QString counter = QStringLiteral("9 999 999");
    const QString speed =
        i18n::LocQText("MAIN", "STSPEED") + ": 99 999.99 " + i18n::LocQText("MAIN", "STSPDU");
    const QString ping = i18n::LocQText("MAIN", "STPING") + ": 999 " + i18n::LocQText("SETMBU", "TUMS");
    const QString samples[] = {
        speed.size() > ping.size() ? speed : ping, i18n::LocQText("WMAIN", "WMSPREQUESTS") + counter,
        i18n::LocQText("WMAIN", "WMSPPROCESSED") + counter, i18n::LocQText("WMAIN", "WMSPERRORS") + counter};
    for (int panel = kPanelSpeed; panel < kPanelEvent; ++panel) {
        widgets::TStatusPanel* label = sbState->Panel(panel);
        const int text = label->fontMetrics().horizontalAdvance(samples[panel]) + 2 * label->frameWidth() + 6;
        const int width = std::max(kPanelWidths[panel], text);
        label->setMaximumWidth(width);
        label->setMinimumWidth(width / 2);
    }
}

// ---- Clicks -------------------------------------------------------------------

void TfmMain_ZQ485CL::btConnectionClick() {
    if (FController->Tag() == 0 || FController->PendingEntries() == 0) {
        ConnectionClick();
        return;
    }
    FGate->Run("disconnect", [this] {
        if (!ConfirmDrop("DROPDISC"))
            return;
        // The link may have ended for good while the question was open.
        if (FController->Tag() != 0)
            ConnectionClick();
        else
            FController->DropKeptEntries();
    });
}

bool TfmMain_ZQ485CL::ConfirmDrop(std::string_view questionKey) {
    const std::uint32_t pending = FController->PendingEntries();
    if (pending == 0)
        return true;
    using i18n::kLocGroupValueState;
    return FPrompt->AskYesNo(i18n::LocText(kLocGroupValueState, "CPDROP"),
                             i18n::LocText(kLocGroupValueState, "DROPCOUNT") + " " + std::to_string(pending) +
                                 "\n" + i18n::LocText(kLocGroupValueState, questionKey));
}

void TfmMain_ZQ485CL::ConnectionClick() {
    // The button is disabled while its click runs, which moves the focus on; a keyboard user
    // gets it back on the button, ready to disconnect again.
    const bool focused = btConnection->hasFocus();
    {
        // A connect waits for the link in the event loop.
        const TExchangeGate::TScope connecting(*FGate);
        FController->btConnectionClick();
    }
    if (focused && btConnection->isEnabled())
        btConnection->setFocus(Qt::OtherFocusReason);
}

void TfmMain_ZQ485CL::btTrafficClick() {
    if (FfmTraffic == nullptr) {
        FfmTraffic = new TfmTraffic({.Ring = FController->Traffic().Ring(),
                                     .Settings = FSettings,
                                     .DecimalSeparator = FLocale.DecimalSeparator(),
                                     .Prompt = *FPrompt,
                                     .FileDialogs = *FFileDialogs,
                                     .SaveDirectory = LogSaveInitialDir(FSettings, FAppDir)},
                                    this);
    }
    FfmTraffic->Open();
}

void TfmMain_ZQ485CL::btLogClearClick() {
    FController->btLogClearClick();
}

void TfmMain_ZQ485CL::btLogSaveAsClick() {
    FGate->Run("logsave", [this] { SaveLogAs(); });
}

void TfmMain_ZQ485CL::SaveLogAs() {
    TFileDialogRequest request;
    request.Title = i18n::LocQText("MAIN", "CPLGSAVE");
    request.Filter =
        i18n::LocQText("SETTINGS", "FTLOG") + " (*.log);;" + i18n::LocQText("SETTINGS", "FTTXT") + " (*.txt)";
    request.Directory = ToQString(LogSaveInitialDir(FSettings, FAppDir));
    const std::optional<QString> file = FFileDialogs->SaveFile(this, request);
    if (file)
        FController->btLogSaveAsClick(file->toStdString());
}

void TfmMain_ZQ485CL::sbStateMouseDown(int x) {
    FController->sbStateMouseDown(x, sbState->PanelRight(kPanelSpeed));
}

// ---- IMainView ----------------------------------------------------------------

std::string TfmMain_ZQ485CL::PanelText(int panel) const {
    return sbState->PanelText(panel).toStdString();
}

void TfmMain_ZQ485CL::SetPanelText(int panel, const std::string& text) {
    sbState->SetPanelText(panel, ToQString(text));
}

QColor TfmMain_ZQ485CL::StateColour(TStateColour colour) {
    switch (colour) {
    case TStateColour::Green:
        return QColor(0, 128, 0);
    case TStateColour::Olive:
        return QColor(128, 128, 0);
    case TStateColour::Maroon:
        return QColor(128, 0, 0);
    }
    return {};
}

void TfmMain_ZQ485CL::SetStateEdit(widgets::TLabeledEdit* edit, const std::string& text,
                                   TStateColour colour) {
    // Called on every event of the exchange: only a change is worth a repaint.
    QLineEdit* line = edit->Edit();
    const QColor wanted = StateColour(colour);
    if (line->palette().color(QPalette::Text) != wanted) {
        QPalette palette = line->palette();
        palette.setColor(QPalette::Text, wanted);
        line->setPalette(palette);
    }
    const QString shown = ToQString(text);
    if (line->text() == shown)
        return;
    line->setText(shown);
    // The state stays readable: a long device title beside it gives way instead.
    const int frame = line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    line->setMinimumWidth(std::max(kStateEditMinWidth, line->fontMetrics().horizontalAdvance(shown) + 2 * frame + 12));
}

void TfmMain_ZQ485CL::SetTcpState(const std::string& text, TStateColour colour) {
    SetStateEdit(leCSTCP, text, colour);
}

void TfmMain_ZQ485CL::SetModbusState(const std::string& text, TStateColour colour) {
    SetStateEdit(leCSModbus, text, colour);
}

void TfmMain_ZQ485CL::SetModbusLabel(const std::string& text) {
    leCSModbus->SetLabelText(ToQString(text));
    leCSModbus->Label()->setToolTip(ToQString(text));
}

void TfmMain_ZQ485CL::SetConnectionCaption(const std::string& text) {
    btConnection->setText(ToQString(text));
}

void TfmMain_ZQ485CL::SetConnectionEnabled(bool enabled) {
    btConnection->setEnabled(enabled);
}

void TfmMain_ZQ485CL::SetSetupEnabled(bool enabled) {
    btSetup->setEnabled(enabled);
}

void TfmMain_ZQ485CL::SetLogButtonsEnabled(bool enabled) {
    btLogClear->setEnabled(enabled);
    btLogSaveAs->setEnabled(enabled);
}

void TfmMain_ZQ485CL::ResetGroupTabs() {
    // The marks of a comparison belong to the connection that read the values.
    FGridPane->SetCompareMarks({});
    while (tcMBURHGroups->count() > 1)
        tcMBURHGroups->removeTab(tcMBURHGroups->count() - 1);
    if (tcMBURHGroups->count() == 0)
        tcMBURHGroups->addTab(QString());
    tcMBURHGroups->setTabText(0, QString());
    tcMBURHGroups->setEnabled(false);
    FGridPane->ForgetChosenGroup();
}

void TfmMain_ZQ485CL::SetGroupTabsEnabled(bool enabled) {
    tcMBURHGroups->setEnabled(enabled);
}

void TfmMain_ZQ485CL::LogLineAdded(std::string_view) {
    lbStatesHistory->LineAdded();
}

void TfmMain_ZQ485CL::LogCleared() {
    lbStatesHistory->LinesCleared();
}

void TfmMain_ZQ485CL::PumpMessages() {
    QCoreApplication::processEvents();
}

void TfmMain_ZQ485CL::ClientTimeOutWait(TModBusClient& client) {
    // Sleeps in the event loop until the reply (or the connect) is there, the user does something
    // or the client's deadline passes; the client then looks at its socket itself.
    TEventLoopWait::Wait(client);
}

} // namespace zq::mainwindow
