/*
 * Turns an engine operation record into a TReadFailure by checking its error flags in a fixed
 * order. It decides which failures justify splitting a request, and words each failure kind with
 * the MAIN and DEVBACKUP texts and the exchange log's message helpers.
 */
#include "ReadFailure.h"

#include "ModbusFrame.h"
#include "i18n/LocApplication.h"
#include "session/ExchangeLog.h"

namespace zq {

namespace {

std::string Main(std::string_view key) {
    return i18n::LocText("MAIN", key);
}

std::string LinkText(std::string_view cneKey) {
    // Every link failure shares the STER prefix and LinkErrorMessage's wording around the given
    // CNE text.
    return Main("STER") + " " + LinkErrorMessage(Main(cneKey), i18n::LocApplication);
}

} // namespace

TReadFailure ReadFailureOf(const engine::TMBUOperation& Operation) {
    TReadFailure failure;
    using enum TReadFailureKind;
    // The flags are checked in this order, so a transport error wins over any others set with it.
    // A record with none of them set is taken as a device exception, with ModbusError as its code.
    if (Operation.TransportError) {
        failure.Kind = Transport;
        failure.Code = Operation.TransportErrorCode;
        failure.Text = Operation.TransportErrorText;
    } else if (Operation.NotConnected || Operation.OtherError) {
        failure.Kind = LinkLost;
    } else if (Operation.TimedOut) {
        failure.Kind = TimedOut;
    } else if (Operation.FuncMismatch) {
        failure.Kind = FunctionMismatch;
    } else if (Operation.TIDMismatch) {
        failure.Kind = TransactionMismatch;
    } else {
        failure.Code = Operation.ModbusError;
        // The same code is worded as a gateway error or a device exception depending on
        // IsGatewayException.
        failure.Kind = IsGatewayException(Operation.ModbusError) ? Gateway : Exception;
    }
    return failure;
}

bool MayPassInPart(const TReadFailure& Failure) {
    // A device refuses a whole request for one register it lacks (exception 2) or for a count it
    // will not serve at once (3); a shorter request may pass. A gateway without an answer, a
    // time-out or the link says nothing about the registers.
    return Failure.Kind == TReadFailureKind::Exception || Failure.Kind == TReadFailureKind::ShortReply;
}

std::string ReadFailureText(const TReadFailure& Failure) {
    using enum TReadFailureKind;
    switch (Failure.Kind) {
    case None:
        return {};
    case Exception:
    case Gateway:
        return Main(Failure.Kind == Gateway ? "STER" : "STEXC") + " " +
               ModbusErrorMessage(Failure.Code, ModbusErrorText(Failure.Code, i18n::LocApplication));
    case TimedOut:
        return LinkText("CNE3");
    case FunctionMismatch:
        return LinkText("CNE4");
    case TransactionMismatch:
        return LinkText("CNE5");
    case Transport:
        return Main("STER") + " " + TransportErrorMessage(Failure.Code, Failure.Text);
    case LinkLost:
        return LinkText("CNE2");
    case ShortReply:
        // Shows how many registers came of those asked, e.g. (0/8) when a reply for eight
        // registers carried none.
        return i18n::LocText("DEVBACKUP", "SHORTREPLY") + " (" + std::to_string(Failure.Carried) + "/" +
               std::to_string(Failure.Asked) + ")";
    case Cancelled:
        return i18n::LocText("DEVBACKUP", "CANCELLED");
    }
    // Reached only for a value outside the enum.
    return {};
}

} // namespace zq
