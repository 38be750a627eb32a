/*
 * Passes each batch of register values to the session history and, while recording, to the CSV
 * recorder. The batch is tied to the first engine window that holds its first register. That
 * window supplies the group title, names and value kinds (from its property flags) for every
 * register in the batch. A failed write to the file stops the recording and leaves the reason in
 * RecordingError.
 */
#include "Readings.h"

namespace zq::trend {

namespace {

const engine::TMBUTransferWindow* WindowOf(const engine::TMBUConnection& engine, std::uint16_t reg) {
    // The first window that holds the register wins; null slots are skipped.
    for (int i = 0; i < engine.WindowCount(); ++i) {
        const engine::TMBUTransferWindow* window = engine.Windows(i);
        if (window != nullptr && window->Contains(reg)) {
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
    return TTrendRegister{reg, window.RegisterName(reg), window.Title(), KindOf(window, reg)};
}

bool TReadings::StartRecording(const std::string& path, std::string& error) {
    std::unique_ptr<TCsvRecorder> recorder = TCsvRecorder::Open(path, error);
    if (!recorder) {
        return false;
    }
    FRecorder = std::move(recorder);
    return true;
}

void TReadings::ValuesRead(const engine::TMBUConnection& engine, std::uint16_t first,
                           std::span<const std::uint16_t> values, TDateTime time,
                           std::string_view decimalSeparator) {
    const engine::TMBUTransferWindow* window = WindowOf(engine, first);
    // A batch whose first register no window holds reaches neither the history nor the file.
    if (window == nullptr) {
        return;
    }
    const TTrendTime at = TrendTimeOf(time);
    if (FKeepHistory) {
        // The describing lambda captures window by reference, so it is good only for the duration
        // of this call.
        FHistory.Read(first, values, at, [&](std::uint16_t reg) { return DescribeRegister(*window, reg); });
    }
    if (!FRecorder) {
        return;
    }
    // One row per value, numbered first, first + 1, ..., all described by the window found for
    // first.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto reg = static_cast<std::uint16_t>(first + i);
        const TValKindFlags kind = KindOf(*window, reg);
        FRecorder->Row(at, window->Title(), reg, window->RegisterName(reg), values[i],
                       RegValueToText(values[i], kind.Signed, kind.Decimal1, kind.Decimal2, kind.IsChar,
                                      decimalSeparator));
    }
    std::string error;
    // One Flush per batch, so a read's lines go to the file in a single write.
    if (!FRecorder->Flush(error)) {
        RecordingError = FRecorder->Path() + ": " + error;
        // The reset closes the file; its destructor's flush finds the buffer already cleared by
        // the failed Flush.
        FRecorder.reset();
    }
}

void TReadings::Broken(TDateTime time) {
    if (FKeepHistory) {
        FHistory.Break(TrendTimeOf(time));
    }
}

} // namespace zq::trend
