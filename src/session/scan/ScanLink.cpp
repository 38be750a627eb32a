/*
 * Answers scan questions through blocking calls on a TModBusClient. The constructor points the
 * client's error events at Last_, so a failed call leaves behind the outcome it met. Send resets
 * Last_ to silence before each attempt, counts each attempt as a request and connects when needed,
 * once more after a connection error. Ask turns the call's result and Last_ into a TScanAnswer,
 * and Read and Identify are built on Ask.
 */
#include "ScanLink.h"

#include <vector>

namespace zq::scan {

TScanLink::TScanLink(TModBusClient& client, std::uint32_t timeOutMs) : Client_(client) {
    // Connecting is done in Send, before each attempt.
    Client_.AutoConnect = false;
    // With base 0, question addresses go on the wire as they stand.
    Client_.BaseRegister = 0;
    Client_.TimeOut = timeOutMs;
    Client_.OnResponseError = [this](std::uint8_t, std::uint8_t code, const TModBusResponseBuffer&) {
        Last_ = {TReadOutcome::TKind::Exception, code};
    };
    Client_.OnResponseMismatch = [this](std::uint8_t, std::uint8_t, const TModBusResponseBuffer&) {
        // A reply of another function counts as silence, not as an exception.
        Last_ = {TReadOutcome::TKind::Silent, 0};
    };
    Client_.OnTimeOutError = [this](TModBusClient&) { Last_ = {TReadOutcome::TKind::Silent, 0}; };
    // A CRC error gets the same handler as a time-out, so it also gives silence.
    Client_.OnCrcError = Client_.OnTimeOutError;
    Client_.OnTransactionMismatch = nullptr;
}

template <class Request> bool TScanLink::Send(std::uint8_t unit, Request request) {
    Client_.UnitID = unit;
    for (int attempt = 0;; ++attempt) {
        if (!Client_.Connected())
            Client_.Connect(Client_.ConnectTimeOut);
        // Reset before each call, so an outcome left by an earlier request cannot carry over into
        // this one.
        Last_ = {TReadOutcome::TKind::Silent, 0};
        // The attempt after a reconnect counts as a request too.
        ++Requests_;
        try {
            return request();
        } catch (const ETcpError&) {
            // A converter may close the connection after a silent unit: one fresh connection.
            if (attempt > 0)
                throw;
            // Disconnecting makes the next pass reconnect, and a second ETcpError is rethrown to
            // the caller.
            Client_.Disconnect();
        }
    }
}

TScanAnswer TScanLink::Ask(const TScanQuestion& question) {
    TScanAnswer answer;
    switch (question.Kind) {
    case TScanQuestion::TKind::Read: {
        std::vector<std::uint16_t> values(question.Count);
        const bool ok = Send(question.Unit, [&] {
            return Client_.ReadHoldingRegisters(question.Address, question.Count, values);
        });
        // A successful call is data only when all asked registers arrived; a short one stays
        // Silent, and a failed one takes Last_ from the event.
        if (ok && Client_.RegistersReceived() >= question.Count)
            answer.Outcome = {TReadOutcome::TKind::Data, 0};
        else
            answer.Outcome = ok ? TReadOutcome{} : Last_;
        break;
    }
    case TScanQuestion::TKind::Identify:
        if (Send(question.Unit, [&] {
                return Client_.ReadDeviceIdentification(kReadBasicObjects, question.ObjectId, answer.Pdu);
            }))
            answer.Outcome = {TReadOutcome::TKind::Data, 0};
        else
            answer.Outcome = Last_;
        break;
    }
    return answer;
}

TReadOutcome TScanLink::Read(std::uint8_t unit, std::uint16_t address, std::uint16_t count) {
    return Ask({TScanQuestion::TKind::Read, unit, address, count, 0}).Outcome;
}

TIdentifyOutcome TScanLink::Identify(std::uint8_t unit) {
    TIdentifyRun run(unit);
    // Every answer goes to the identification run, silent or not, until it has no further
    // question.
    while (const auto question = run.Question())
        run.Take(Ask(*question));
    return run.Outcome();
}

} // namespace zq::scan
