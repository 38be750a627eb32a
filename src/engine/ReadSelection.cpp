/*
 * Picks the engine's next Modbus transfer from a list of transfer windows. FindWriteTarget looks
 * for a register marked for writing and groups the marked registers that follow it.
 * SelectReadRange finds the most overdue register and grows a read range around it inside its
 * window. Both return the window's position in the list, so the caller must index the same list.
 */
#include "engine/ReadSelection.h"

#include <cmath>
#include <limits>

namespace zq::engine {

std::optional<TMBUWriteTarget> FindWriteTarget(TMBUWindowList windows) {
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const RMBUTransferWindow& record = windows[w]->Record();
        const std::vector<std::uint16_t>& state = record.Registers[wState];
        for (std::uint32_t i = 0; i < record.Count; ++i) {
            // Only the mark bit counts here; the other state bits are ignored.
            if ((state[i] & stMarkedForWriting) == 0)
                continue;
            const auto reg = static_cast<std::uint16_t>(record.First + i);
            // The target starts as a single register holding that register's write value; the
            // checks below may widen Count.
            TMBUWriteTarget target{w, reg, record.Registers[wWriteValue][i], 1};
            // The j < Count test keeps any run inside the window, so the index never runs past the
            // state vector.
            const auto marked = [&](std::uint32_t j) {
                return j < record.Count && (state[j] & stMarkedForWriting) != 0;
            };
            if (record.Table == TModBusTable::Coils) {
                // Consecutive marked coils join the run, up to kMaxWriteCoils; e.g. coils i..i+2
                // marked and i+3 unmarked give Count 3.
                while (target.Count < kMaxWriteCoils && marked(i + target.Count))
                    ++target.Count;
            } else if (const std::uint32_t width = windows[w]->ValueWidth(reg); width > 1) {
                std::uint32_t n = 1;
                while (n < width && marked(i + n))
                    ++n;
                // A multi-register value is grouped only as a whole: with width 2 and the second
                // register unmarked, n stops at 1 and the register is written alone.
                if (n == width)
                    target.Count = width;
            }
            // Only the first marked register is returned; later marks are found by later calls
            // once this one is cleared.
            return target;
        }
    }
    return std::nullopt;
}

std::optional<TMBUReadRange> SelectReadRange(TMBUWindowList windows, TDateTime now,
                                             std::uint16_t readSizeMax) {
    // This scan covers every register once per cycle, so it is one comparison
    // per register over the windows' due times. A register qualifies when it is
    // due strictly before `best`, which starts just after now: the first one
    // found wins a tie.
    std::optional<std::size_t> bestWindow;
    std::uint32_t bestIndex = 0;
    // Anything due later than now can never beat this start value, so nullopt below means no
    // register is due yet.
    TDateTime best = std::nextafter(now, std::numeric_limits<TDateTime>::max());
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const std::vector<TDateTime>& due = windows[w]->DueTimes();
        const std::uint32_t count = windows[w]->Count();
        for (std::uint32_t i = 0; i < count; ++i) {
            if (due[i] < best) {
                best = due[i];
                bestWindow = w;
                bestIndex = i;
            }
        }
    }
    // No register in any window is due.
    if (!bestWindow)
        return std::nullopt;

    // Positions inside the window, so nothing can wrap past register 65535.
    const TMBUTransferWindow& window = *windows[*bestWindow];
    std::uint32_t lo = bestIndex;
    std::uint32_t hi = bestIndex;
    // Each pass adds one register. With readSizeMax 4 and bestIndex 0 in a 10-register window,
    // only up is possible, so hi grows to 3. A readSizeMax of 0 or 1 still yields the one due
    // register.
    while (hi - lo + 1 < readSizeMax) {
        const bool down = lo > 0;
        const bool up = hi + 1 < window.Count();
        if (down && up) {
            // The <= sends a tie to the lower neighbour.
            if (window.NextDueAt(lo - 1) <= window.NextDueAt(hi + 1))
                --lo;
            else
                ++hi;
        } else if (down) {
            --lo;
        } else if (up) {
            ++hi;
        } else {
            // The whole window is covered and is smaller than readSizeMax.
            break;
        }
    }
    // Positions are turned back into register numbers only here, after the widening.
    return TMBUReadRange{*bestWindow, static_cast<std::uint16_t>(window.First() + lo),
                         static_cast<std::uint16_t>(window.First() + hi)};
}

} // namespace zq::engine
