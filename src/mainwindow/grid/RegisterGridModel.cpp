/*
 * Serves a Qt table model over one engine transfer window. Each cell's text is computed on demand
 * through GridCellText, and only texts set from outside are cached. Show swaps the window and the
 * column layout inside a model reset. Engine and Window check on every call that the stored engine
 * is still the current one and still has the same window at the stored index. RegistersChanged,
 * SetCompareMarks and SetDecimalSeparator only emit dataChanged, so the view asks again for fresh
 * texts.
 */
#include "mainwindow/grid/RegisterGridModel.h"

#include "i18n/LocApplication.h"
#include "i18n/extra/ValueStateTexts.h"
#include "i18n/qt/LocQString.h"
#include "session/LocaleFormat.h"
#include "session/grid/GridCells.h"

#include <algorithm>
#include <utility>

namespace zq::grid {
namespace {

QString MainText(std::string_view key) {
    return i18n::LocQText("MAIN", key);
}

} // namespace

TRegisterGridModel::TRegisterGridModel(TEngineSource currentEngine, QObject* parent)
    : QAbstractTableModel(parent), FCurrentEngine(std::move(currentEngine)) {}

void TRegisterGridModel::Show(engine::TMBUConnection* engine, int windowIndex) {
    beginResetModel();
    FEngine = engine;
    FIndex = windowIndex;
    FWindow = engine != nullptr ? engine->Windows(windowIndex) : nullptr;
    const bool hasRegisters = FWindow != nullptr && FWindow->Count() > 0;
    // With no window or an empty one, the grid keeps one row rather than zero, so the view still
    // has a cell it can make current.
    FRows = hasRegisters ? static_cast<int>(FWindow->Count()) : 1;
    // The column set depends on HasAssignments of the window. An empty or missing window gets the
    // set without it.
    FColumns = GridColumns(hasRegisters && HasAssignments(*FWindow));
    // Headings are translated here, once per Show, so a language change shows in them only after
    // the next Show.
    for (int col = 0; col < FColumns.ColCount; ++col) {
        const auto keys = HeadingKeys(*RoleOf(FColumns, col));
        FUpperHeadings[static_cast<std::size_t>(col)] = MainText(keys.Row0);
        FLowerHeadings[static_cast<std::size_t>(col)] = MainText(keys.Row1);
    }
    // Texts set from outside belonged to the previous group's rows, so they are dropped together
    // with the reset.
    FCellTexts.clear();
    endResetModel();
}

engine::TMBUConnection* TRegisterGridModel::Engine() const {
    // The stored engine is handed out only while the source still returns that same pointer; a
    // replaced or released engine gives null.
    if (FEngine == nullptr || !FCurrentEngine || FCurrentEngine() != FEngine)
        return nullptr;
    return FEngine;
}

engine::TMBUTransferWindow* TRegisterGridModel::Window() const {
    const engine::TMBUConnection* current = Engine();
    // The current engine is asked for the window at FIndex again, so a window list rebuilt under
    // the same index gives null instead of the old pointer.
    if (current == nullptr || FWindow == nullptr || current->Windows(FIndex) != FWindow)
        return nullptr;
    return FWindow;
}

void TRegisterGridModel::RegistersChanged(std::uint32_t first, std::uint32_t last) {
    const engine::TMBUTransferWindow* window = Window();
    if (window == nullptr || window->Count() == 0 || first > last)
        return;
    // The range is clamped to the window. For example, with First 100, Last 149 and a change of
    // 90..120, lo is 100 and hi is 120, so rows 0..20 are refreshed.
    const std::uint32_t lo = std::max<std::uint32_t>(first, window->First());
    const std::uint32_t hi = std::min<std::uint32_t>(last, window->Last());
    if (lo > hi)
        return;
    const int top = static_cast<int>(lo - window->First());
    const int bottom = static_cast<int>(hi - window->First());
    // Outside texts of the refreshed value cells are erased so the window's new values show.
    // Number and assignment cells keep theirs.
    if (!FCellTexts.empty()) {
        for (int row = top; row <= bottom; ++row) {
            for (const int col : {FColumns.ColPrev, FColumns.ColCur, FColumns.ColNeed})
                FCellTexts.erase(Key(row, col));
        }
    }
    emit dataChanged(index(top, FColumns.ColPrev), index(bottom, FColumns.ColNeed), {Qt::DisplayRole});
}

void TRegisterGridModel::SetCellText(int row, int col, const QString& text) {
    if (row < 0 || row >= FRows || col < 0 || col >= FColumns.ColCount)
        return;
    // Key packs the row above the low 8 bits and the column into them: row 3, column 2 gives
    // 0x302.
    FCellTexts[Key(row, col)] = text;
    const QModelIndex cell = index(row, col);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

QString TRegisterGridModel::CellText(int row, int col) const {
    if (row < 0 || row >= FRows || col < 0 || col >= FColumns.ColCount)
        return {};
    if (const auto set = FCellTexts.find(Key(row, col)); set != FCellTexts.end())
        return set->second;
    // Without an outside text, the cell is formatted from the window, using the current decimal
    // separator.
    return QString::fromStdString(GridCellText(Window(), FColumns, row, col, FDecimalSeparator));
}

void TRegisterGridModel::SetCompareMarks(std::unordered_map<std::uint16_t, std::uint16_t> fileValues) {
    FFileValues = std::move(fileValues);
    if (FRows > 0)
        emit dataChanged(index(0, FColumns.ColCur), index(FRows - 1, FColumns.ColCur));
}

bool TRegisterGridModel::Differs(int row) const {
    if (FFileValues.empty() || row < 0 || row >= FRows)
        return false;
    const engine::TMBUTransferWindow* window = Window();
    if (window == nullptr || window->Count() == 0)
        return false;
    // A row maps to a register by offset: with First 100, row 5 is register 105, cut to 16 bits.
    const auto reg = static_cast<std::uint16_t>(window->First() + static_cast<std::uint32_t>(row));
    const auto mark = FFileValues.find(reg);
    // A register counts as differing only once it has a read time and its current value is not the
    // file's value, so registers never read stay unmarked.
    return mark != FFileValues.end() && window->ReadTime(reg) != 0 && window->CurrentValue(reg) != mark->second;
}

void TRegisterGridModel::SetDecimalSeparator(std::string separator) {
    FDecimalSeparator = std::move(separator);
    if (FRows > 0)
        emit dataChanged(index(0, 0), index(FRows - 1, FColumns.ColCount - 1), {Qt::DisplayRole});
}

int TRegisterGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FRows;
}

int TRegisterGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FColumns.ColCount;
}

