/*
 * Turns one entry of the traffic ring into readable lines. DecodeTraffic first writes the time
 * lines, then goes by entry kind: sent and received bytes are decoded as a frame, while events and
 * verdicts give their note text, and verdicts also give their bytes in hex. TDecoder tells MBAP
 * from serial framing and decodes the PDU of the three register functions field by field. It shows
 * each register value in the kind the settings give that address. For a reply, the request it
 * answers is found by transaction id further back in the ring, so read values can be labelled with
 * register numbers.
 */
#include "TrafficDecode.h"

#include "ModbusFrame.h"
#include "ModbusUtils.h"
#include "ValueKinds.h"
#include "VelquaSettings.h"
#include "i18n/LocApplication.h"
#include "session/ExchangeLog.h"
#include "session/traffic/TrafficText.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace zq {

namespace {

using ModbusUtils::GetWordBE;

// Entries looked through for the request a reply answers.
constexpr std::size_t kRequestSearch = 512;

// What the request asked, as far as it is known.
struct TAsked {
    std::uint8_t Function = 0;
    // Unset when unknown, and then read values are labelled by position instead of by register.
    std::optional<std::uint16_t> Address;
};

// Collects the decoded text in Lines, and every helper appends to it.
class TDecoder {
public:
    TDecoder(const TTrafficDecodeContext& context, i18n::TLocApplication& texts)
        : Context_(context), Texts_(texts) {}

    std::vector<std::string> Lines;

    void Line(std::string_view key, std::string_view value) {
        // The label is the TRAFFIC text for key, followed by ": " and the value.
        Lines.push_back(Texts_.GetText("TRAFFIC", key) + ": " + std::string(value));
    }

    std::string Register(std::uint16_t wireAddress) const {
        // The shown number is wire address plus RegisterOffset, wrapped to 16 bits: offset 40001
        // and wire address 100 show 40101, while wire address 30000 wraps to 4465.
        return std::to_string(static_cast<std::uint16_t>(wireAddress + Context_.RegisterOffset));
    }

    // The value in the kind of the register at wireAddress; unsigned when the register is not known.
    std::string Value(std::optional<std::uint16_t> wireAddress, std::uint16_t value) const {
        std::uint8_t valType = 0;
        if (wireAddress) {
            // ValTypes is sorted by address and then type, so lower_bound with type 0 lands on the
            // first entry of that address, if it has one.
            const auto found = std::lower_bound(Context_.ValTypes.begin(), Context_.ValTypes.end(),
                                                std::make_pair(*wireAddress, std::uint8_t{0}));
            if (found != Context_.ValTypes.end() && found->first == *wireAddress)
                valType = found->second;
        }
        const TValKindFlags flags = ValKindFlags(valType);
        char raw[16];
        // The raw word always follows the formatted value, so 255 ends in "  (0x00FF)".
        std::snprintf(raw, sizeof raw, "  (0x%04X)", value);
        return RegValueToText(value, flags.Signed, flags.Decimal1, flags.Decimal2, flags.IsChar,
                              Context_.DecimalSeparator) +
               raw;
    }

    void Values(std::span<const std::uint8_t> data, std::optional<std::uint16_t> start) {
        // An odd byte left at the end is not shown.
        for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
            const auto n = static_cast<std::uint16_t>(i / 2);
            std::optional<std::uint16_t> address;
            if (start)
                address = static_cast<std::uint16_t>(*start + n);
            const std::string label = Texts_.GetText("TRAFFIC", "DREGISTER") + " " +
                                      (address ? Register(*address) : "+" + std::to_string(n));
            Lines.push_back(label + ": " + Value(address, GetWordBE(&data[i])));
        }
    }

    std::string FunctionName(std::uint8_t function) const {
        std::string text = std::to_string(function);
        // The exception flag is stripped, so 0x83 shows as 131 followed by the name of function 3.
        const auto plain = static_cast<std::uint8_t>(function & ~kExceptionFlag);
        switch (static_cast<TModBusFunction>(plain)) {
        case TModBusFunction::ReadHoldingRegisters:
        case TModBusFunction::WriteSingleRegister:
        case TModBusFunction::WriteMultipleRegisters:
            text += " (" + Texts_.GetText("TRAFFIC", "FN" + std::to_string(plain)) + ")";
            break;
        // Identification, like any function outside the enum, shows only its number.
        case TModBusFunction::ReadDeviceIdentification:
            break;
        }
        return text;
    }

