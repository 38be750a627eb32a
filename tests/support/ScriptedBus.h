#pragma once
// A scripted RS-485 line behind a converter, on a TFakeModbusServer: units with holding register
// ranges that answer, an exception some units give to every read, identification objects, and
// what the converter does for unit ids with no device (a gateway exception, or silence).

#include "FakeModbusServer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zq::test {

struct TScriptedUnit {
    // Inclusive wire address ranges a read must lie within to be answered; others get exception 2.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> Answering{{0, 65535}};
    // Every read is refused with this exception instead.
    std::optional<std::uint8_t> ReadException;
    // Basic identification objects 0, 1, 2; empty: function 43 refused with exception 1.
    std::vector<std::string> Identification;
    // The identification comes in replies of this many objects (more follows between them).
    std::size_t ObjectsPerReply = 3;
};

struct TScriptedBus {
    std::map<std::uint8_t, TScriptedUnit> Units;
    // The converter's answer for a unit id with no device: an exception code, or nullopt for none.
    std::optional<std::uint8_t> Absent = 11;

    // The answer to one request.
    TFakeActions Answer(const TBytes& request) const;
    // Queues answers for the next count requests, framed as the server cuts them (the server's
    // framing: RTU requests are answered with RTU frames).
    void Serve(TFakeModbusServer& server, std::size_t count, TFakeFraming framing = TFakeFraming::Mbap) const;
};

// The line of the scan tests: unit 3 answers (its identification in two replies), 17 refuses
// every read with exception 2, 200 answers but refuses identification; absent: what the
// converter says for every other unit id.
TScriptedBus ThreeUnitLine(std::optional<std::uint8_t> absent);

} // namespace zq::test