QVariant TRegisterGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // Whether the cell is marked is worked out once and then shared by all the roles below.
    const bool marked = index.column() == FColumns.ColCur && Differs(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        QString text = CellText(index.row(), index.column());
        // Only the displayed text gets the file value appended, as in "12 ≠ 15"; EditRole returns
        // the bare cell text.
        if (marked && role == Qt::DisplayRole)
            text += QStringLiteral(" \u2260 ") + FileValueText(index.row());
        return text;
    }
    case Qt::BackgroundRole:
        return marked ? QVariant(kGridDiffersColor) : QVariant();
    case Qt::ForegroundRole:
    case Qt::ToolTipRole: {
        // A marked cell's tooltip names the file value and takes the place of the last-read
        // tooltip. Its foreground still follows the old-value rule below.
        if (marked && role == Qt::ToolTipRole)
            return i18n::LocQText("DEVBACKUP", "COMPAREFILEHINT") + ": " + FileValueText(index.row());
        const engine::TMBUTransferWindow* window = Window();
        // Cells that GridCellOld does not flag return nothing, so the delegate falls back to black
        // text and there is no tooltip.
        if (!GridCellOld(window, FColumns, index.row(), index.column()))
            return {};
        if (role == Qt::ForegroundRole)
            return kGridOldValue;
        const TDateTime read = window->ReadTime(static_cast<std::uint16_t>(window->First() + index.row()));
        // Without a formatter set through SetTimeText, the plain locale format's long time is
        // used.
        const std::string time = FTimeText ? FTimeText(read) : PlainLocaleFormat().LongTime(read);
        return QString::fromStdString(i18n::LocText(i18n::kLocGroupValueState, "LASTREAD") + " " + time);
    }
    default:
        return {};
    }
}

QString TRegisterGridModel::FileValueText(int row) const {
    const engine::TMBUTransferWindow* window = Window();
    if (window == nullptr)
        return {};
    const auto reg = static_cast<std::uint16_t>(window->First() + static_cast<std::uint32_t>(row));
    const auto mark = FFileValues.find(reg);
    if (mark == FFileValues.end())
        return {};
    // The file value is formatted by the window's own ValueText with the current separator, so it
    // reads like the current value next to it.
    return QString::fromStdString(window->ValueText(reg, mark->second, FDecimalSeparator));
}

QVariant TRegisterGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= FColumns.ColCount)
        return {};
    // Both heading rows come from the arrays filled in Show, not from a fresh translation.
    if (role == kUpperHeadingRole)
        return FUpperHeadings[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return FLowerHeadings[static_cast<std::size_t>(section)];
    return {};
}

Qt::ItemFlags TRegisterGridModel::flags(const QModelIndex& index) const {
    // The register-number column is a fixed column: it is neither selected nor entered.
    if (!index.isValid() || index.column() == FColumns.ColReg)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace zq::grid
