#pragma once
// One question at a time to one unit over a TModBusClient that stays connected: a read whose
// outcome is data, an exception or silence, and the basic device identification.
//
// Connection failures are ETcpError: the link reconnects once for a request that met a closed
// connection, and lets the second failure through.

#include "DeviceIdentification.h"
#include "ModBusClient.h"

#include <cstdint>
#include <optional>

namespace zq::scan {

struct TReadOutcome {
    enum class TKind { Data, Exception, Silent };
    TKind Kind = TKind::Silent;
    std::uint8_t ExceptionCode = 0; // Exception
};

struct TIdentifyOutcome {
    std::optional<TDeviceIdentification> Identification; // nullopt: refused
    TReadOutcome Refusal;                                // why, when refused
};

class TScanLink {
public:
    // client: set up with Host and Port; the link takes over its events and time-out.
    TScanLink(TModBusClient& client, std::uint32_t timeOutMs);

    // Function 3 of count registers from wire address; a short reply counts as silence.
    TReadOutcome Read(std::uint8_t unit, std::uint16_t address, std::uint16_t count);
    TIdentifyOutcome Identify(std::uint8_t unit);

    // Requests sent so far.
    std::size_t Requests() const { return Requests_; }

private:
    template <class Request> bool Ask(std::uint8_t unit, Request request);

    TModBusClient& Client_;
    TReadOutcome Last_;
    std::size_t Requests_ = 0;
};

} // namespace zq::scan
