#include "RegisterProbe.h"

#include "ModbusFrame.h"

#include <algorithm>

namespace zq::scan {

namespace {

class TProbe {
public:
    TProbe(TScanLink& link, std::uint8_t unit, std::uint32_t from, std::uint32_t to, std::size_t finest,
           const TProbeProgress& progress)
        : Link_(link), Unit_(unit), From_(from), To_(to), Finest_(finest), Progress_(progress) {}

    // False when cancelled.
    bool Run() {
        for (std::uint32_t start = From_; start <= To_; start += kMaxReadCount) {
            const std::uint32_t end = std::min<std::uint32_t>(To_, start + kMaxReadCount - 1);
            if (!Settle(start, end))
                return false;
        }
        return Finest_ <= 1 || WidenEdges();
    }

    std::vector<TRegisterRange> Answering;

private:
    // Reads from..to (at most one read long); nullopt when cancelled.
    std::optional<bool> Answers(std::uint32_t from, std::uint32_t to) {
        if (Progress_ && !Progress_(Settled_, To_ - From_ + 1))
            return std::nullopt;
        const auto count = static_cast<std::uint16_t>(to - from + 1);
        return Link_.Read(Unit_, static_cast<std::uint16_t>(from), count).Kind == TReadOutcome::TKind::Data;
    }

    bool Settle(std::uint32_t from, std::uint32_t to) {
        const auto answers = Answers(from, to);
        if (!answers)
            return false;
        if (*answers)
            Add(from, to);
        if (*answers || to - from + 1 <= Finest_) {
            Settled_ += to - from + 1;
            return true;
        }
        const std::uint32_t middle = from + (to - from) / 2;
        return Settle(from, middle) && Settle(middle + 1, to);
    }

    // The refused pieces beside an answering range were left whole: their registers next to the
    // range may answer too.
    bool WidenEdges() {
        std::vector<TRegisterRange> widened;
        for (TRegisterRange range : Answering) {
            const std::uint32_t lowest =
                std::max<std::uint32_t>(From_, range.From >= Finest_ ? range.From - (Finest_ - 1) : 0);
            const std::uint32_t highest = std::min<std::uint32_t>(To_, range.To + (Finest_ - 1));
            // Smallest s with s..From-1 answering.
            std::uint32_t low = lowest, high = range.From;
            while (low < high) {
                const std::uint32_t s = low + (high - low) / 2;
                const auto answers = Answers(s, range.From - 1u);
                if (!answers)
                    return false;
                if (*answers)
                    high = s;
                else
                    low = s + 1;
            }
            // Largest e with To+1..e answering.
            std::uint32_t lowEnd = range.To, highEnd = highest;
            while (lowEnd < highEnd) {
                const std::uint32_t e = lowEnd + (highEnd - lowEnd + 1) / 2;
                const auto answers = Answers(range.To + 1u, e);
                if (!answers)
                    return false;
                if (*answers)
                    lowEnd = e;
                else
                    highEnd = e - 1;
            }
            range.From = static_cast<std::uint16_t>(low);
            range.To = static_cast<std::uint16_t>(lowEnd);
            if (!widened.empty() && widened.back().To + 1u >= range.From)
                widened.back().To = std::max(widened.back().To, range.To);
            else
                widened.push_back(range);
        }
        Answering = std::move(widened);
        return true;
    }

    void Add(std::uint32_t from, std::uint32_t to) {
        if (!Answering.empty() && Answering.back().To + 1u == from)
            Answering.back().To = static_cast<std::uint16_t>(to);
        else
            Answering.push_back({static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(to)});
    }

    TScanLink& Link_;
    std::uint8_t Unit_;
    std::uint32_t From_;
    std::uint32_t To_;
    std::size_t Finest_;
    std::size_t Settled_ = 0;
    const TProbeProgress& Progress_;
};

} // namespace

TProbeResult ProbeRegisters(TScanLink& link, std::uint8_t unit, std::uint16_t from, std::uint16_t to,
                            std::size_t finest, const TProbeProgress& progress) {
    TProbeResult result;
    const std::size_t before = link.Requests();
    TProbe probe(link, unit, from, to, std::clamp<std::size_t>(finest, 1, kMaxReadCount), progress);
    try {
        result.Cancelled = !probe.Run();
    } catch (const ETcpError& error) {
        result.Unreachable = error.what();
    }
    result.Answering = std::move(probe.Answering);
    result.Requests = link.Requests() - before;
    return result;
}

std::vector<TRegisterRange> SplitRanges(const std::vector<TRegisterRange>& ranges, std::size_t limit) {
    std::vector<TRegisterRange> pieces;
    for (const auto& range : ranges) {
        for (std::uint32_t start = range.From; start <= range.To; start += limit) {
            const auto end = std::min<std::uint32_t>(range.To, start + static_cast<std::uint32_t>(limit) - 1);
            pieces.push_back({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end)});
        }
    }
    return pieces;
}

} // namespace zq::scan
