/*
 * Finds which unit ids answer, one question at a time. TUnitScanRun walks Unit_ from FirstUnit to
 * LastUnit and reads one register of each. A present unit either completes at once or, with
 * Identify set, waits in Identifying_ while a TIdentifyRun's questions take over Question and
 * Take. ScanUnits drives a run over a blocking link, with a progress call before each unit and a
 * found call as each unit completes.
 */
#include "UnitScan.h"

#include <algorithm>

namespace zq::scan {

bool IsPresent(const TReadOutcome& reply) {
    switch (reply.Kind) {
    case TReadOutcome::TKind::Data:
        return true;
    case TReadOutcome::TKind::Exception:
        // A gateway exception means the converter answered in the unit's place, so the unit counts
        // as absent.
        return !IsGatewayException(reply.ExceptionCode);
    case TReadOutcome::TKind::Silent:
        return false;
    }
    return false;
}

TUnitScanRun::TUnitScanRun(const TUnitScanOptions& options) : Options_(options), Unit_(options.FirstUnit) {}

int TUnitScanRun::Total() const {
    // Clamped at 0 when LastUnit is below FirstUnit: 5..3 gives 0 instead of -1, and 1..247 gives
    // 247.
    return std::max(0, Options_.LastUnit - Options_.FirstUnit + 1);
}

std::optional<TScanQuestion> TUnitScanRun::Question() const {
    if (Identify_)
        return Identify_->Question();
    if (Unit_ > Options_.LastUnit)
        return std::nullopt;
    return TScanQuestion{TScanQuestion::TKind::Read, static_cast<std::uint8_t>(Unit_), Options_.Address, 1, 0};
}

std::optional<TFoundUnit> TUnitScanRun::Take(const TScanAnswer& answer) {
    // While a unit is being identified, answers go to its identify run, and the unit completes
    // only when that run asks nothing more.
    if (Identify_) {
        Identify_->Take(answer);
        if (Identify_->Question())
            return std::nullopt;
        TFoundUnit unit = std::move(*Identifying_);
        unit.Identification = Identify_->Outcome();
        Identify_.reset();
        Identifying_.reset();
        return Complete(std::move(unit));
    }
    // Tried counts units, not requests, so the identify requests that follow add nothing to it.
    ++Tried_;
    const auto id = static_cast<std::uint8_t>(Unit_);
    if (!IsPresent(answer.Outcome)) {
        // An absent unit moves on at once, and a present one moves on only in Complete, after
        // identification when asked for.
        ++Unit_;
        return std::nullopt;
    }
    TFoundUnit unit{id, answer.Outcome, std::nullopt};
    if (Options_.Identify) {
        Identifying_ = std::move(unit);
        Identify_.emplace(id);
        return std::nullopt;
    }
    return Complete(std::move(unit));
}

std::optional<TFoundUnit> TUnitScanRun::Complete(TFoundUnit unit) {
    ++Unit_;
    Found_.push_back(unit);
    return unit;
}

TUnitScanResult ScanUnits(TScanLink& link, const TUnitScanOptions& options, const TScanProgress& progress,
                          const TUnitFound& found) {
    TUnitScanResult result;
    TUnitScanRun run(options);
    try {
        while (const auto question = run.Question()) {
            // Progress is called only before a unit's first question, so identify requests do not
            // repeat the same count.
            if (run.StartsUnit() && progress && !progress(run.Tried(), run.Total())) {
                result.Cancelled = true;
                break;
            }
            if (const auto unit = run.Take(link.Ask(*question)); unit && found)
                found(*unit);
        }
    } catch (const ETcpError& error) {
        // A connection error ends the scan, and the units found before it are kept.
        result.Unreachable = error.what();
    }
    result.Found = run.Found();
    result.Tried = run.Tried();
    // A last progress call reports the end (247 of 247 for the default range), but not after
    // cancelling or a lost connection.
    if (progress && !result.Cancelled && !result.Unreachable)
        progress(result.Tried, run.Total());
    return result;
}

} // namespace zq::scan
