#pragma once
// One scan question on the wire without waiting: the request's bytes, then the received bytes
// judged as they come, with the framing the connection speaks. The caller moves the bytes and
// keeps the time: the window does it from socket and timer events, so no call here blocks.

#include "ScanQuestion.h"

#include "ModbusFraming.h"
#include "ModbusProtocol.h"
#include "TcpClient.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zq::scan {

class TScanExchange {
public:
    explicit TScanExchange(TModbusProtocol protocol);

    // The bytes of question's request; what arrived before it is dropped.
    [[nodiscard]] std::vector<std::uint8_t> Request(const TScanQuestion& question);
    // Takes received bytes; the answer once they hold the reply to the request.
    [[nodiscard]] std::optional<TScanAnswer> Receive(std::span<const std::uint8_t> bytes);
    // No request sent yet, or its answer given.
    [[nodiscard]] bool Idle() const { return !Pending_; }
    // The request's time-out passed: silence.
    [[nodiscard]] TScanAnswer TimedOut();

private:
    const IModbusFraming& Framing_;
    TModBusFrame Frame_;
    std::uint16_t TransactionId_ = 0;
    std::uint16_t Count_ = 0;
    bool Pending_ = false;
    TInputBuffer Input_;
};

} // namespace zq::scan
