#pragma once
// One request of a scan or probe and what came of it. The scan and the probe are runs that hand
// out one question at a time and take its answer, so that a blocking link (the command line)
// and an event-driven one (the window) drive the same rules.

#include <cstdint>
#include <vector>

namespace zq::scan {

struct TReadOutcome {
    enum class TKind { Data, Exception, Silent };
    TKind Kind = TKind::Silent;
    std::uint8_t ExceptionCode = 0; // Exception
};

struct TScanQuestion {
    enum class TKind {
        Read,     // function 3 of Count registers from Address
        Identify, // function 43 / MEI 14, basic objects from ObjectId
    };
    TKind Kind = TKind::Read;
    std::uint8_t Unit = 0;
    std::uint16_t Address = 0;
    std::uint16_t Count = 1;
    std::uint8_t ObjectId = 0;
};

struct TScanAnswer {
    // A read carrying fewer registers than asked, or a reply of another function, is silence.
    TReadOutcome Outcome;
    // Identify answered with data: the reply's PDU from the function code on.
    std::vector<std::uint8_t> Pdu;
};

} // namespace zq::scan
