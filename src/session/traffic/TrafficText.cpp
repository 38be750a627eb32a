/*
 * Turns ring records into display text: one line per entry made of the local time, the direction,
 * and either the hex bytes or a localized note, plus a severity for each entry. Notes take their
 * templates from the "TRAFFIC" section of the texts. FillPlaces fills their %1.. places with the
 * entry's facts (transaction ids, counts, codes, round-trip times) or with the event's detail,
 * which the ring stores as the entry's bytes.
 */
#include "TrafficText.h"

#include "i18n/LocApplication.h"
#include "session/ExchangeLog.h"

#include <cstdio>
#include <ctime>

namespace zq {

namespace {

std::string Text(i18n::TLocApplication& texts, std::string_view key) {
    return texts.GetText("TRAFFIC", key);
}

// Microseconds as milliseconds with three decimals: 1250 gives "1.250", 7 gives "0.007".
std::string Ms(std::uint32_t us) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%u.%03u", us / 1000, us % 1000);
    return buffer;
}

// The detail is viewed in place, not copied, so it is valid only while the record is.
std::string_view Detail(const TTrafficRecord& record) {
    return {reinterpret_cast<const char*>(record.Bytes.data()), record.Bytes.size()};
}

std::string EventText(const TTrafficRecord& record, i18n::TLocApplication& texts) {
    const std::string_view detail = Detail(record);
    switch (record.Entry->Event()) {
    case TTrafficEvent::Connecting:
        return FillPlaces(Text(texts, "ECONNECTING"), {detail});
    case TTrafficEvent::Connected:
        return Text(texts, "ECONNECTED");
    case TTrafficEvent::ConnectFailed:
        return FillPlaces(Text(texts, "ECONNECTFAILED"), {detail});
    case TTrafficEvent::Disconnected:
        return Text(texts, "EDISCONNECTED");
    case TTrafficEvent::ConnectionLost:
        return FillPlaces(Text(texts, "ELOST"), {detail});
    case TTrafficEvent::ReconnectTry:
        return FillPlaces(Text(texts, "ERECONNECT"), {detail});
    case TTrafficEvent::TimedOut:
        return FillPlaces(Text(texts, "ETIMEOUT"), {detail});
    }
    // Reached only when What holds no known event; the note is then empty.
    return {};
}

std::string VerdictText(const TTrafficRecord& record, i18n::TLocApplication& texts) {
    const TTrafficEntry& e = *record.Entry;
    const std::string tid = std::to_string(e.RequestTid);
    switch (e.Verdict()) {
    case TTrafficVerdictKind::Reply:
        // Round-trip times are shown in milliseconds through Ms.
        return FillPlaces(Text(texts, "VREPLY"), {tid, Ms(e.RoundTripUs)});
    case TTrafficVerdictKind::ShortRead:
        return FillPlaces(Text(texts, "VSHORTREAD"),
                          {tid, std::to_string(e.Registers), std::to_string(e.Count), Ms(e.RoundTripUs)});
    case TTrafficVerdictKind::Exception: {
        return FillPlaces(Text(texts, "VEXCEPTION"),
                          {std::to_string(e.Code), ModbusErrorText(e.Code, texts), tid});
    }
    case TTrafficVerdictKind::TooShort:
        // The length here is that of the bytes stored with the verdict, not a field of the facts.
        return FillPlaces(Text(texts, "VTOOSHORT"), {std::to_string(record.Bytes.size()), tid, std::to_string(e.Code)});
    case TTrafficVerdictKind::StaleTransaction:
        return FillPlaces(Text(texts, "VSTALE"), {std::to_string(e.ResponseTid), tid});
    case TTrafficVerdictKind::FunctionMismatch:
        return FillPlaces(Text(texts, "VFUNCTION"), {std::to_string(e.Function), std::to_string(e.Code)});
    case TTrafficVerdictKind::DroppedAfterReply:
        return FillPlaces(Text(texts, "VDROPPED"), {std::to_string(record.Bytes.size())});
    case TTrafficVerdictKind::Resync:
        return FillPlaces(Text(texts, "VRESYNC"), {std::to_string(record.Bytes.size())});
    case TTrafficVerdictKind::CrcError:
        return Text(texts, "VCRC");
    }
    return {};
}

} // namespace

