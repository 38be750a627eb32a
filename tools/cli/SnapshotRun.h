#pragma once
// What the backup and compare subcommands share: a connection as poll's, one snapshot of registers
// read through it, and the failures worded in English as the exchange log words them.

#include "ControllerSession.h"

#include "ReadFailure.h"
#include "RegisterSnapshot.h"

#include <functional>
#include <string>

namespace zq::cli {

enum class TSnapshotEnd {
    Done,        // every register read or failed
    Unreachable, // the converter could not be connected to
    Interrupted, // SIGINT or SIGTERM: the snapshot is incomplete
};

// Connects; then MakeSnapshot (called with the connected controller) gives the snapshot, which is
// run until done; then the connection stops for good.
TSnapshotEnd RunSnapshot(TControllerSession& Session,
                         const std::function<TRegisterSnapshot&(TConnectionController&)>& MakeSnapshot);

// "Register N: Exception ModBus №2 "illegal data address"" and the like.
std::string MissingRegisterLineEn(const TSnapshotEntry& Entry);

} // namespace zq::cli