    // The PDU: function code and data.
    void Pdu(std::span<const std::uint8_t> pdu, bool reply, const TAsked& asked) {
        if (pdu.empty()) {
            Line("DFUNCTION", "-");
            return;
        }
        const std::uint8_t function = pdu[0];
        Line("DFUNCTION", FunctionName(function));
        const auto data = pdu.subspan(1);
        const auto incomplete = [&] { Lines.push_back(Texts_.GetText("TRAFFIC", "DINCOMPLETE")); };
        if (function & kExceptionFlag) {
            if (data.empty())
                return incomplete();
            const std::string text = ModbusErrorText(data[0], Texts_);
            Line("DEXCEPTION",
                 std::to_string(data[0]) + (text.empty() ? std::string() : " \"" + text + "\""));
            return;
        }
        // The first data word is the start or register address of requests and write echoes, and
        // it is used only after the size checks below.
        const std::optional<std::uint16_t> address =
            data.size() >= 2 ? std::optional<std::uint16_t>(GetWordBE(&data[0])) : std::nullopt;
        switch (function) {
        case FunctionByte(TModBusFunction::ReadHoldingRegisters):
            if (reply) {
                if (data.empty())
                    return incomplete();
                Line("DBYTECOUNT", std::to_string(data[0]));
                // Only registers both counted and present are shown: a byte count of 6 with 4
                // bytes present shows 2 registers, then the incomplete line.
                Values(data.subspan(1, std::min<std::size_t>(data[0], data.size() - 1)),
                       asked.Function == FunctionByte(TModBusFunction::ReadHoldingRegisters) ? asked.Address
                                                                                             : std::nullopt);
                if (data.size() - 1 < data[0])
                    incomplete();
            } else {
                if (data.size() < 4)
                    return incomplete();
                // The size check above means address is set here.
                Line("DSTART", Register(*address));
                Line("DCOUNT", std::to_string(GetWordBE(&data[2])));
            }
            return;
        case FunctionByte(TModBusFunction::WriteSingleRegister):
            if (data.size() < 4)
                return incomplete();
            // Request and echo reply share this layout: the register, then its value.
            Line("DREGISTER", Register(*address));
            Line("DVALUE", Value(*address, GetWordBE(&data[2])));
            return;
        case FunctionByte(TModBusFunction::WriteMultipleRegisters):
            if (data.size() < 4)
                return incomplete();
            Line("DSTART", Register(*address));
            Line("DCOUNT", std::to_string(GetWordBE(&data[2])));
            // Only the request carries a byte count and values, while the reply echoes the start
            // and count.
            if (!reply) {
                if (data.size() < 5)
                    return incomplete();
                Line("DBYTECOUNT", std::to_string(data[4]));
                Values(data.subspan(5), address);
            }
            return;
        default:
            // Other functions show their data bytes as hex.
            Line("DDATA", HexText(data));
        }
    }

    // A frame: MBAP when its header says so, else a serial frame when its CRC is right, else MBAP
    // once more when only the length is off (a piece of a frame, or a sloppy converter's). A serial
    // read from address 0 looks like an MBAP header at first sight: its length tells them apart.
    void Frame(std::span<const std::uint8_t> bytes, bool reply, const TAsked& asked) {
        const bool mbap = bytes.size() >= 7 && GetWordBE(&bytes[MbapOffset::ProtocolId]) == 0;
        // The MBAP length counts the bytes after the prefix, so a length of 6 matches a 12-byte
        // frame.
        if (mbap && kMbapPrefixSize + GetWordBE(&bytes[MbapOffset::Length]) == bytes.size())
            return Mbap(bytes, reply, asked);
        // Four bytes is the least a serial frame can be: address, function and two CRC bytes.
        if (bytes.size() >= 4 && CrcRight(bytes))
            return Serial(bytes, reply, asked);
        // A zero protocol id with a length that does not match still decodes as MBAP once the CRC
        // has failed.
        if (mbap)
            return Mbap(bytes, reply, asked);
        Lines.push_back(Texts_.GetText("TRAFFIC", "DNOFRAME"));
    }

    static std::uint16_t CrcOf(std::span<const std::uint8_t> bytes) {
        // The CRC's low byte comes first: trailing bytes 0x34, 0x12 give 0x1234.
        return static_cast<std::uint16_t>(bytes[bytes.size() - 2] | bytes[bytes.size() - 1] << 8);
    }
    static bool CrcRight(std::span<const std::uint8_t> bytes) {
        return ModbusCrc16(bytes.first(bytes.size() - 2)) == CrcOf(bytes);
    }

    // A serial frame of at least 4 bytes: address, PDU, CRC (low byte first).
    void Serial(std::span<const std::uint8_t> bytes, bool reply, const TAsked& asked) {
        Line("DADDRESS", std::to_string(bytes[0]));
        // The PDU lies between the address byte and the two CRC bytes.
        Pdu(bytes.subspan(1, bytes.size() - 3), reply, asked);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", CrcOf(bytes));
        Line("DCRC", std::string(hex) + " " + Texts_.GetText("TRAFFIC", CrcRight(bytes) ? "DCRCOK" : "DCRCBAD"));
    }

    void Mbap(std::span<const std::uint8_t> bytes, bool reply, const TAsked& asked) {
        Line("DTRANSACTION", std::to_string(GetWordBE(&bytes[MbapOffset::TransactionId])));
        Line("DPROTOCOL", "0");
        Line("DLENGTH", std::to_string(GetWordBE(&bytes[MbapOffset::Length])));
        Line("DUNIT", std::to_string(bytes[MbapOffset::UnitId]));
        // A sent frame of only the 7-byte header has no PDU, so it gets the DPROBE line instead.
        if (bytes.size() == 7 && !reply) {
            Lines.push_back(Texts_.GetText("TRAFFIC", "DPROBE"));
            return;
        }
        Pdu(bytes.subspan(MbapOffset::FunctionCode), reply, asked);
    }

private:
    const TTrafficDecodeContext& Context_;
    i18n::TLocApplication& Texts_;
};

