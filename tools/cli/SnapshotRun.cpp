/*
 * Runs one register snapshot over a controller session for the backup and compare subcommands, and
 * words a failed register in English. RunSnapshot connects and returns Unreachable when there is
 * no engine or no link. Otherwise it asks the caller for the snapshot, starts it and runs the
 * session until Done is true or a signal arrives. Every path stops the session before returning.
 */
#include "SnapshotRun.h"

#include "ExchangeTexts.h"

namespace zq::cli {

namespace {

// Maps each read failure kind to the exchange log's wording. None gives an empty string, and
// Exception and Gateway share the Modbus error text for the code.
std::string FailureLine(const TReadFailure& Failure) {
    using enum TReadFailureKind;
    switch (Failure.Kind) {
    case None:
        return {};
    case Exception:
    case Gateway:
        return ModbusErrorLine(Failure.Code);
    case TimedOut:
        return LinkErrorLine(TLinkError::TimedOut);
    case FunctionMismatch:
        return LinkErrorLine(TLinkError::FunctionMismatch);
    case TransactionMismatch:
        return LinkErrorLine(TLinkError::TransactionMismatch);
    case Transport:
        return TransportErrorLine(Failure.Code, Failure.Text);
    case LinkLost:
        return LinkErrorLine(TLinkError::Disconnected);
    case ShortReply:
        return ShortReplyLine(Failure.Carried, Failure.Asked);
    case Cancelled:
        return "Cancelled";
    }
    return {};
}

} // namespace

TSnapshotEnd RunSnapshot(TControllerSession& Session,
                         const std::function<TRegisterSnapshot&(TConnectionController&)>& MakeSnapshot) {
    TConnectionController& controller = Session.Controller();
    Session.Connect();
    // MakeSnapshot is never called when there is no engine or the link did not come up.
    if (controller.Engine() == nullptr || !controller.Linked()) {
        Session.Stop();
        return TSnapshotEnd::Unreachable;
    }
    TRegisterSnapshot& snapshot = MakeSnapshot(controller);
    snapshot.Start();
    // The snapshot ends by itself when the link goes: no deadline is needed.
    const TControllerSession::TEnd end = Session.Run([&] { return snapshot.Done(); });
    // On a signal, the snapshot is cancelled and the result is Interrupted, so some entries may be
    // left unread.
    if (end == TControllerSession::TEnd::Signal) {
        snapshot.Cancel();
        Session.Stop();
        return TSnapshotEnd::Interrupted;
    }
    (void)snapshot.Done();
    Session.Stop();
    return TSnapshotEnd::Done;
}

std::string MissingRegisterLineEn(const TSnapshotEntry& Entry) {
    return "Register " + std::to_string(Entry.Reg) + ": " + FailureLine(Entry.Failure);
}

} // namespace zq::cli
