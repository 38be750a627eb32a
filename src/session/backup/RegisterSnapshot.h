#pragma once
// Registers read once, fresh from the device, through the controller's current engine: one
// ordered read at a time, so that polling goes on between them and the window stays live. A
// request the device refuses is split in halves until each register has passed or failed on its
// own; a failure that says nothing about the registers (a time-out, a silent gateway) fails the
// registers of that request only. The end of the connection ends the snapshot, the registers not
// yet read failing as lost.
//
// Driven by the front end's loop: Start, then Done() asked now and then (it also notices a lost
// engine); the snapshot is never destroyed from inside an engine event.

#include "ReadFailure.h"
#include "session/ConnectionController.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace zq {

struct TSnapshotEntry {
    std::uint16_t Reg = 0;
    bool Read = false;
    std::uint16_t Value = 0; // when Read
    TReadFailure Failure;    // when not Read and the snapshot has ended
};

class TRegisterSnapshot {
public:
    // Registers: ascending, each once. Reads may cover registers between two of them when both lie
    // in the same window of the engine (a group's registers are there to be read).
    TRegisterSnapshot(TConnectionController& Controller, std::span<const std::uint16_t> Registers);
    ~TRegisterSnapshot();
    TRegisterSnapshot(const TRegisterSnapshot&) = delete;
    TRegisterSnapshot& operator=(const TRegisterSnapshot&) = delete;

    // Orders the first read; false (and done, every register lost) without a linked engine.
    bool Start();
    // Stops ordering reads; the registers not read fail as cancelled.
    void Cancel();
    // Every register read or failed, or the engine gone, or cancelled.
    [[nodiscard]] bool Done();
    [[nodiscard]] std::size_t Total() const { return FEntries.size(); }
    // Registers read or failed so far.
    [[nodiscard]] std::size_t Finished() const { return FFinished; }
    [[nodiscard]] const std::vector<TSnapshotEntry>& Entries() const { return FEntries; }
    [[nodiscard]] const TSnapshotEntry* Find(std::uint16_t Reg) const;
    // Registers that failed.
    [[nodiscard]] std::size_t FailedCount() const;

private:
    struct TRange {
        std::uint16_t Lo = 0;
        std::uint16_t Hi = 0;
    };

    [[nodiscard]] engine::TMBUConnection* OwnEngine() const;
    void Plan(const engine::TMBUConnection& Engine);
    void OrderNext();
    void Finish(const TReadFailure& Failure);
    void FailRange(TRange Range, const TReadFailure& Failure);
    void ReadEnded(std::uint16_t First, std::uint16_t Count, bool Success, std::span<const std::uint16_t> Received);
    [[nodiscard]] bool Wanted(TRange Range) const;

    TConnectionController& FController;
    std::vector<TSnapshotEntry> FEntries;
    std::vector<std::int32_t> FSlot; // register number -> index into FEntries, -1 for none
    std::deque<TRange> FPending;
    bool FStarted = false;
    bool FOrdered = false; // a read is in the engine's hands
    bool FDone = false;
    std::size_t FFinished = 0;
    engine::TMBUConnection* FEngine = nullptr;
    std::uint64_t FEngineSerial = 0;
};

} // namespace zq
