/*
 * Finds which registers of a unit answer reads through a question/answer loop: Question gives the
 * next read and Take records whether it answered. First, from..to is cut into pieces of at most
 * kMaxReadCount. Refused pieces are halved until they answer or are no larger than Finest_, and
 * answering pieces merge into ascending ranges. When Finest_ is above 1, each range's refused
 * neighbours are then binary-searched below and above, and the widened, merged ranges replace
 * Answering_. ProbeRegisters runs this loop over a link.
 */
#include "RegisterProbe.h"

#include "ModbusFrame.h"

#include <algorithm>

namespace zq::scan {

// A to below from is raised to from, and finest is clamped to 1..kMaxReadCount.
TProbeRun::TProbeRun(std::uint8_t unit, std::uint16_t from, std::uint16_t to, std::size_t finest)
    : Unit_(unit), From_(from), To_(std::max(from, to)), Finest_(std::clamp<std::size_t>(finest, 1, kMaxReadCount)) {
    // The first piece at the back.
    std::uint32_t start = From_;
    // Counted in 32 bits so start + kMaxReadCount cannot wrap past 65535.
    for (; start + kMaxReadCount <= To_; start += kMaxReadCount)
        Pieces_.emplace_back(start, start + kMaxReadCount - 1);
    Pieces_.emplace_back(start, To_);
    // Reversed so back() is the lowest unread piece and pieces are read in ascending order, which
    // Add relies on.
    std::reverse(Pieces_.begin(), Pieces_.end());
}

std::optional<TScanQuestion> TProbeRun::Question() const {
    std::pair<std::uint32_t, std::uint32_t> read;
    if (!Pieces_.empty())
        read = Pieces_.back();
    else if (Edge_)
        read = EdgeRead();
    else
        return std::nullopt;
    return TScanQuestion{TScanQuestion::TKind::Read, Unit_, static_cast<std::uint16_t>(read.first),
                         static_cast<std::uint16_t>(read.second - read.first + 1), 0};
}

void TProbeRun::Take(bool answers) {
    if (!Pieces_.empty()) {
        const auto [from, to] = Pieces_.back();
        Pieces_.pop_back();
        if (answers)
            Add(from, to);
        // A refused piece of at most Finest_ registers is settled as refused. A larger one is
        // halved, lower half pushed last: refused 0..9 gives middle 4, then reads 0..4 and 5..9.
        if (answers || to - from + 1 <= Finest_) {
            Settled_ += to - from + 1;
        } else {
            const std::uint32_t middle = from + (to - from) / 2;
            Pieces_.emplace_back(middle + 1, to);
            Pieces_.emplace_back(from, middle);
        }
        // Once every piece is settled, edge search starts on the lower side of the first answering
        // range.
        if (Pieces_.empty() && Finest_ > 1 && !Answering_.empty()) {
            Edge_ = EdgeSearch(0, false);
            Settle();
        }
        return;
    }
    if (!Edge_)
        return;
    TEdgeSearch& edge = *Edge_;
    // An upper search reads range.To+1 through the probe, so the probe is the read's end; a lower
    // search reads from the probe through range.From-1.
    const std::uint32_t probe = edge.Upper ? EdgeRead().second : EdgeRead().first;
    // Low and High always close in to equal values: answering moves the known bound to the probe,
    // and refusal moves the candidate bound past it.
    if (edge.Upper) {
        if (answers)
            edge.Low = probe;
        else
            edge.High = probe - 1;
    } else {
        if (answers)
            edge.High = probe;
        else
            edge.Low = probe + 1;
    }
    Settle();
}

// Lower edge: the smallest s with s..From-1 answering lies in Low..High (High = From: none).
// Upper edge: the largest e with To+1..e answering lies in Low..High (Low = To: none).
std::pair<std::uint32_t, std::uint32_t> TProbeRun::EdgeRead() const {
    const TEdgeSearch& edge = *Edge_;
    const TRegisterRange& range = Answering_[edge.Range];
    if (edge.Upper)
        return {range.To + 1u, edge.Low + (edge.High - edge.Low + 1) / 2};
    return {edge.Low + (edge.High - edge.Low) / 2, range.From - 1u};
}

// The refused pieces beside an answering range were left whole: their registers next to the
// range may answer too.
TProbeRun::TEdgeSearch TProbeRun::EdgeSearch(std::size_t index, bool upper) const {
    const TRegisterRange& range = Answering_[index];
    if (upper)
        return {index, true, range.To, std::min<std::uint32_t>(To_, range.To + (Finest_ - 1u))};
    const std::uint32_t lowest = range.From >= Finest_ ? range.From - (Finest_ - 1u) : 0;
    return {index, false, std::max<std::uint32_t>(From_, lowest), range.From};
}

void TProbeRun::Settle() {
    // Loops because a new search can already be settled, for example a range starting at From_
    // with Low equal to High.
    while (Edge_ && Edge_->Low >= Edge_->High) {
        const TEdgeSearch edge = *Edge_;
        if (!edge.Upper) {
            // The lower result is pushed as a provisional range, found start with the old end,
            // which the upper result completes.
            Widened_.push_back({static_cast<std::uint16_t>(edge.Low), Answering_[edge.Range].To});
            Edge_ = EdgeSearch(edge.Range, true);
            continue;
        }
        TRegisterRange range = Widened_.back();
        Widened_.pop_back();
        range.To = static_cast<std::uint16_t>(edge.Low);
        // Widened neighbours may touch or overlap, and merging keeps Widened_ ascending and
        // disjoint.
        if (!Widened_.empty() && Widened_.back().To + 1u >= range.From)
            Widened_.back().To = std::max(Widened_.back().To, range.To);
        else
            Widened_.push_back(range);
        if (edge.Range + 1 < Answering_.size()) {
            Edge_ = EdgeSearch(edge.Range + 1, false);
        } else {
            Edge_.reset();
            // Only after the last range's upper edge do the widened ranges replace Answering_.
            Answering_ = std::move(Widened_);
            Widened_.clear();
        }
    }
}

void TProbeRun::Add(std::uint32_t from, std::uint32_t to) {
    // Joins a piece that begins right after the last range; pieces arrive ascending.
    if (!Answering_.empty() && Answering_.back().To + 1u == from)
        Answering_.back().To = static_cast<std::uint16_t>(to);
    else
        Answering_.push_back({static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(to)});
}

TProbeResult ProbeRegisters(TScanLink& link, std::uint8_t unit, std::uint16_t from, std::uint16_t to,
                            std::size_t finest, const TProbeProgress& progress) {
    TProbeResult result;
    const std::size_t before = link.Requests();
    TProbeRun run(unit, from, to, finest);
    try {
        while (const auto question = run.Question()) {
            if (progress && !progress(run.Settled(), run.Total())) {
                result.Cancelled = true;
                break;
            }
            // Any outcome other than Data counts as not answering.
            run.Take(link.Ask(*question).Outcome.Kind == TReadOutcome::TKind::Data);
        }
    } catch (const ETcpError& error) {
        result.Unreachable = error.what();
    }
    result.Answering = run.Answering();
    // Counts only requests sent during this call.
    result.Requests = link.Requests() - before;
    return result;
}

std::vector<TRegisterRange> SplitRanges(const std::vector<TRegisterRange>& ranges, std::size_t limit) {
    std::vector<TRegisterRange> pieces;
    for (const auto& range : ranges) {
        // A 32-bit start avoids wrapping at 65535. With limit 100, range 0..249 gives 0..99,
        // 100..199 and 200..249.
        for (std::uint32_t start = range.From; start <= range.To; start += limit) {
            const auto end = std::min<std::uint32_t>(range.To, start + static_cast<std::uint32_t>(limit) - 1);
            pieces.push_back({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end)});
        }
    }
    return pieces;
}

} // namespace zq::scan
