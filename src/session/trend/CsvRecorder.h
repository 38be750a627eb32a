#pragma once
// "Record to CSV": every value read, one line each, appended to a file until stopped. The lines
// of one read go to the file with one write as soon as the read is reported, so a crash loses at
// most the lines of the read in progress.

#include "TrendHistory.h"

#include <memory>
#include <string>
#include <string_view>

namespace zq::trend {

inline constexpr std::string_view kCsvRecordHeading = "time,group,register,name,raw,value";

class TCsvRecorder {
public:
    // Opens the file for appending, creating it; a new or empty file gets the heading line first.
    // nullptr and the system's reason in error when it cannot be opened.
    [[nodiscard]] static std::unique_ptr<TCsvRecorder> Open(const std::string& path, std::string& error);
    ~TCsvRecorder();
    TCsvRecorder(const TCsvRecorder&) = delete;
    TCsvRecorder& operator=(const TCsvRecorder&) = delete;

    void Row(TTrendTime time, std::string_view group, std::uint16_t reg, std::string_view name,
             std::uint16_t raw, std::string_view shown);
    // Writes the rows gathered since the last flush. False (with the reason) when the write fails;
    // the rows are then dropped, so a full disk does not grow memory.
    bool Flush(std::string& error);

    [[nodiscard]] const std::string& Path() const { return FPath; }
    [[nodiscard]] std::uint64_t RowsWritten() const { return FRowsWritten; }

private:
    TCsvRecorder(int fd, std::string path) : FFd(fd), FPath(std::move(path)) {}
    int FFd;
    std::string FPath;
    std::string FPending;
    std::uint64_t FPendingRows = 0;
    std::uint64_t FRowsWritten = 0;
};

} // namespace zq::trend
