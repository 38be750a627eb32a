#pragma once
// A device's settings saved as a register write set file: every register of every group read
// once, fresh, and the writable ones (or all, for a record) written one line each, in the order
// of the groups and ascending within each, in the format the write set loads. A register that
// could not be read is left out and named with the reason; no value goes to the file unread.

#include "RegisterSnapshot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

class TDeviceBackup {
public:
    // Plans the registers of the controller's current engine (none without one). All: read-only
    // registers are saved too.
    TDeviceBackup(TConnectionController& Controller, bool All);

    [[nodiscard]] TRegisterSnapshot& Snapshot() { return *FSnapshot; }
    [[nodiscard]] const TRegisterSnapshot& Snapshot() const { return *FSnapshot; }

    // Registers the file is to hold.
    [[nodiscard]] std::size_t SavedCount() const { return FSaved.size(); }
    // The file's text: the registers to be saved that were read.
    [[nodiscard]] std::string FileText() const;
    // The registers to be saved that were not read, in file order.
    [[nodiscard]] std::vector<const TSnapshotEntry*> Missing() const;

private:
    std::vector<std::uint16_t> FSaved; // in file order
    std::unique_ptr<TRegisterSnapshot> FSnapshot;
};

// Writes Text to FileName through a temporary file renamed over it and flushed to disk, so a
// crash leaves the old file or the new one. False with the system's error (naming the file) in
// Error.
[[nodiscard]] bool SaveBackupFile(const std::string& FileName, std::string_view Text, std::string& Error);

// "Register N: REASON" in the current language.
[[nodiscard]] std::string MissingRegisterLine(const TSnapshotEntry& Entry);

} // namespace zq
