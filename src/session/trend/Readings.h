#pragma once
// Where the readings of a connection go besides the grid: the session's history (what a trend
// shows) and, while the user records, the CSV file. Fed by the connection controller.

#include "CsvRecorder.h"
#include "TrendHistory.h"
#include "engine/Connection.h"

#include <memory>
#include <span>
#include <string>

namespace zq::trend {

// A register of the engine as the trend knows it: number, assignment, group title, value kind.
[[nodiscard]] TTrendRegister DescribeRegister(const engine::TMBUTransferWindow& window, std::uint16_t reg);

class TReadings {
public:
    explicit TReadings(bool keepHistory = true) : FKeepHistory(keepHistory) {}

    [[nodiscard]] TTrendHistory& History() { return FHistory; }

    // Starts appending every value read to the file (see TCsvRecorder::Open); false with the
    // reason in error.
    bool StartRecording(const std::string& path, std::string& error);
    void StopRecording() { FRecorder.reset(); }
    [[nodiscard]] const TCsvRecorder* Recorder() const { return FRecorder.get(); }
    // Set when a write to the recording failed (the recording then stops); cleared by the reader.
    std::string RecordingError;

    // Registers first .. first + values.size() - 1 of the engine were read at time.
    void ValuesRead(const engine::TMBUConnection& engine, std::uint16_t first,
                    std::span<const std::uint16_t> values, TDateTime time, std::string_view decimalSeparator);
    // A failed exchange or a lost link.
    void Broken(TDateTime time);

private:
    bool FKeepHistory;
    TTrendHistory FHistory;
    std::unique_ptr<TCsvRecorder> FRecorder;
};

} // namespace zq::trend
