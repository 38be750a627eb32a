#pragma once
// "Find devices": the unit id scan on the converter the settings dialog names, with its progress,
// the units found with their identification, and the choice of one of them for the unit id.
// The scan runs from the event loop (TScanRunner): the window answers throughout, and Stop, Close
// or Esc end the scan at once.

#include "ScanRunner.h"
#include "UnitScan.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace zq::widgets {
class TLabeledEdit;
}

namespace zq::mainwindow {

class TFindDevicesDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TFindDevicesDialog(QWidget* parent = nullptr);
    ~TFindDevicesDialog() override;

    // Whether the main connection is on: the scan then does not start, since the converter's
    // line carries one exchange at a time. None: never.
    std::function<bool()> MainLinkBusy;

    // Shows the window (modal) for the converter at target; the unit id chosen, or nullopt.
    std::optional<std::uint8_t> Choose(const TScanTarget& target);
    // The same without showing it: fills the window for target (tests drive it from here).
    void Prepare(const TScanTarget& target);

    // The texts in the current language.
    void Retranslate();

    // Handlers, public so tests can drive them as the controls do.
    void btStartClick();
    void btStopClick();
    void btUseClick();
    void reject() override;

    [[nodiscard]] bool Scanning() const { return FRunner.Running(); }
    [[nodiscard]] std::optional<std::uint8_t> ChosenUnit() const { return FChosen; }
    [[nodiscard]] const scan::TUnitScanRun* Run() const { return FRun ? &*FRun : nullptr; }
    TScanRunner& Runner() { return FRunner; }

    QLabel* lbTarget;
    widgets::TLabeledEdit* leFirst;
    widgets::TLabeledEdit* leLast;
    widgets::TLabeledEdit* leRegister;
    widgets::TLabeledEdit* leTimeOut;
    QCheckBox* cbIdentify;
    QPushButton* btStart;
    QPushButton* btStop;
    QProgressBar* pbProgress;
    QLabel* lbStatus;
    QTreeWidget* tvFound;
    QPushButton* btUse;
    QPushButton* btClose;

private:
    void AddFound(const scan::TFoundUnit& unit);
    void ShowProgress();
    void Finished(const std::optional<QString>& unreachable);
    void SetScanning(bool scanning);
    void UpdateUse();
    // Refuses (status line, focus) and gives false when a field holds no valid number.
    bool ReadFields(scan::TUnitScanOptions& options, std::chrono::milliseconds& timeOut);

    TScanRunner FRunner;
    TScanTarget FTarget;
    std::optional<scan::TUnitScanRun> FRun;
    std::optional<std::uint8_t> FChosen;
};

} // namespace zq::mainwindow
