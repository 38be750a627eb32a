#pragma once
// The register grid's rows over one transfer window of the engine. Nothing is copied out of the
// window: a cell's text is asked for when the cell is painted, and a read only tells the view
// which rows changed. The window is looked up through the current engine on every access, so a
// released engine is never touched.

#include "engine/Connection.h"
#include "session/grid/GridColumns.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace zq::grid {

// headerData role of the upper heading row; Qt::DisplayRole gives the lower one.
inline constexpr int kUpperHeadingRole = Qt::UserRole + 1;

// Background of a current value that differs from the value of a compared file.
inline const QColor kGridDiffersColor{255, 214, 153};
// The text colour of a value whose register's last read failed (Qt::ForegroundRole).
inline const QColor kGridOldValue{128, 128, 128};

class TRegisterGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using TEngineSource = std::function<engine::TMBUConnection*()>;

    explicit TRegisterGridModel(TEngineSource currentEngine, QObject* parent = nullptr);

    // Shows window windowIndex of the engine, or one empty row when there is none, with the
    // headings in the current language.
    void Show(engine::TMBUConnection* engine, int windowIndex);

    // The shown window and its engine while that engine is still the current one, else null.
    [[nodiscard]] engine::TMBUConnection* Engine() const;
    [[nodiscard]] engine::TMBUTransferWindow* Window() const;
    [[nodiscard]] int WindowIndex() const { return FIndex; }
    [[nodiscard]] const TGridColumns& Columns() const { return FColumns; }

    // The value cells of registers first..last that lie in the shown window have changed.
    void RegistersChanged(std::uint32_t first, std::uint32_t last);

    // A text put into a data cell from outside stays until that register is read or written or
    // another group is shown.
    void SetCellText(int row, int col, const QString& text);
    [[nodiscard]] QString CellText(int row, int col) const;

    // Registers whose device value is held against a file's (a comparison with a write set):
    // while a register's current value differs from its file value, its current-value cell shows
    // both and stands out. Kept over group changes; an empty map clears them.
    void SetCompareMarks(std::unordered_map<std::uint16_t, std::uint16_t> fileValues);
    [[nodiscard]] bool Differs(int row) const;

    void SetDecimalSeparator(std::string separator);
    // The time of the last good read in an old value's tooltip (the locale's long time).
    void SetTimeText(std::function<std::string(TDateTime)> timeText) { FTimeText = std::move(timeText); }
    [[nodiscard]] const std::string& DecimalSeparator() const { return FDecimalSeparator; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    [[nodiscard]] QString FileValueText(int row) const;
    [[nodiscard]] static std::uint64_t Key(int row, int col) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 8) |
               static_cast<std::uint8_t>(col);
    }

    TEngineSource FCurrentEngine;
    engine::TMBUConnection* FEngine = nullptr;
    engine::TMBUTransferWindow* FWindow = nullptr;
    int FIndex = -1;
    int FRows = 1;
    TGridColumns FColumns;
    std::array<QString, kGridRoles> FUpperHeadings;
    std::array<QString, kGridRoles> FLowerHeadings;
    std::unordered_map<std::uint64_t, QString> FCellTexts;
    std::unordered_map<std::uint16_t, std::uint16_t> FFileValues;
    std::string FDecimalSeparator = ".";
    std::function<std::string(TDateTime)> FTimeText;
};

} // namespace zq::grid
