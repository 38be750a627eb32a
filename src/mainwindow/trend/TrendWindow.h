#pragma once
// The trend window: a chart of chosen registers with a legend (colour, register, name, latest
// value, value at the cursor), following the newest values, zoomed and panned by the user,
// exported as CSV or PNG. Not modal; it reads the session's history, which the connection
// controller fills, and looks at it a few times a second.

#include "session/trend/TrendHistory.h"

#include <QWidget>

#include <functional>
#include <string_view>
#include <vector>

class QCheckBox;
class QIODevice;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace zq {
class IFileDialogs;
class IPrompt;
} // namespace zq

namespace zq::mainwindow {

class TTrendPlot;

// A text of the trend's group (TREND) in the current language.
[[nodiscard]] QString TrendText(std::string_view key);

class TTrendWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxSeries = 16;

    // history must outlive the window; now gives the wall clock (tests give another).
    TTrendWindow(trend::TTrendHistory& history, IFileDialogs& dialogs, IPrompt& prompt,
                 std::function<trend::TTrendTime()> now, QWidget* parent = nullptr);

    // Adds the register (its history is kept from now on); false when the chart is full.
    bool AddRegister(const trend::TTrendRegister& reg);
    void RemoveRegister(std::uint16_t reg);
    [[nodiscard]] std::vector<std::uint16_t> Registers() const;
    // The device changed: the chart starts empty.
    void Clear();

    // Texts of the current language.
    void RefreshTexts();
    // Takes new readings in: follows them, updates the legend and repaints.
    void Refresh();

    [[nodiscard]] TTrendPlot& Plot() { return *FPlot; }
    // What Export CSV writes: the shown span of the shown registers.
    [[nodiscard]] std::string ShownCsv(std::string_view decimalSeparator) const;

private:
    void RebuildLines();
    void UpdateLegend();
    void ApplyRange();
    void ExportCsv();
    void ExportPng();
    // Asks for a file and writes it with write; a failure is told with the system's reason.
    void ExportTo(std::string_view titleKey, std::string_view filterKey, const QString& suffix,
                  const std::function<bool(QIODevice&)>& write);

    trend::TTrendHistory& FHistory;
    IFileDialogs& FDialogs;
    IPrompt& FPrompt;
    std::function<trend::TTrendTime()> FNow;
    std::vector<std::uint16_t> FRegisters;
    std::size_t FSeenSamples = 0;

    TTrendPlot* FPlot = nullptr;
    QTreeWidget* FLegend = nullptr;
    QPushButton* btFollow = nullptr;
    QCheckBox* cbAutoScale = nullptr;
    QLabel* lbMin = nullptr;
    QLineEdit* edMin = nullptr;
    QLabel* lbMax = nullptr;
    QLineEdit* edMax = nullptr;
    QPushButton* btRemove = nullptr;
    QPushButton* btExportCsv = nullptr;
    QPushButton* btExportPng = nullptr;
    QPushButton* btHelp = nullptr;
    QLabel* lbEmpty = nullptr;
    QTimer* FTimer = nullptr;
};

} // namespace zq::mainwindow
