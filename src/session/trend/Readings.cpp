#include "Readings.h"

#include <array>

namespace zq::trend {

namespace {

const engine::TMBUTransferWindow* WindowOf(const engine::TMBUConnection& engine, TModBusTable table,
                                           std::uint16_t reg) {
    for (int i = 0; i < engine.WindowCount(); ++i) {
        const engine::TMBUTransferWindow* window = engine.Windows(i);
        if (window != nullptr && window->Table() == table && window->Contains(reg)) {
            return window;
        }
    }
    return nullptr;
}

TValKindFlags KindOf(const engine::TMBUTransferWindow& window, std::uint16_t reg) {
    const std::uint16_t flags = window.PropFlags(reg);
    return TValKindFlags{(flags & engine::pfSigned) != 0, (flags & engine::pfDecimal1) != 0,
                         (flags & engine::pfDecimal2) != 0, (flags & engine::pfChar) != 0};
}

} // namespace

TTrendRegister DescribeRegister(const engine::TMBUTransferWindow& window, std::uint16_t reg) {
    return TTrendRegister{
        reg,           window.RegisterName(reg), window.Title(), KindOf(window, reg), window.Format(reg),
        window.Table()};
}

bool TReadings::StartRecording(const std::string& path, std::string& error) {
    std::unique_ptr<TCsvRecorder> recorder = TCsvRecorder::Open(path, error);
    if (!recorder) {
        return false;
    }
    FRecorder = std::move(recorder);
    return true;
}

void TReadings::ValuesRead(const engine::TMBUConnection& engine, TModBusTable table, std::uint16_t first,
                           std::span<const std::uint16_t> values, TDateTime time,
                           std::string_view decimalSeparator) {
    const engine::TMBUTransferWindow* window = WindowOf(engine, table, first);
    if (window == nullptr) {
        return;
    }
    const TTrendTime at = TrendTimeOf(time);
    if (FKeepHistory) {
        // A value of several registers from the window, which holds the registers a read may have
        // left to its neighbour; the registers it covers are no series of their own.
        const auto sample = [&](std::size_t i, const TTrendRegister& reg) -> std::optional<double> {
            const auto start = static_cast<std::uint16_t>(first + i);
            if (window->CoveredBy(start))
                return std::nullopt;
            if (reg.Format.Width() == 1)
                return TrendFormatValue(values.subspan(i, 1), reg);
            if (window->ValueCut(start))
                return std::nullopt;
            std::array<std::uint16_t, kMaxFormatWidth> registers{};
            for (std::size_t w = 0; w < reg.Format.Width(); ++w)
                registers[w] = window->CurrentValue(static_cast<std::uint16_t>(start + w));
            return TrendFormatValue(std::span(registers.data(), reg.Format.Width()), reg);
        };
        FHistory.Read(
            table, first, values, at, [&](std::uint16_t reg) { return DescribeRegister(*window, reg); },
            sample);
    }
    if (!FRecorder) {
        return;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto reg = static_cast<std::uint16_t>(first + i);
        // The row's value in the register's format, as the grid shows it (empty where none is
        // whole); a register past the group's end, read along by an ordered read, as a plain number.
        FRecorder->Row(at, window->Title(), reg, window->RegisterName(reg), values[i],
                       window->Contains(reg) ? window->ColumnText(engine::colValue, reg, decimalSeparator)
                                             : std::to_string(values[i]));
    }
    std::string error;
    if (!FRecorder->Flush(error)) {
        RecordingError = FRecorder->Path() + ": " + error;
        FRecorder.reset();
    }
}

void TReadings::Broken(TDateTime time) {
    if (FKeepHistory) {
        FHistory.Break(TrendTimeOf(time));
    }
}

} // namespace zq::trend
