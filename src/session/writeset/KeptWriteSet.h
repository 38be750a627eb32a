#pragma once
// The register write set between two engines. Its entries live in the engine's windows, and an
// automatic reconnect (or a link lost for good) replaces or ends the engine: the entries are
// taken from the engine that goes and given to the next one built for the same device, so what
// the user typed is dropped only on the user's Disconnect or a change of device.

#include "VelquaSettings.h"
#include "engine/Connection.h"

#include <cstdint>
#include <vector>

namespace zq {

class TKeptWriteSet {
public:
    // Keeps the engine's marked registers and whether it was writing them, in place of what was
    // kept; an engine that never got its windows (its connect failed) leaves the kept set alone.
    void Take(const engine::TMBUConnection& Engine);
    // Marks the kept registers again in the engine's windows (where they still take their
    // values), lets it go on writing when it was, and forgets them. The entries given.
    std::uint32_t GiveTo(engine::TMBUConnection& Engine);
    void Clear();
    [[nodiscard]] std::uint32_t Count() const { return static_cast<std::uint32_t>(FEntries.size()); }

private:
    struct TEntry {
        std::uint16_t Reg;
        std::uint16_t Value;
    };
    std::vector<TEntry> FEntries;
    bool FWritePending = false;
};

// Whether a write set made for one configuration's device still means the same registers of the
// same device under another: the same converter, unit and register description.
[[nodiscard]] bool SameWriteSetDevice(const TVelquaSettings& A, const TVelquaSettings& B);

} // namespace zq
