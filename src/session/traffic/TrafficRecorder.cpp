/*
 * Stamps each observer callback with a kind, a code and two times, then appends it to the ring and
 * hands the stored record to OnEntry. The times come from the steady clock, measured from a base
 * pair of readings (wall clock and steady clock) taken at construction and again on each
 * Connecting event. WallUs is the base wall time plus the steady time elapsed since the base.
 */
#include "TrafficRecorder.h"

namespace zq {

namespace {

std::int64_t WallNowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t Us(std::chrono::steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

std::span<const std::uint8_t> TextBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

TTrafficRecorder::TTrafficRecorder(std::size_t capacity)
    : Ring_(capacity), WallBaseUs_(WallNowUs()), SteadyBase_(TSteady::now()), ConnectStart_(SteadyBase_) {}

TTrafficEntry TTrafficRecorder::Stamped(TTrafficEntryKind kind, std::uint8_t what) const {
    const TSteady::time_point now = TSteady::now();
    TTrafficEntry entry;
    entry.Kind = kind;
    entry.What = what;
    // Example: a wall base of 1,000,000,000 µs and 2,500 µs of steady time since the base give
    // WallUs 1,000,002,500.
    entry.WallUs = WallBaseUs_ + Us(now - SteadyBase_);
    entry.SinceConnectUs = Us(now - ConnectStart_);
    return entry;
}

void TTrafficRecorder::Append(const TTrafficEntry& entry, std::span<const std::uint8_t> bytes) {
    Ring_.Append(entry, bytes);
    // The record is read back from the ring, so its Bytes point into the ring's copy, which may
    // have been cut to one block. EndSeq() - 1 is the entry just appended.
    if (OnEntry)
        OnEntry(Ring_.At(Ring_.EndSeq() - 1));
}

void TTrafficRecorder::TrafficBytes(TTrafficDirection direction, std::span<const std::uint8_t> bytes) noexcept {
    Append(Stamped(direction == TTrafficDirection::Sent ? TTrafficEntryKind::Sent : TTrafficEntryKind::Received, 0),
           bytes);
}

void TTrafficRecorder::TrafficEvent(TTrafficEvent event, std::string_view detail) noexcept {
    // All three bases are reset before stamping, so the Connecting entry itself starts the new
    // wall base and has a SinceConnectUs near 0.
    if (event == TTrafficEvent::Connecting) {
        WallBaseUs_ = WallNowUs();
        SteadyBase_ = TSteady::now();
        ConnectStart_ = SteadyBase_;
    }
    Append(Stamped(TTrafficEntryKind::Event, static_cast<std::uint8_t>(event)), TextBytes(detail));
}

void TTrafficRecorder::TrafficVerdict(const TTrafficVerdict& verdict) noexcept {
    TTrafficEntry entry = Stamped(TTrafficEntryKind::Verdict, static_cast<std::uint8_t>(verdict.Kind));
    // Only the TTrafficFacts part is overwritten; Kind, What and the times set by Stamped stay.
    static_cast<TTrafficFacts&>(entry) = verdict;
    Append(entry, verdict.Bytes);
}

} // namespace zq
