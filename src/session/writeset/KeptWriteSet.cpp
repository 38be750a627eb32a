/*
 * Carries the marked registers and their write values from one engine to the next. Take copies
 * them out of every window of the engine that ends. GiveTo puts each one into the first window of
 * the new engine that contains its register, marks it again, and then empties the kept set, so a
 * taken set is given at most once.
 */
#include "KeptWriteSet.h"

namespace zq {

using engine::stMarkedForWriting;
using engine::TMBUConnection;
using engine::TMBUTransferWindow;

void TKeptWriteSet::Take(const TMBUConnection& Engine) {
    // With no windows the engine never connected, so the set kept from an earlier engine stays.
    if (Engine.WindowCount() == 0)
        return;
    FEntries.clear();
    for (int w = 0; w < Engine.WindowCount(); ++w) {
        const TMBUTransferWindow& window = *Engine.Windows(w);
        // A window with no marked register at all is skipped without walking its registers.
        for (std::uint32_t i = 0; i < window.Count() && window.MarkedCount() > 0; ++i) {
            if (window.MarkedAt(i)) {
                const auto reg = static_cast<std::uint16_t>(window.First() + i);
                FEntries.push_back({reg, window.WriteValue(reg)});
            }
        }
    }
    // Writing resumes later only if there is something to write.
    FWritePending = Engine.WritePending() && !FEntries.empty();
}

std::uint32_t TKeptWriteSet::GiveTo(TMBUConnection& Engine) {
    std::uint32_t given = 0;
    for (const TEntry& entry : FEntries) {
        for (int w = 0; w < Engine.WindowCount(); ++w) {
            TMBUTransferWindow& window = *Engine.Windows(w);
            if (!window.Contains(entry.Reg))
                continue;
            if (window.SetWriteValue(entry.Reg, entry.Value)) {
                window.SetState(entry.Reg, static_cast<std::uint16_t>(window.State(entry.Reg) | stMarkedForWriting));
                ++given;
            }
            // Only the first window that contains the register is tried, whether or not it took
            // the value.
            break;
        }
    }
    // Writing is resumed only when at least one entry was taken.
    if (FWritePending && given > 0)
        Engine.SetWritePending(true);
    Clear();
    return given;
}

void TKeptWriteSet::Clear() {
    FEntries.clear();
    FWritePending = false;
}

bool SameWriteSetDevice(const TVelquaSettings& A, const TVelquaSettings& B) {
    return A.MBBIP == B.MBBIP && A.MBBPort == B.MBBPort && A.MBUID == B.MBUID &&
           A.MBURHOffset == B.MBURHOffset && A.MBURHGroups == B.MBURHGroups && A.MBURHProps == B.MBURHProps;
}

} // namespace zq
