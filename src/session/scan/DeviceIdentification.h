#pragma once
// The reply to function 43 / MEI 14 (read device identification), taken apart.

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

} // namespace zq::scan
