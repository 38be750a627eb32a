#include "SettingsDialog.h"

#include "DeviceEditor.h"
#include "DialogParts.h"
#include "device/DeviceFile.h"
#include "device/DeviceLines.h"
#include "device/IniFile.h"
#include "device/SetMBUError.h"
#include "device/SettingsFile.h"
#include "device/SettingsInput.h"
#include "i18n/LocGroupData.h"
#include "i18n/extra/DialogHintTexts.h"
#include "i18n/extra/FilePlaceTexts.h"
#include "i18n/extra/FindDeviceTexts.h"
#include "i18n/extra/RtuTexts.h"
#include "i18n/qt/LanguageDialog.h"
#include "widgets/Help.h"
#include "widgets/LabeledEdit.h"
#include "widgets/TabOrder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

namespace zq {

using widgets::TLabeledEdit;

namespace {

template <typename T> T* Named(QWidget* Parent, const char* Name) {
    auto* widget = new T(Parent);
    widget->setObjectName(Name);
    return widget;
}

TLabeledEdit* NamedEdit(QWidget* Parent, const char* Name, int MaxLength) {
    auto* edit = Named<TLabeledEdit>(Parent, Name);
    edit->Edit()->setMaxLength(MaxLength);
    return edit;
}

// A file dialog filter from "name (*.ext)" entries.
QString Filter(std::initializer_list<std::pair<std::string_view, std::string_view>> Types) {
    QStringList parts;
    for (const auto& [key, pattern] : Types)
        parts << ToQString(i18n::LocText("SETTINGS", key)) + " (" + ToQString(pattern) + ")";
    return parts.join(";;");
}

// The groups the language button switches, so this dialog and the device editor follow the
// choice at once while the rest of the program waits for OK.
constexpr std::array<std::string_view, 10> kDialogGroups = {
    "SETTINGS",     "WSETTINGS",    "SETMBU",
    "WSETMBU",      "WSETMBUGROUP", "WSETMBUPROPS",
    "WSETPROTOCOL", i18n::kLocGroupDialogHints, i18n::kLocGroupFilePlaces,
    i18n::kFindDeviceTextGroup};

} // namespace

TfmSettings::TfmSettings(TVelquaSettings& App, TVelquaSettings& Dlg, TVelquaSettings& Unit, IPrompt& Prompt,
                         IFileDialogs& FileDialogs, QWidget* Parent)
    : QDialog(Parent), FApp(App), FDlg(Dlg), FUnit(Unit), FPrompt(Prompt), FFileDialogs(FileDialogs),
      FProgramDir(AppDir()), FEditor(new TfmSetMBU(Unit, Prompt, this)),
      FLanguage(new i18n::TfmLanguage(this)), FLoc(this) {
    setObjectName("fmSettings");
    setModal(true);

    gbMBTCP = Named<QGroupBox>(this, "gbMBTCP");
    leMBBIP = NamedEdit(gbMBTCP, "leMBBIP", 23);
    leMBBPort = NamedEdit(gbMBTCP, "leMBBPort", 10);
    lbMBBProtocol = Named<QLabel>(gbMBTCP, "lbMBBProtocol");
    cbMBBProtocol = Named<QComboBox>(gbMBTCP, "cbMBBProtocol");
    // The localizer names the items; they exist from the start so that it finds them.
    cbMBBProtocol->addItems({"Modbus TCP", "Modbus RTU over TCP"});
    // Lists measure their items in every language the dialog is fitted for, not only in the one
    // they were first shown in.
    cbMBBProtocol->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Never narrower than its longest item: a list keeps the least width it first worked out,
    // in whichever language that was.
    cbMBBProtocol->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    lbMBBProtocol->setBuddy(cbMBBProtocol);
    leMBBTries = NamedEdit(gbMBTCP, "leMBBTries", 3);
    auto* tcp = new QVBoxLayout(gbMBTCP);
    tcp->addWidget(leMBBIP);
    tcp->addWidget(leMBBPort);
    // Beside the address and port: the choice belongs to the converter they name.
    tcp->addWidget(lbMBBProtocol);
    tcp->addWidget(cbMBBProtocol);
    tcp->addWidget(leMBBTries);
    tcp->addStretch(1);

    gbMBTimes = Named<QGroupBox>(this, "gbMBTimes");
    leMBTUpdatePer = NamedEdit(gbMBTimes, "leMBTUpdatePer", 10);
    cbMBTUpdatePerUnits = Named<QComboBox>(gbMBTimes, "cbMBTUpdatePerUnits");
    cbMBTUpdatePerUnits->setMinimumContentsLength(4);
    cbMBTUpdatePerUnits->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbMBTUpdatePerUnits->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    leMBTOut = NamedEdit(gbMBTimes, "leMBTOut", 10);
    leMBTOutUnits = Named<QLabel>(gbMBTimes, "leMBTOutUnits");
    leMBTOutUnits->setMinimumWidth(cbMBTUpdatePerUnits->sizeHint().width());
    auto* times = new QGridLayout(gbMBTimes);
    times->addWidget(leMBTUpdatePer, 0, 0);
    times->addWidget(cbMBTUpdatePerUnits, 0, 1, Qt::AlignBottom);
    times->addWidget(leMBTOut, 1, 0);
    times->addWidget(leMBTOutUnits, 1, 1, Qt::AlignBottom | Qt::AlignLeft);
    times->setColumnStretch(0, 1);
    times->setRowStretch(2, 1);

    gbLog = Named<QGroupBox>(this, "gbLog");
    auto* log = new QVBoxLayout(gbLog);
    for (std::size_t i = 0; i < kLogFlagCount; ++i) {
        FLogBoxes[i] = Named<QCheckBox>(gbLog, kLogFlagFields[i].Box);
        log->addWidget(FLogBoxes[i]);
    }
    const auto box = [this](bool TVelquaSettings::*field) { return FLogBoxes.at(LogFlagIndex(field)); };
    cbLogErr = box(&TVelquaSettings::LogErr);
    cbLogReq = box(&TVelquaSettings::LogReq);
    cbLogRep = box(&TVelquaSettings::LogRep);
    cbLogSpeed = box(&TVelquaSettings::LogSpeed);
    cbLogUID = box(&TVelquaSettings::LogUID);
    cbLogUNM = box(&TVelquaSettings::LogUNM);
    cbLogReg = box(&TVelquaSettings::LogReg);
    cbLogVal = box(&TVelquaSettings::LogVal);
    cbLogShort = box(&TVelquaSettings::LogShort);
    cbLogAuto = box(&TVelquaSettings::LogAuto);
    cbLogClearOnCon = box(&TVelquaSettings::LogClearOnCon);
    // Why Autosave is greyed in a second copy; shown only there.
    lbAutosaveNote = Named<QLabel>(gbLog, "lbAutosaveNote");
    lbAutosaveNote->setWordWrap(true);
    lbAutosaveNote->hide();
    log->addWidget(lbAutosaveNote);
    log->addStretch(1);

    gbMBUnit = Named<QGroupBox>(this, "gbMBUnit");
    leMBUID = NamedEdit(gbMBUnit, "leMBUID", 4);
    btMBUFind = Named<QPushButton>(gbMBUnit, "btMBUFind");
    btMBUFind->hide();
    stMBUnit = Named<QLabel>(gbMBUnit, "stMBUnit");
    stMBUnit->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    stMBUnit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stMBUnit->setTextFormat(Qt::PlainText);
    // A long device title wraps instead of widening the dialog or moving the other boxes: the
    // box is as wide as its lines of numbers (ShowUnitSummary), whatever the title.
    stMBUnit->setWordWrap(true);
    stMBUnit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stMBUnit->setMinimumHeight(120);
    btMBUOpen = Named<QPushButton>(gbMBUnit, "btMBUOpen");
    btMBUEdit = Named<QPushButton>(gbMBUnit, "btMBUEdit");
    btMBUSave = Named<QPushButton>(gbMBUnit, "btMBUSave");
    auto* unit = new QVBoxLayout(gbMBUnit);
    // Beside the unit id it finds.
    auto* unitId = new QHBoxLayout;
    unitId->addWidget(leMBUID, 1);
    unitId->addWidget(btMBUFind, 0, Qt::AlignBottom);
    unit->addLayout(unitId);
    unit->addWidget(stMBUnit, 1);
    unit->addWidget(btMBUOpen);
    unit->addWidget(btMBUEdit);
    unit->addWidget(btMBUSave);

    auto* left = new QVBoxLayout;
    left->addWidget(gbMBTCP);
    left->addWidget(gbMBTimes);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(gbLog, 1);
    columns->addWidget(gbMBUnit, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    btLanguage = Named<QPushButton>(this, "btLanguage");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btLanguage);
    layout->addLayout(bottom);
    AddOkCancel(this, bottom, btOK, btCancel);
    for (QPushButton* button : {btMBUFind, btMBUOpen, btMBUEdit, btMBUSave, btLanguage})
        button->setAutoDefault(false);

    connect(btOK, &QPushButton::clicked, this, &TfmSettings::btOKClick);
    connect(btMBUFind, &QPushButton::clicked, this, &TfmSettings::btMBUFindClick);
    connect(btMBUOpen, &QPushButton::clicked, this, &TfmSettings::btMBUOpenClick);
    connect(btMBUEdit, &QPushButton::clicked, this, &TfmSettings::btMBUEditClick);
    connect(btMBUSave, &QPushButton::clicked, this, &TfmSettings::btMBUSaveClick);
    connect(btLanguage, &QPushButton::clicked, this, &TfmSettings::btLanguageClick);
    connect(cbLogReg, &QCheckBox::toggled, this, &TfmSettings::cbLogRegClick);

    std::vector<QWidget*> order = {leMBBIP,        leMBBPort,           cbMBBProtocol, leMBBTries,
                                   leMBTUpdatePer, cbMBTUpdatePerUnits, leMBTOut};
    order.insert(order.end(), FLogBoxes.begin(), FLogBoxes.end());
    order.insert(order.end(), {leMBUID, btMBUFind, btMBUOpen, btMBUEdit, btMBUSave, btLanguage, btOK, btCancel});
    widgets::SetTabChain(order);

    LocalizeUnits();
    // The protocol choice has a topic of its own: what a transparent converter is.
    widgets::InstallHelpKey(this, [this] {
        return cbMBBProtocol->hasFocus() ? widgets::kHelpProtocol : widgets::kHelpSettings;
    });
    resize(714, 458);
}

TfmSettings::~TfmSettings() = default;

int TfmSettings::Execute() {
    btMBUFind->setVisible(static_cast<bool>(FindDevices));
    CopySettings(FDlg, FApp);
    LoadControls();
    leMBBIP->setFocus();
    FitAllLanguages();
    return exec();
}

void TfmSettings::SetDialogLanguage(i18n::TLocCode Language) {
    for (std::string_view name : kDialogGroups) {
        if (i18n::TLocGroup* group = i18n::LocApplication.FindGroup(name))
            group->SetLanguage(Language);
    }
    LocalizeUnits();
}

void TfmSettings::FitAllLanguages() {
    // As large as the larger language needs, each box as wide as its widest texts, so switching
    // languages here never changes the dialog's size nor moves its boxes.
    const i18n::TLocCode current = i18n::LocApplication.Code();
    if (current == 0)
        return; // no language yet: nothing to come back to
    // Measured with the style and fonts the dialog is shown with.
    ensurePolished();
    const auto inEachLanguage = [this](const std::function<void()>& Measure) {
        for (const i18n::TLocCode language : {i18n::kLocRussian, i18n::kLocEnglish}) {
            SetDialogLanguage(language);
            LoadControls();
            // Every control and nested layout measures its texts anew, not the sizes cached for
            // the last ones (a control not shown yet does not tell its layout that its texts changed).
            for (QWidget* control : findChildren<QWidget*>())
                control->updateGeometry();
            for (QLayout* nested : findChildren<QLayout*>())
                nested->invalidate();
            layout()->activate();
            Measure();
        }
    };
    QGroupBox* const boxes[] = {gbMBTCP, gbMBTimes, gbLog, gbMBUnit};
    std::array<int, std::size(boxes)> widest{};
    for (QGroupBox* box : boxes)
        box->setMinimumWidth(0);
    inEachLanguage([&] {
        for (std::size_t i = 0; i < std::size(boxes); ++i)
            widest[i] = std::max(widest[i], boxes[i]->minimumSizeHint().width());
    });
    for (std::size_t i = 0; i < std::size(boxes); ++i)
        boxes[i]->setMinimumWidth(widest[i]);
    // Then as tall as the wrapped notes need at that width.
    int width = 0;
    int height = 0;
    inEachLanguage([&] { width = std::max({width, this->width(), layout()->totalMinimumSize().width()}); });
    inEachLanguage([&] {
        height = std::max(height, layout()->totalMinimumSize().height());
        if (layout()->hasHeightForWidth())
            height = std::max(height, layout()->totalHeightForWidth(width));
    });
    SetDialogLanguage(current);
    LoadControls();
    layout()->invalidate();
    resize(width, std::max(height, this->height()));
}

void TfmSettings::LocalizeUnits() {
    FEditor->LocalizeCombos();
    LocalizeUnitList(cbMBTUpdatePerUnits);
    leMBTOutUnits->setText(cbMBTUpdatePerUnits->itemText(0));
    btMBUFind->setText(ToQString(i18n::LocExtraText(i18n::kFindDeviceTexts, "BTFIND")));
}

void TfmSettings::RegisterTexts() {
    FLanguage->RegisterTexts();
    FEditor->RegisterTexts();
    FLoc.Register(i18n::LocApplication, i18n::kLocGroupWSettings);
    FLoc.Register(i18n::LocApplication, i18n::kRtuSettingsForm);
}

void TfmSettings::LoadControls() {
    const TSettingsInput in = SettingsInputOf(FDlg, FFirstInstance);
    leMBBIP->SetText(ToQString(in.IP));
    leMBBPort->SetText(ToQString(in.Port));
    leMBBTries->SetText(ToQString(in.Tries));
    cbMBBProtocol->setCurrentIndex(static_cast<int>(in.Protocol));
    for (std::size_t i = 0; i < kLogFlagCount; ++i)
        FLogBoxes[i]->setChecked(in.Log[i]);
    cbLogVal->setEnabled(cbLogReg->isChecked());
    cbLogAuto->setEnabled(FFirstInstance);
    const QString autosaveNote =
        FFirstInstance ? QString() : ToQString(i18n::LocExtraText(i18n::kDialogHintTexts, "AUTOSAVEOFF"));
    lbAutosaveNote->setText(autosaveNote);
    lbAutosaveNote->setVisible(!FFirstInstance);
    cbLogAuto->setToolTip(autosaveNote);
    leMBTUpdatePer->SetText(ToQString(in.UpdatePer));
    cbMBTUpdatePerUnits->setCurrentIndex(in.UpdatePerUnit);
    leMBTOut->SetText(ToQString(in.Out));
    leMBUID->SetText(ToQString(in.UnitID));
    ShowUnitSummary();
}

void TfmSettings::ShowUnitSummary() {
    stMBUnit->setText(ToQString(MBUnitSummaryText(FDlg)).remove('\r'));
    // Only the title may wrap: the box is as wide as its longest line of numbers.
    const auto lines = MBUnitSummaryLines(FDlg);
    int widest = 0;
    for (std::size_t i = 1; i < lines.size(); ++i)
        widest = std::max(widest, stMBUnit->fontMetrics().horizontalAdvance("  " + ToQString(lines[i])));
    stMBUnit->setMinimumWidth(widest + 2 * stMBUnit->frameWidth() + 2 * stMBUnit->margin() + 8);
}

TSettingsInput TfmSettings::FormInput() const {
    TSettingsInput in;
    in.IP = S(leMBBIP->Text());
    in.Port = S(leMBBPort->Text());
    in.Tries = S(leMBBTries->Text());
    in.Protocol = cbMBBProtocol->currentIndex() == static_cast<int>(TModbusProtocol::Rtu) ? TModbusProtocol::Rtu
                                                                                         : TModbusProtocol::Tcp;
    for (std::size_t i = 0; i < kLogFlagCount; ++i)
        in.Log[i] = FLogBoxes[i]->isChecked();
    in.UpdatePer = S(leMBTUpdatePer->Text());
    in.UpdatePerUnit = cbMBTUpdatePerUnits->currentIndex();
    in.Out = S(leMBTOut->Text());
    in.UnitID = S(leMBUID->Text());
    return in;
}

bool TfmSettings::ReadForm() {
    const auto refused = ReadSettingsInput(FDlg, FormInput(), FFirstInstance);
    if (!refused)
        return true;
    ShowSetMBUError(FPrompt, i18n::LocText("SETTINGS", *refused));
    // The refused field gets the focus, so it can be corrected at once.
    const std::pair<std::string_view, TLabeledEdit*> fields[] = {
        {"ERTCPIP", leMBBIP},        {"ERTCPPORT", leMBBPort}, {"ERTCPAC", leMBBTries},
        {"ERREQUP", leMBTUpdatePer}, {"ERREQTO", leMBTOut},    {"ERMBUID", leMBUID}};
    for (const auto& [key, edit] : fields) {
        if (key == *refused) {
            edit->setFocus();
            edit->Edit()->selectAll();
        }
    }
    return false;
}

void TfmSettings::btOKClick() {
    if (!ReadForm())
        return;
    if (ConfirmApply && !ConfirmApply(FApp, FDlg))
        return;
    CopySettings(FApp, FDlg);
    if (FFirstInstance) {
        try {
            SaveSettings(FApp, SettingsFilePath(FProgramDir));
        } catch (const TIniFileError& error) {
            // The new settings apply to this run all the same.
            ShowFileError(error);
        }
    }
    accept();
}

QString TfmSettings::DevicesDir() const {
    // The directory names are the configuration's own: the working copy does not carry them.
    const QString dir = ToQString(MBUnitsPath(FProgramDir, FApp));
    return QDir(dir).exists() ? dir : QString();
}

void TfmSettings::ShowFileError(const TIniFileError& Error) {
    FPrompt.ShowError(i18n::LocText("SETMBU", "CPERROR"), FileErrorText(Error));
}

TFileDialogRequest TfmSettings::DeviceFileRequest(bool AllFiles) const {
    TFileDialogRequest request;
    request.Filter = AllFiles ? Filter({{"FTDMU", "*.dmu"}, {"FTINI", "*.ini"}, {"FTALL", "*"}})
                              : Filter({{"FTDMU", "*.dmu"}, {"FTINI", "*.ini"}});
    request.Directory = DevicesDir();
    request.DefaultSuffix = "dmu";
    // Saving into an existing file updates its device description and keeps its other keys.
    if (!AllFiles)
        request.ExistingFileQuestion = "%1 " +
                                       ToQString(i18n::LocExtraText(i18n::kFilePlaceTexts, "UPDATE1")) +
                                       "\n" + ToQString(i18n::LocExtraText(i18n::kFilePlaceTexts, "UPDATE2"));
    return request;
}

void TfmSettings::DeviceFileAction(const std::function<bool()>& Action) {
    try {
        if (!Action())
            return;
    } catch (const TIniFileError& error) {
        ShowFileError(error);
        return;
    }
    // A device file carries the unit id too.
    leMBUID->SetText(QString::number(FDlg.MBUID));
    ShowUnitSummary();
}

void TfmSettings::btMBUOpenClick() {
    if (const std::optional<QString> file = FFileDialogs.OpenFile(this, DeviceFileRequest(true)))
        DeviceFileAction([&] { return OpenMBUnitFile(S(*file), FDlg, FPrompt); });
}

void TfmSettings::btMBUFindClick() {
    if (!FindDevices || !ReadForm())
        return;
    if (const std::optional<std::uint8_t> unit = FindDevices(FDlg)) {
        FDlg.MBUID = *unit;
        leMBUID->SetText(QString::number(*unit));
    }
    leMBUID->setFocus();
}

void TfmSettings::btMBUEditClick() {
    // The editor's probe asks the converter the fields name, when they all read well; otherwise
    // the ones the dialog opened with.
    TVelquaSettings link = FDlg;
    if (!ReadSettingsInput(link, FormInput(), FFirstInstance))
        FEditor->SetLink(link);
    else
        FEditor->SetLink(FDlg);
    CopyMBUnit(FUnit, FDlg);
    if (FEditor->Execute() != QDialog::Accepted)
        return;
    CopyMBUnit(FDlg, FUnit);
    ShowUnitSummary();
}

void TfmSettings::btMBUSaveClick() {
    if (!ReadUnitID(FDlg, S(leMBUID->Text()))) {
        ShowSetMBUError(FPrompt, i18n::LocText("SETTINGS", "ERMBUID"));
        leMBUID->setFocus();
        return;
    }
    if (const std::optional<QString> file = FFileDialogs.SaveFile(this, DeviceFileRequest(false))) {
        DeviceFileAction([&] {
            SaveMBUnitFile(S(*file), FDlg);
            return true;
        });
    }
}

void TfmSettings::btLanguageClick() {
    if (!ReadForm())
        return;
    FLanguage->cbLanguageFillItems(FDlg.Language);
    FLanguage->exec();
    if (const i18n::TLocCode chosen = FLanguage->ChosenCode(); chosen != i18n::kLocNoCode)
        FDlg.Language = chosen;
    SetDialogLanguage(FDlg.Language);
    if (OnDialogLanguage)
        OnDialogLanguage(FDlg.Language);
    LoadControls();
    FitToContents(this);
}

void TfmSettings::cbLogRegClick() {
    cbLogChange(cbLogReg);
}

void TfmSettings::cbLogChange(QObject* Sender) {
    if (Sender == nullptr || Sender->objectName() != "cbLogReg")
        return;
    cbLogVal->setEnabled(cbLogReg->isChecked());
}

} // namespace zq
