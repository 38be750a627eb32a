/*
 * Lists every register of the current engine's windows and marks those to be saved: the writable
 * ones, or all. All of them are read through one TRegisterSnapshot. The read values become
 * "register;value" lines, and the unread ones become localized failure lines. SaveBackupFile
 * writes the text and turns a failed write into a message.
 */
#include "DeviceBackup.h"

#include "FileUpdate.h"
#include "RegisterWriteSet.h"
#include "i18n/LocApplication.h"

#include <algorithm>
#include <cerrno>

namespace zq {

TDeviceBackup::TDeviceBackup(TConnectionController& Controller, bool All) {
    std::vector<std::uint16_t> registers;
    if (const engine::TMBUConnection* engine = Controller.Engine()) {
        for (int w = 0; w < engine->WindowCount(); ++w) {
            const engine::TMBUTransferWindow& window = *engine->Windows(w);
            for (std::uint32_t i = 0; i < window.Count(); ++i) {
                const auto reg = static_cast<std::uint16_t>(window.First() + i);
                registers.push_back(reg);
                // FSaved keeps window order and ascends within each window, which is the file
                // order. registers keeps every register, so the reads also cover read-only ones.
                if (All || (window.PropFlags(reg) & engine::pfReadOnly) == 0)
                    FSaved.push_back(reg);
            }
        }
    }
    // Read-only registers are read as well: they keep the requests whole.
    std::sort(registers.begin(), registers.end());
    // The snapshot plans ranges from an ascending list and skips repeated numbers, so registers
    // from overlapping windows are read once.
    FSnapshot = std::make_unique<TRegisterSnapshot>(Controller, registers);
}

std::string TDeviceBackup::FileText() const {
    std::string text;
    text.reserve(FSaved.size() * 12);
    for (const std::uint16_t reg : FSaved) {
        const TSnapshotEntry* entry = FSnapshot->Find(reg);
        // An unread register is left out rather than written as zero; Missing reports it instead.
        if (entry == nullptr || !entry->Read)
            continue;
        text += std::to_string(reg);
        text += ';';
        text += std::to_string(entry->Value);
        text += "\r\n";
    }
    return text;
}

std::vector<const TSnapshotEntry*> TDeviceBackup::Missing() const {
    std::vector<const TSnapshotEntry*> missing;
    for (const std::uint16_t reg : FSaved)
        if (const TSnapshotEntry* entry = FSnapshot->Find(reg); entry != nullptr && !entry->Read)
            missing.push_back(entry);
    return missing;
}

bool SaveBackupFile(const std::string& FileName, std::string_view Text, std::string& Error) {
    // errno is cleared first so that only an error set by this update is reported; with none set,
    // EIO is used.
    errno = 0;
    if (UpdateFileContents(FileName, Text, nullptr))
        return true;
    Error = WriteSetSaveError(FileName, errno != 0 ? errno : EIO);
    return false;
}

std::string MissingRegisterLine(const TSnapshotEntry& Entry) {
    return i18n::LocText("DEVBACKUP", "REGISTER") + " " + std::to_string(Entry.Reg) + ": " +
           ReadFailureText(Entry.Failure);
}

} // namespace zq
