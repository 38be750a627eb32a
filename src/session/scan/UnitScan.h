#pragma once
// The unit scan: each unit id of a range gets one read of one register, one request at a time
// (the serial line behind a converter carries one exchange at a time). A unit is present when it
// answers with data or with an exception other than the gateway's own 10 and 11.

#include "ScanLink.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zq::scan {

struct TUnitScanOptions {
    int FirstUnit = 1;
    int LastUnit = 247;
    std::uint16_t Address = 0; // wire address of the register read
    bool Identify = false;
};

struct TFoundUnit {
    std::uint8_t Unit = 0;
    TReadOutcome Reply; // Data or Exception
    // Filled when identification was asked for.
    std::optional<TIdentifyOutcome> Identification;
};

[[nodiscard]] bool IsPresent(const TReadOutcome& reply);

// The scan as questions and answers, for any link.
class TUnitScanRun {
public:
    explicit TUnitScanRun(const TUnitScanOptions& options);

    // The next request, or nullopt when every unit is tried.
    [[nodiscard]] std::optional<TScanQuestion> Question() const;
    // Whether Question() is the first one to its unit (the unit is about to be tried).
    [[nodiscard]] bool StartsUnit() const { return !Identify_ && Unit_ <= Options_.LastUnit; }
    // Takes the answer to Question(); gives the unit it completed, when it found one.
    std::optional<TFoundUnit> Take(const TScanAnswer& answer);

    [[nodiscard]] int Tried() const { return Tried_; }
    [[nodiscard]] int Total() const;
    [[nodiscard]] const std::vector<TFoundUnit>& Found() const { return Found_; }

private:
    std::optional<TFoundUnit> Complete(TFoundUnit unit);

    TUnitScanOptions Options_;
    int Unit_;
    int Tried_ = 0;
    std::optional<TFoundUnit> Identifying_;
    std::optional<TIdentifyRun> Identify_;
    std::vector<TFoundUnit> Found_;
};

struct TUnitScanResult {
    std::vector<TFoundUnit> Found;
    int Tried = 0;
    bool Cancelled = false;
    // The converter could not be reached (or was lost and not regained): its message.
    std::optional<std::string> Unreachable;
};

// Called before each unit is tried (tried so far, of total); false cancels the scan.
using TScanProgress = std::function<bool(int done, int total)>;
// Called as soon as a unit is found (and identified, when asked).
using TUnitFound = std::function<void(const TFoundUnit&)>;

[[nodiscard]] TUnitScanResult ScanUnits(TScanLink& link, const TUnitScanOptions& options,
                                        const TScanProgress& progress = {}, const TUnitFound& found = {});

} // namespace zq::scan
