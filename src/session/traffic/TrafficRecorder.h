#pragma once
// Records what the client tells (ITrafficObserver) in a traffic ring, with the wall-clock time and
// the time since the last connect began. Appending is all it does on the client's path: a view
// reads the ring when it has time, and a trace printer hears of each entry through OnEntry.

#include "session/traffic/TrafficRing.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace zq {

class TTrafficRecorder final : public ITrafficObserver {
public:
    explicit TTrafficRecorder(std::size_t capacity = TTrafficRing::kDefaultCapacity);

    [[nodiscard]] TTrafficRing& Ring() { return Ring_; }
    [[nodiscard]] const TTrafficRing& Ring() const { return Ring_; }

    void TrafficBytes(TTrafficDirection direction, std::span<const std::uint8_t> bytes) noexcept override;
    void TrafficEvent(TTrafficEvent event, std::string_view detail) noexcept override;
    void TrafficVerdict(const TTrafficVerdict& verdict) noexcept override;

    // Called with every entry as it is recorded (the command line's trace).
    std::function<void(const TTrafficRecord&)> OnEntry;

private:
    using TSteady = std::chrono::steady_clock;
    // An entry stamped now.
    [[nodiscard]] TTrafficEntry Stamped(TTrafficEntryKind kind, std::uint8_t what) const;
    void Append(const TTrafficEntry& entry, std::span<const std::uint8_t> bytes);

    TTrafficRing Ring_;
    // The wall clock is read once per connect; entries go by the steady clock from there, which
    // costs one clock reading per entry and never runs backwards within a connection.
    std::int64_t WallBaseUs_ = 0;
    TSteady::time_point SteadyBase_;
    TSteady::time_point ConnectStart_;
};

} // namespace zq
