#pragma once
// "Propose groups": the register probe on one unit, run from the event loop, and the answering
// ranges cut at the device's request size limit, each a group the user may take into the device.
// A range that overlaps one of the device's groups is offered unchecked.

#include "RegisterProbe.h"
#include "ScanRunner.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace zq {
struct TVelquaSettings;
}
namespace zq::widgets {
class TLabeledEdit;
}

namespace zq::mainwindow {

class TProposeGroupsDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TProposeGroupsDialog(QWidget* parent = nullptr);
    ~TProposeGroupsDialog() override;

    // As for the unit scan: the probe does not start while the main connection is on.
    std::function<bool()> MainLinkBusy;

    // Shows the window (modal) for unit at target, proposing groups for device; the groups the
    // user checked (stored register numbers Lo..Hi), none when cancelled.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> Propose(const TScanTarget& target, std::uint8_t unit,
                                                                 const TVelquaSettings& device);
    // The same without showing it (tests drive it from here).
    void Prepare(const TScanTarget& target, std::uint8_t unit, const TVelquaSettings& device);
    // The checked groups.
    [[nodiscard]] std::vector<std::pair<std::uint16_t, std::uint16_t>> Checked() const;

    void Retranslate();

    void btStartClick();
    void btStopClick();
    void reject() override;

    [[nodiscard]] bool Probing() const { return FRunner.Running(); }
    TScanRunner& Runner() { return FRunner; }

    QLabel* lbTarget;
    widgets::TLabeledEdit* leUnit;
    widgets::TLabeledEdit* leFrom;
    widgets::TLabeledEdit* leTo;
    widgets::TLabeledEdit* leStep;
    widgets::TLabeledEdit* leTimeOut;
    QPushButton* btStart;
    QPushButton* btStop;
    QProgressBar* pbProgress;
    QLabel* lbStatus;
    QLabel* lbProposed;
    QListWidget* lwGroups;
    QPushButton* btAdd;
    QPushButton* btCancel;

private:
    void ShowProgress();
    void Finished(const std::optional<QString>& unreachable);
    void SetProbing(bool probing);
    void UpdateAdd();

    TScanRunner FRunner;
    TScanTarget FTarget;
    std::optional<scan::TProbeRun> FRun;
    // The device's request size limit, offset and groups when the window opened.
    std::size_t FReadLimit = 125;
    std::uint16_t FOffset = 0;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> FGroups;
};

} // namespace zq::mainwindow
