#pragma once
// One write set followed through an engine for the apply subcommand: which
// entries the device took, which it refused, whether the link failed, and,
// after the writes, whether every register written reads back as written.
// The engine's own events still reach the handlers it had (the controller's),
// so the exchange log is the window's.

#include "engine/Connection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zq::cli {

class TWriteSetApply {
public:
    // Hooks in front of the engine's written and error events. The engine
    // must stay the one the set was loaded into; a new engine (a reconnect)
    // has lost the set.
    explicit TWriteSetApply(engine::TMBUConnection& Engine);

    // Every entry has been sent (written or failed).
    [[nodiscard]] bool WritesDone() const;
    // The registers written to be read from the device again.
    void StartReadBack();
    // Every register written has been read since StartReadBack.
    [[nodiscard]] bool ReadBackDone() const;
    // One line per register written that reads back otherwise or was not
    // read back (yet).
    [[nodiscard]] std::vector<std::string> ReadBackDifferences() const;

    struct TWrite {
        std::uint16_t Reg = 0;
        std::uint16_t Value = 0;
    };
    [[nodiscard]] const std::vector<TWrite>& Written() const { return FWritten; }
    // Writes answered with a Modbus exception, as
    // Register 29: Exception ModBus №2 "illegal data address".
    [[nodiscard]] const std::vector<std::string>& Refused() const { return FRefused; }
    // A request failed on the link (time-out, mismatch, transport, lost link,
    // a gateway without an answer from the device).
    [[nodiscard]] bool LinkFailed() const { return FLinkFailed; }

private:
    [[nodiscard]] engine::TMBUTransferWindow* WindowOf(std::uint16_t Reg) const;

    engine::TMBUConnection& FEngine;
    std::vector<TWrite> FWritten;
    std::vector<std::string> FRefused;
    bool FLinkFailed = false;
};

} // namespace zq::cli