// The request with transaction id tid sent last before seq, if the ring still holds it.
TAsked AskedBefore(const TTrafficRing& ring, std::uint64_t seq, std::uint16_t tid) {
    // The search goes back at most kRequestSearch entries and never before FirstSeq: at seq 1000
    // it stops at 900 when FirstSeq is 900, and at 488 when FirstSeq is 0.
    const std::uint64_t stop = seq - std::min<std::uint64_t>(seq - ring.FirstSeq(), kRequestSearch);
    // Visits seq-1 down to stop, newest first, and never looks at seq itself.
    for (std::uint64_t s = seq; s-- > stop;) {
        const TTrafficRecord record = ring.At(s);
        const auto bytes = record.Bytes;
        // Twelve bytes hold the header, the function and the first data word, which is all that is
        // read here.
        if (record.Entry->Kind == TTrafficEntryKind::Sent && bytes.size() >= 12 &&
            GetWordBE(&bytes[MbapOffset::TransactionId]) == tid && GetWordBE(&bytes[MbapOffset::ProtocolId]) == 0)
            return {bytes[MbapOffset::FunctionCode], GetWordBE(&bytes[MbapOffset::Data])};
    }
    // With no match, function 0 and no address, read values are labelled by position.
    return {};
}

// Verdicts whose bytes form a frame worth decoding, while DroppedAfterReply and Resync show only
// their note and hex.
bool CarriesFrame(TTrafficVerdictKind kind) {
    switch (kind) {
    case TTrafficVerdictKind::Reply:
    case TTrafficVerdictKind::ShortRead:
    case TTrafficVerdictKind::Exception:
    case TTrafficVerdictKind::TooShort:
    case TTrafficVerdictKind::StaleTransaction:
    case TTrafficVerdictKind::FunctionMismatch:
    case TTrafficVerdictKind::CrcError:
        return true;
    case TTrafficVerdictKind::DroppedAfterReply:
    case TTrafficVerdictKind::Resync:
        return false;
    }
    return false;
}

} // namespace

TTrafficDecodeContext TrafficDecodeContextFor(const TVelquaSettings& settings, std::string decimalSeparator) {
    TTrafficDecodeContext context;
    context.RegisterOffset = settings.MBURHOffset;
    context.DecimalSeparator = std::move(decimalSeparator);
    for (const TMBURHProps& props : settings.MBURHProps)
        context.ValTypes.emplace_back(props.Addr, props.ValType);
    // Sorted for the lower_bound lookup in TDecoder::Value.
    std::sort(context.ValTypes.begin(), context.ValTypes.end());
    return context;
}

std::vector<std::string> DecodeTraffic(const TTrafficRing& ring, std::uint64_t seq,
                                       const TTrafficDecodeContext& context, i18n::TLocApplication& texts) {
    const TTrafficRecord record = ring.At(seq);
    const TTrafficEntry& entry = *record.Entry;
    TDecoder decoder(context, texts);
    decoder.Line("DTIME", TrafficTimeText(entry.WallUs));
    decoder.Line("DSINCE", std::to_string(entry.SinceConnectUs));
    switch (entry.Kind) {
    case TTrafficEntryKind::Sent:
        decoder.Line("DSENT", std::to_string(record.Bytes.size()));
        decoder.Frame(record.Bytes, false, {});
        break;
    case TTrafficEntryKind::Received: {
        decoder.Line("DRECEIVED", std::to_string(record.Bytes.size()));
        const auto bytes = record.Bytes;
        // The first two bytes are read as a transaction id whatever the framing turns out to be.
        const TAsked asked = bytes.size() >= 2 ? AskedBefore(ring, seq, GetWordBE(bytes.data())) : TAsked{};
        decoder.Frame(bytes, true, asked);
        break;
    }
    case TTrafficEntryKind::Event:
        decoder.Lines.push_back(TrafficNoteText(record, texts));
        break;
    case TTrafficEntryKind::Verdict: {
        decoder.Lines.push_back(TrafficNoteText(record, texts));
        decoder.Line("DBYTES", HexText(record.Bytes));
        if (!CarriesFrame(entry.Verdict()) || record.Bytes.empty())
            break;
        // A verdict entry carries the function and address of the request it judged.
        TAsked asked{entry.Function, entry.Address};
        if (entry.Verdict() == TTrafficVerdictKind::StaleTransaction)
            asked = AskedBefore(ring, seq, entry.ResponseTid);
        // Frame would refuse bytes with a bad CRC as serial, so a CRC error goes straight to
        // Serial once it has the 4 bytes Serial needs.
        if (entry.Verdict() == TTrafficVerdictKind::CrcError && record.Bytes.size() >= 4)
            decoder.Serial(record.Bytes, true, asked);
        else
            decoder.Frame(record.Bytes, true, asked);
        break;
    }
    }
    return std::move(decoder.Lines);
}

} // namespace zq
