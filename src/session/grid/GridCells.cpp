#include "session/grid/GridCells.h"

#include "i18n/LocApplication.h"
#include "i18n/extra/DataFormatTexts.h"

namespace zq::grid {

namespace {

// A value column of a register inside another register's value points to that register; a
// value a group's end cuts is not available.
std::string ValueText(const engine::TMBUTransferWindow& window, int column, std::uint16_t reg,
                      std::string_view decimalSeparator) {
    if (const auto first = window.CoveredBy(reg))
        return column == engine::colWriteValue && !window.CanWrite(reg) ? "--------" : CoveredRowText(*first);
    if (window.ValueCut(reg) && (column != engine::colWriteValue || window.CanWrite(reg)))
        return i18n::DataFormatText("NOTAVAIL");
    return window.ColumnText(column, reg, decimalSeparator);
}

} // namespace

std::string WidestFormatSample(const engine::TMBUTransferWindow& window) {
    const auto& record = window.Record();
    std::string widest;
    if (record.Properties == nullptr || IsBitTable(record.Table))
        return widest;
    for (const auto& [address, format] : record.Properties->Formats()) {
        if (!window.Contains(std::uint32_t{address} + record.Offset))
            continue;
        std::string_view sample;
        switch (format.first) {
        case TValueFormat::Kind:
        case TValueFormat::Hex:
            break;
        case TValueFormat::Bin:
            sample = "0000 0000 0000 0000";
            break;
        case TValueFormat::U32:
        case TValueFormat::I32:
            sample = "-2147483648";
            break;
        case TValueFormat::F32:
            sample = "-1.17549435e-38";
            break;
        case TValueFormat::U64:
        case TValueFormat::I64:
            sample = "-9223372036854775808";
            break;
        case TValueFormat::F64:
            sample = "-2.2250738585072014e-308";
            break;
        }
        if (sample.size() > widest.size())
            widest = sample;
    }
    return widest;
}

bool HasAssignments(const engine::TMBUTransferWindow& window) {
    const auto& record = window.Record();
    if (record.Properties == nullptr || record.Properties->Count() == 0 || IsBitTable(record.Table))
        return false;
    for (std::uint32_t i = window.Count(); i-- > 0;) {
        const auto address = static_cast<std::uint16_t>(window.First() + i - window.Offset());
        if (const auto* entry = record.Properties->Find(address); entry != nullptr && !entry->Title.empty())
            return true;
    }
    return false;
}

std::string GridCellText(const engine::TMBUTransferWindow* window, const TGridColumns& columns, int row,
                         int col, std::string_view decimalSeparator) {
    if (window == nullptr || row < 0 || static_cast<std::uint32_t>(row) >= window->Count())
        return {};
    const auto reg = static_cast<std::uint16_t>(window->First() + static_cast<std::uint32_t>(row));
    const auto role = RoleOf(columns, col);
    if (!role)
        return {};
    switch (*role) {
    case TGridRole::Reg:
        return std::to_string(reg);
    case TGridRole::Name:
        return window->ColumnText(engine::colRegisterName, reg, decimalSeparator);
    case TGridRole::Prev:
        if (!window->HasPrevValue(reg))
            return {};
        return ValueText(*window, engine::colPrevValue, reg, decimalSeparator);
    case TGridRole::Cur:
        if (!window->HasValue(reg))
            return {};
        return ValueText(*window, engine::colValue, reg, decimalSeparator);
    case TGridRole::Need:
        return ValueText(*window, engine::colWriteValue, reg, decimalSeparator);
    }
    return {};
}

bool GridCellOld(const engine::TMBUTransferWindow* window, const TGridColumns& columns, int row, int col) {
    if (window == nullptr || row < 0 || static_cast<std::uint32_t>(row) >= window->Count())
        return false;
    const auto role = RoleOf(columns, col);
    if (role != TGridRole::Prev && role != TGridRole::Cur)
        return false;
    const auto reg = static_cast<std::uint16_t>(window->First() + static_cast<std::uint32_t>(row));
    return window->ValueOld(reg) && window->HasValue(reg);
}

} // namespace zq::grid