std::string FillPlaces(std::string_view text, std::initializer_list<std::string_view> arguments) {
    std::string result;
    result.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only %1 to %9 are places, %1 being the first argument. A place with no argument is
        // removed, and a '%' followed by anything else, or at the end, is copied. Example: "%2 of
        // %1" with {"a", "b"} gives "b of a"; "%10" is the first argument followed by '0'.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < arguments.size())
                result += *(arguments.begin() + n);
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

TTrafficSeverity TrafficSeverity(const TTrafficEntry& entry) {
    switch (entry.Kind) {
    case TTrafficEntryKind::Sent:
    case TTrafficEntryKind::Received:
        return TTrafficSeverity::Normal;
    case TTrafficEntryKind::Event:
        switch (entry.Event()) {
        case TTrafficEvent::Connecting:
        case TTrafficEvent::Connected:
        case TTrafficEvent::Disconnected:
            return TTrafficSeverity::Normal;
        case TTrafficEvent::ReconnectTry:
            return TTrafficSeverity::Warning;
        case TTrafficEvent::ConnectFailed:
        case TTrafficEvent::ConnectionLost:
        case TTrafficEvent::TimedOut:
            return TTrafficSeverity::Error;
        }
        break;
    case TTrafficEntryKind::Verdict:
        switch (entry.Verdict()) {
        case TTrafficVerdictKind::Reply:
            return TTrafficSeverity::Normal;
        case TTrafficVerdictKind::ShortRead:
        case TTrafficVerdictKind::StaleTransaction:
        case TTrafficVerdictKind::DroppedAfterReply:
        case TTrafficVerdictKind::Resync:
            return TTrafficSeverity::Warning;
        case TTrafficVerdictKind::Exception:
        case TTrafficVerdictKind::TooShort:
        case TTrafficVerdictKind::FunctionMismatch:
        case TTrafficVerdictKind::CrcError:
            return TTrafficSeverity::Error;
        }
        break;
    }
    // An unknown Kind, or an unknown event or verdict code after the breaks above, counts as an
    // error.
    return TTrafficSeverity::Error;
}

std::string TrafficTimeText(std::int64_t wallUs) {
    const std::time_t seconds = static_cast<std::time_t>(wallUs / 1'000'000);
    std::tm local{};
    // localtime_r is the reentrant POSIX conversion to the local time zone.
    localtime_r(&seconds, &local);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(wallUs % 1'000'000 / 1000));
    return buffer;
}

std::string_view TrafficDirectionText(TTrafficEntryKind kind) {
    switch (kind) {
    case TTrafficEntryKind::Sent:
        return "TX";
    case TTrafficEntryKind::Received:
        return "RX";
    case TTrafficEntryKind::Event:
    case TTrafficEntryKind::Verdict:
        return "--";
    }
    return "--";
}

std::string HexText(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        // A space goes before every byte but the first; the reserve of three characters per byte
        // covers that.
        if (!text.empty())
            text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::string TrafficNoteText(const TTrafficRecord& record, i18n::TLocApplication& texts) {
    switch (record.Entry->Kind) {
    case TTrafficEntryKind::Sent:
    case TTrafficEntryKind::Received:
        return {};
    case TTrafficEntryKind::Event:
        return EventText(record, texts);
    case TTrafficEntryKind::Verdict:
        return VerdictText(record, texts);
    }
    return {};
}

std::string TrafficLine(const TTrafficRecord& record, i18n::TLocApplication& texts) {
    const TTrafficEntryKind kind = record.Entry->Kind;
    // Sent and received entries show their bytes in hex; events and verdicts show their note
    // instead.
    const bool bytes = kind == TTrafficEntryKind::Sent || kind == TTrafficEntryKind::Received;
    return TrafficTimeText(record.Entry->WallUs) + " " + std::string(TrafficDirectionText(kind)) + " " +
           (bytes ? HexText(record.Bytes) : TrafficNoteText(record, texts));
}

} // namespace zq
