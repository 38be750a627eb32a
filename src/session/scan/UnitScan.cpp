#include "UnitScan.h"

namespace zq::scan {

bool IsPresent(const TReadOutcome& reply) {
    switch (reply.Kind) {
    case TReadOutcome::TKind::Data:
        return true;
    case TReadOutcome::TKind::Exception:
        return !IsGatewayException(reply.ExceptionCode);
    case TReadOutcome::TKind::Silent:
        return false;
    }
    return false;
}

TUnitScanResult ScanUnits(TScanLink& link, const TUnitScanOptions& options, const TScanProgress& progress,
                          const TUnitFound& found) {
    TUnitScanResult result;
    const int total = options.LastUnit >= options.FirstUnit ? options.LastUnit - options.FirstUnit + 1 : 0;
    try {
        for (int unit = options.FirstUnit; unit <= options.LastUnit; ++unit) {
            if (progress && !progress(result.Tried, total)) {
                result.Cancelled = true;
                break;
            }
            const auto id = static_cast<std::uint8_t>(unit);
            const TReadOutcome reply = link.Read(id, options.Address, 1);
            ++result.Tried;
            if (!IsPresent(reply))
                continue;
            TFoundUnit unitFound{id, reply, std::nullopt};
            if (options.Identify)
                unitFound.Identification = link.Identify(id);
            result.Found.push_back(unitFound);
            if (found)
                found(unitFound);
        }
    } catch (const ETcpError& error) {
        result.Unreachable = error.what();
    }
    if (progress && !result.Cancelled && !result.Unreachable)
        progress(result.Tried, total);
    return result;
}

} // namespace zq::scan
