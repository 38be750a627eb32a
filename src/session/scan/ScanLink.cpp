#include "ScanLink.h"

#include <vector>

namespace zq::scan {

namespace {
// A unit that keeps saying "more follows" is not believed past this many requests.
constexpr int kMostIdentificationRequests = 8;
constexpr std::uint8_t kReadBasic = 1;
} // namespace

TScanLink::TScanLink(TModBusClient& client, std::uint32_t timeOutMs) : Client_(client) {
    Client_.AutoConnect = false;
    Client_.BaseRegister = 0;
    Client_.TimeOut = timeOutMs;
    Client_.OnResponseError = [this](std::uint8_t, std::uint8_t code, const TModBusResponseBuffer&) {
        Last_ = {TReadOutcome::TKind::Exception, code};
    };
    Client_.OnResponseMismatch = [this](std::uint8_t, std::uint8_t, const TModBusResponseBuffer&) {
        Last_ = {TReadOutcome::TKind::Silent, 0};
    };
    Client_.OnTimeOutError = [this](TModBusClient&) { Last_ = {TReadOutcome::TKind::Silent, 0}; };
    Client_.OnTransactionMismatch = nullptr;
}

template <class Request> bool TScanLink::Ask(std::uint8_t unit, Request request) {
    Client_.UnitID = unit;
    for (int attempt = 0;; ++attempt) {
        if (!Client_.Connected())
            Client_.Connect(Client_.ConnectTimeOut);
        Last_ = {TReadOutcome::TKind::Silent, 0};
        ++Requests_;
        try {
            return request();
        } catch (const ETcpError&) {
            // A converter may close the connection after a silent unit: one fresh connection.
            if (attempt > 0)
                throw;
            Client_.Disconnect();
        }
    }
}

TReadOutcome TScanLink::Read(std::uint8_t unit, std::uint16_t address, std::uint16_t count) {
    std::vector<std::uint16_t> values(count);
    const bool ok = Ask(unit, [&] { return Client_.ReadHoldingRegisters(address, count, values); });
    if (ok && Client_.RegistersReceived() >= count)
        return {TReadOutcome::TKind::Data, 0};
    return ok ? TReadOutcome{} : Last_;
}

TIdentifyOutcome TScanLink::Identify(std::uint8_t unit) {
    TDeviceIdentification identification;
    std::uint8_t next = 0;
    std::vector<std::uint8_t> pdu;
    for (int request = 0; request < kMostIdentificationRequests; ++request) {
        if (!Ask(unit, [&] { return Client_.ReadDeviceIdentification(kReadBasic, next, pdu); }))
            return {std::nullopt, Last_};
        const auto part = ParseIdentificationReply(pdu);
        if (!part)
            return {std::nullopt, TReadOutcome{}};
        TakeObjects(part->Objects, identification);
        if (!part->MoreFollows || part->NextObjectId <= next)
            break;
        next = part->NextObjectId;
    }
    return {identification, {}};
}

} // namespace zq::scan
