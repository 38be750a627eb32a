/*
 * Reads a fixed list of registers through the controller's engine, one ordered read at a time.
 * Start plans the ascending registers into ranges in FPending, hooks OnOrderedRead and orders the
 * first range. Each ReadEnded records values or failures and may push leftover or split ranges to
 * the front, then calls OrderNext. OrderNext drops ranges with nothing left to read and marks the
 * snapshot done when none remain. Finish fails every open entry and unhooks the controller. FSlot
 * maps register numbers to entries, and FFinished counts entries that ended.
 */
#include "RegisterSnapshot.h"

#include <algorithm>

namespace zq {

namespace {

// Ended entries are never written again, which keeps FFinished counting each entry once.
bool Ended(const TSnapshotEntry& Entry) {
    return Entry.Read || Entry.Failure.Kind != TReadFailureKind::None;
}

// The window holding Reg, -1 for none.
int WindowOf(const engine::TMBUConnection& Engine, std::uint16_t Reg) {
    for (int w = 0; w < Engine.WindowCount(); ++w)
        if (Engine.Windows(w)->Contains(Reg))
            return w;
    return -1;
}

} // namespace

TRegisterSnapshot::TRegisterSnapshot(TConnectionController& Controller, std::span<const std::uint16_t> Registers)
    : FController(Controller), FSlot(engine::kRegisterNumbers, -1) {
    FEntries.reserve(Registers.size());
    for (const std::uint16_t reg : Registers) {
        // A repeated register is skipped, so each number has exactly one entry.
        if (FSlot[reg] >= 0)
            continue;
        FSlot[reg] = static_cast<std::int32_t>(FEntries.size());
        TSnapshotEntry entry;
        entry.Reg = reg;
        FEntries.push_back(entry);
    }
}

TRegisterSnapshot::~TRegisterSnapshot() {
    // Destroying a snapshot mid-read goes through Finish, which clears the controller's callback
    // that captures this.
    if (FStarted && !FDone)
        Finish(FailureOf(TReadFailureKind::Cancelled));
}

engine::TMBUConnection* TRegisterSnapshot::OwnEngine() const {
    engine::TMBUConnection* current = FController.Engine();
    // The engine must be the same object with the same serial as at Start. An engine replaced
    // since then counts as gone, even at the same address.
    return current != nullptr && current == FEngine && FController.EngineSerial() == FEngineSerial ? current
                                                                                                  : nullptr;
}

const TSnapshotEntry* TRegisterSnapshot::Find(std::uint16_t Reg) const {
    return FSlot[Reg] >= 0 ? &FEntries[static_cast<std::size_t>(FSlot[Reg])] : nullptr;
}

std::size_t TRegisterSnapshot::FailedCount() const {
    return static_cast<std::size_t>(
        std::count_if(FEntries.begin(), FEntries.end(), [](const TSnapshotEntry& e) { return !e.Read && Ended(e); }));
}

void TRegisterSnapshot::Plan(const engine::TMBUConnection& Engine) {
    // At least 1, so a zero ReadSizeMax still yields one-register ranges.
    const std::uint32_t most = std::max<std::uint16_t>(Engine.Record().ReadSizeMax, 1);
    std::size_t i = 0;
    while (i < FEntries.size()) {
        const std::uint16_t lo = FEntries[i].Reg;
        const int window = WindowOf(Engine, lo);
        std::uint16_t hi = lo;
        ++i;
        while (i < FEntries.size()) {
            const std::uint16_t next = FEntries[i].Reg;
            // Counted in 32 bits to avoid wrapping. With ReadSizeMax 10, a range starting at 5 can
            // reach at most 14.
            if (std::uint32_t{next} - lo + 1 > most)
                break;
            // Inside a group the registers between are read too; outside, only neighbours join.
            const bool joins = window >= 0 ? Engine.Windows(window)->Contains(next) : next == hi + 1 &&
                                                                                      WindowOf(Engine, next) < 0;
            if (!joins)
                break;
            hi = next;
            ++i;
        }
        FPending.push_back({lo, hi});
    }
}

bool TRegisterSnapshot::Start() {
    FStarted = true;
    engine::TMBUConnection* engine = FController.Engine();
    // Without an engine or a link, every register fails as lost at once and the snapshot is done.
    if (engine == nullptr || !FController.Linked()) {
        Finish(FailureOf(TReadFailureKind::LinkLost));
        return false;
    }
    FEngine = engine;
    // Kept so that OwnEngine can tell a replaced engine from this one.
    FEngineSerial = FController.EngineSerial();
    Plan(*engine);
    // The controller holds one OnOrderedRead; this snapshot occupies it until Finish or the last
    // range clears it.
    FController.OnOrderedRead = [this](engine::TMBUConnection&, std::uint16_t first, std::uint16_t count,
                                       bool success, std::span<const std::uint16_t> received) {
        ReadEnded(first, count, success, received);
    };
    OrderNext();
    return true;
}

bool TRegisterSnapshot::Wanted(TRange Range) const {
    // A 32-bit counter lets a range ending at 65535 end the loop instead of wrapping.
    for (std::uint32_t reg = Range.Lo; reg <= Range.Hi; ++reg)
        if (const std::int32_t slot = FSlot[reg]; slot >= 0 && !Ended(FEntries[static_cast<std::size_t>(slot)]))
            return true;
    return false;
}

void TRegisterSnapshot::OrderNext() {
    while (!FPending.empty() && !Wanted(FPending.front()))
        FPending.pop_front();
    if (FPending.empty()) {
        FDone = true;
        // Nothing is left to order, so the callback is released; entries that failed earlier keep
        // their failures.
        FController.OnOrderedRead = nullptr;
        return;
    }
    engine::TMBUConnection* engine = OwnEngine();
    if (engine == nullptr) {
        Finish(FailureOf(TReadFailureKind::LinkLost));
        return;
    }
    const TRange range = FPending.front();
    engine->OrderRead(range.Lo, static_cast<std::uint16_t>(range.Hi - range.Lo + 1));
    // Marks the one read in flight; reports that arrive while it is false are ignored.
    FOrdered = true;
}

void TRegisterSnapshot::FailRange(TRange Range, const TReadFailure& Failure) {
    for (std::uint32_t reg = Range.Lo; reg <= Range.Hi; ++reg) {
        const std::int32_t slot = FSlot[reg];
        if (slot < 0)
            continue;
        TSnapshotEntry& entry = FEntries[static_cast<std::size_t>(slot)];
        if (Ended(entry))
            continue;
        entry.Failure = Failure;
        ++FFinished;
    }
}

void TRegisterSnapshot::ReadEnded(std::uint16_t First, std::uint16_t Count, bool Success,
                                  std::span<const std::uint16_t> Received) {
    // Reports for reads this snapshot did not order, or that arrive after it ended, are dropped by
    // checking the front range's start.
    if (FDone || !FOrdered || FPending.empty() || FPending.front().Lo != First)
        return;
    FOrdered = false;
    const TRange range = FPending.front();
    FPending.pop_front();
    const std::uint16_t asked = static_cast<std::uint16_t>(range.Hi - range.Lo + 1);
    if (Count != asked) {
        // The engine cut the order (a smaller request size): the rest goes next.
        FPending.push_front({static_cast<std::uint16_t>(First + Count), range.Hi});
    }
    const TRange sent{First, static_cast<std::uint16_t>(First + Count - 1)};

    TReadFailure failure;
    TRange failed{};
    if (Success) {
        for (std::size_t j = 0; j < Received.size(); ++j) {
            // Received holds values from First onwards. Registers between the wanted ones have no
            // slot and are passed over.
            const std::int32_t slot = FSlot[First + j];
            if (slot < 0)
                continue;
            TSnapshotEntry& entry = FEntries[static_cast<std::size_t>(slot)];
            if (Ended(entry))
                continue;
            entry.Read = true;
            entry.Value = Received[j];
            ++FFinished;
        }
        if (Received.size() >= Count) {
            OrderNext();
            return;
        }
        // E.g. 5..14 sent and six values received: 5..10 are kept, and 11..14 are asked for again.
        failed = {static_cast<std::uint16_t>(First + Received.size()), sent.Hi};
        // What came is kept; the rest is asked for again on its own.
        if (!Received.empty()) {
            FPending.push_front(failed);
            OrderNext();
            return;
        }
        // An empty reply fails as ShortReply with Carried 0 and Asked set to Count, and may then
        // be split like an exception.
        failure = FailureOf(TReadFailureKind::ShortReply);
        failure.Asked = Count;
    } else {
        engine::TMBUConnection* engine = OwnEngine();
        failure = engine != nullptr ? ReadFailureOf(engine->Operation()) : FailureOf(TReadFailureKind::LinkLost);
        failed = sent;
        // A lost link or a transport failure ends the whole snapshot, not just this range.
        if (failure.Kind == TReadFailureKind::LinkLost || failure.Kind == TReadFailureKind::Transport) {
            Finish(failure);
            return;
        }
    }
    if (MayPassInPart(failure) && failed.Hi > failed.Lo) {
        // E.g. failed 10..17 gives middle 10 + 7/2 = 13. 10..13 is pushed last so it is read
        // first, then 14..17. A single register fails outright.
        const auto middle = static_cast<std::uint16_t>(failed.Lo + (failed.Hi - failed.Lo) / 2);
        FPending.push_front({static_cast<std::uint16_t>(middle + 1), failed.Hi});
        FPending.push_front({failed.Lo, middle});
    } else {
        FailRange(failed, failure);
    }
    OrderNext();
}

void TRegisterSnapshot::Finish(const TReadFailure& Failure) {
    for (TSnapshotEntry& entry : FEntries) {
        if (Ended(entry))
            continue;
        entry.Failure = Failure;
        ++FFinished;
    }
    FPending.clear();
    // A read still in flight is cancelled only on the engine that ordered it.
    if (engine::TMBUConnection* engine = OwnEngine(); engine != nullptr && FOrdered)
        engine->CancelOrderedReads();
    FOrdered = false;
    FDone = true;
    FController.OnOrderedRead = nullptr;
}

void TRegisterSnapshot::Cancel() {
    if (!FDone)
        Finish(FailureOf(TReadFailureKind::Cancelled));
}

bool TRegisterSnapshot::Done() {
    // Polling Done notices an engine that went away without reporting back, and fails the
    // remaining registers as lost.
    if (!FDone && FStarted && OwnEngine() == nullptr)
        Finish(FailureOf(TReadFailureKind::LinkLost));
    return FDone;
}

} // namespace zq
