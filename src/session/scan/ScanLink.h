#pragma once
// One question at a time to one unit over a TModBusClient that stays connected: a read whose
// outcome is data, an exception or silence, and the basic device identification. The client
// blocks while it waits: this link serves the command line; the window asks its questions
// through events instead.
//
// Connection failures are ETcpError: the link reconnects once for a request that met a closed
// connection, and lets the second failure through.

#include "DeviceIdentification.h"
#include "ModBusClient.h"
#include "ScanQuestion.h"

#include <cstdint>

namespace zq::scan {

class TScanLink {
public:
    // client: set up with Host, Port and Protocol; the link takes over its events and time-out.
    TScanLink(TModBusClient& client, std::uint32_t timeOutMs);

    TScanAnswer Ask(const TScanQuestion& question);
    // Function 3 of count registers from wire address.
    TReadOutcome Read(std::uint8_t unit, std::uint16_t address, std::uint16_t count);
    TIdentifyOutcome Identify(std::uint8_t unit);

    // Requests sent so far.
    std::size_t Requests() const { return Requests_; }

private:
    template <class Request> bool Send(std::uint8_t unit, Request request);

    TModBusClient& Client_;
    TReadOutcome Last_;
    std::size_t Requests_ = 0;
};

} // namespace zq::scan
