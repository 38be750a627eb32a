/*
 * Appends CSV rows to a file opened with O_APPEND. Row only formats a line into a memory buffer;
 * Flush hands the whole buffer to write and adds the buffered rows to the count only when all of
 * it was written. Open writes the heading when the file is empty, and the destructor flushes
 * whatever is left before closing.
 */
#include "CsvRecorder.h"

#include "TrendCsv.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zq::trend {

namespace {

bool WriteAll(int fd, std::string_view bytes, std::string& error) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked or be interrupted, so the loop goes on until
        // everything is written. It retries on EINTR and gives up with strerror of any other
        // error.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = std::strerror(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::unique_ptr<TCsvRecorder> TCsvRecorder::Open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    // A size of 0 covers both a new file and an existing empty one; if fstat fails, no heading is
    // written.
    if (::fstat(fd, &st) == 0 && st.st_size == 0) {
        const std::string heading = std::string(kCsvRecordHeading) + "\r\n";
        if (!WriteAll(fd, heading, error)) {
            ::close(fd);
            return nullptr;
        }
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<TCsvRecorder>(new TCsvRecorder(fd, path));
}

TCsvRecorder::~TCsvRecorder() {
    std::string ignored;
    // The destructor cannot report failure, so an error from this last flush is dropped.
    Flush(ignored);
    ::close(FFd);
}

void TCsvRecorder::Row(TTrendTime time, std::string_view group, std::uint16_t reg, std::string_view name,
                       std::uint16_t raw, std::string_view shown) {
    FPending += IsoTimestamp(time);
    FPending += ',';
    FPending += CsvField(group);
    FPending += ',';
    FPending += std::to_string(reg);
    FPending += ',';
    FPending += CsvField(name);
    FPending += ',';
    FPending += std::to_string(raw);
    FPending += ',';
    FPending += CsvField(shown);
    FPending += "\r\n";
    ++FPendingRows;
}

bool TCsvRecorder::Flush(std::string& error) {
    if (FPending.empty()) {
        return true;
    }
    const bool ok = WriteAll(FFd, FPending, error);
    if (ok) {
        FRowsWritten += FPendingRows;
    }
    // The buffer is cleared even on failure.
    FPending.clear();
    FPendingRows = 0;
    return ok;
}

} // namespace zq::trend
