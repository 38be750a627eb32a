/*
 * Formats the log line of one request. ClockText gives the local time to the millisecond.
 * FormatRequestLine joins the client, unit, function code and register range, then the outcome,
 * then the delay, split and CRC notes of requests that got a reply.
 */
#include "RequestLine.h"

#include <cstdio>
#include <ctime>

namespace zq::sim {

std::string ClockText(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    std::tm local{};
    // POSIX localtime_r fills the caller's struct instead of a shared one.
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    return text;
}

std::string FormatRequestLine(const RequestRecord& record) {
    std::string line = record.client + " unit " + std::to_string(record.request.unit);
    if (record.request.hasFunction)
        line += " fc " + std::to_string(record.request.function);
    const ServiceResult& result = record.result;
    if (result.hasRange) {
        // For example, first 10 and count 4 give "regs 10..13"; count 0 shows just first..first.
        const unsigned last = result.count == 0 ? result.first : result.first + result.count - 1u;
        line += " regs " + std::to_string(result.first) + ".." + std::to_string(last);
    }
    switch (record.outcome) {
    case Outcome::Served:
        line += " ok";
        break;
    case Outcome::DeviceException:
        line += " exception " + std::to_string(result.exception);
        break;
    case Outcome::InjectedException:
        line += " exception " + std::to_string(result.exception) + " (injected)";
        break;
    case Outcome::OtherUnit:
        // Over RTU no gateway answers for a missing unit: the line stays silent.
        if (result.exception == 0)
            line += " not answered (no such unit)";
        else
            line += " exception " + std::to_string(result.exception) + " (no such unit)";
        break;
    case Outcome::Dropped:
        line += " dropped";
        break;
    case Outcome::Probe:
        line += " header-only probe, ignored";
        break;
    }
    // Dropped and probe requests get no reply, so the delay, split and CRC notes do not apply to
    // them.
    if (record.outcome != Outcome::Dropped && record.outcome != Outcome::Probe) {
        if (record.delayMs > 0)
            line += ", delay " + std::to_string(record.delayMs) + " ms";
        if (record.pieces > 1)
            line += ", " + std::to_string(record.pieces) + " pieces";
        if (record.corruptCrc)
            line += ", CRC corrupted";
    }
    return line;
}

} // namespace zq::sim
