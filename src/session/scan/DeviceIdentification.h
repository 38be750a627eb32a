#pragma once
// The reply to function 43 / MEI 14 (read device identification), taken apart, and the run of
// requests that gathers a unit's basic objects.

#include "ScanQuestion.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zq::scan {

struct TIdentificationObject {
    std::uint8_t Id = 0;
    std::string Value;
};

// One reply: its objects and where the next request starts when more follow.
struct TIdentificationPart {
    std::vector<TIdentificationObject> Objects;
    bool MoreFollows = false;
    std::uint8_t NextObjectId = 0;
};

// pdu from the function code on. nullopt when it is not a well-formed MEI 14 reply (an object
// running past the end included).
[[nodiscard]] std::optional<TIdentificationPart> ParseIdentificationReply(std::span<const std::uint8_t> pdu);

// The basic objects a unit tells about itself; an object the unit did not send stays empty.
struct TDeviceIdentification {
    std::string Vendor;      // object 0
    std::string ProductCode; // object 1
    std::string Revision;    // object 2
};

void TakeObjects(const std::vector<TIdentificationObject>& objects, TDeviceIdentification& into);

// The read code that asks for the basic objects (vendor, product code, revision).
inline constexpr std::uint8_t kReadBasicObjects = 1;

struct TIdentifyOutcome {
    std::optional<TDeviceIdentification> Identification; // nullopt: refused
    TReadOutcome Refusal;                                // why, when refused
};

// The requests that identify one unit: the basic objects, following "more follows" a bounded
// number of times.
class TIdentifyRun {
public:
    explicit TIdentifyRun(std::uint8_t unit) : Unit_(unit) {}

    // The next request, or nullopt once the outcome is settled.
    [[nodiscard]] std::optional<TScanQuestion> Question() const;
    void Take(const TScanAnswer& answer);
    [[nodiscard]] const TIdentifyOutcome& Outcome() const { return Outcome_; }

private:
    std::uint8_t Unit_;
    std::uint8_t Next_ = 0;
    int Requests_ = 0;
    bool Done_ = false;
    TIdentifyOutcome Outcome_{TDeviceIdentification{}, {}};
};

} // namespace zq::scan
