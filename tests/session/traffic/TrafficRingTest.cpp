// The traffic ring, its texts and the decoded frame.
#include "session/traffic/TrafficDecode.h"
#include "session/traffic/TrafficRecorder.h"
#include "session/traffic/TrafficRing.h"
#include "session/traffic/TrafficText.h"

#include "VelquaSettings.h"
#include "i18n/BuiltInTables.h"
#include "i18n/LocApplication.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace zq {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

using TBytes = std::vector<std::uint8_t>;

i18n::TLocApplication& Texts(i18n::TLocCode language = i18n::kLocEnglish) {
    static i18n::TLocApplication app = [] {
        i18n::TLocApplication a;
        i18n::UseBuiltInTexts(a, i18n::kLocEnglish);
        return a;
    }();
    app.SetLanguage(language);
    return app;
}

TTrafficEntry Bytes(TTrafficEntryKind kind) {
    TTrafficEntry entry;
    entry.Kind = kind;
    return entry;
}

TBytes Filled(std::size_t size, std::uint8_t first) {
    TBytes bytes(size);
    // Bytes count up from first, wrapping at 256.
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

TEST(TrafficRingTest, KeepsTheLastEntriesWithTheirBytesAndNumbersThemForGood) {
    // Three entries of sizes 1 to 5 leave sequences 2 to 4. At takes a sequence number, while []
    // takes an index from the oldest kept entry.
    TTrafficRing ring(3);
    for (std::uint8_t i = 0; i < 5; ++i)
        ring.Append(Bytes(TTrafficEntryKind::Sent), Filled(i + 1u, i));
    ASSERT_EQ(ring.Size(), 3u);
    EXPECT_EQ(ring.FirstSeq(), 2u);
    EXPECT_EQ(ring.EndSeq(), 5u);
    EXPECT_THAT(ring.At(2).Bytes, ElementsAre(2, 3, 4));
    EXPECT_THAT(ring.At(4).Bytes, ElementsAre(4, 5, 6, 7, 8));

    // Clear keeps the numbering, so the next entry gets sequence 5.
    ring.Clear();
    EXPECT_TRUE(ring.Empty());
    EXPECT_EQ(ring.FirstSeq(), 5u);
    ring.Append(Bytes(TTrafficEntryKind::Received), Filled(2, 9));
    EXPECT_EQ(ring.At(5).Entry->Kind, TTrafficEntryKind::Received);
    EXPECT_THAT(ring[0].Bytes, ElementsAre(9, 10));
}

TEST(TrafficRingTest, LargePiecesCostEntriesNotMemory) {
    // 1,000 entries may hold about 272 kB: pieces of 4 kB drop the oldest sooner.
    TTrafficRing ring(1000);
    for (int i = 0; i < 2000; ++i)
        ring.Append(Bytes(TTrafficEntryKind::Received), Filled(4096, static_cast<std::uint8_t>(i)));
    EXPECT_LT(ring.Size(), 100u);
    EXPECT_LE(ring.BytesReserved(), 6 * TTrafficRing::kBlockSize);
    // What is kept is intact, the newest included.
    const TTrafficRecord last = ring.At(ring.EndSeq() - 1);
    EXPECT_EQ(last.Bytes.size(), 4096u);
    EXPECT_EQ(last.Bytes[0], static_cast<std::uint8_t>(1999));
    // Here entry s was filled from s, so its byte 1 is s + 1 modulo 256.
    EXPECT_EQ(ring.At(ring.FirstSeq()).Bytes[1], static_cast<std::uint8_t>(ring.FirstSeq() + 1));
}

TEST(TrafficRingTest, ASmallerCapacityDropsTheOldest) {
    TTrafficRing ring(10);
    for (std::uint8_t i = 0; i < 10; ++i)
        ring.Append(Bytes(TTrafficEntryKind::Sent), Filled(12, i));
    // Shrinking to 4 keeps sequences 6 to 9, and entry 6 was filled from 6.
    ring.SetCapacity(4);
    EXPECT_EQ(ring.Size(), 4u);
    EXPECT_EQ(ring.At(6).Bytes[0], 6);
}

TEST(TrafficRecorderTest, StampsEntriesAndKeepsTheVerdictsFields) {
    TTrafficRecorder recorder(100);
    std::vector<std::string> heard;
    // The first 13 characters are dropped so the lines don't depend on the clock; the time text is
    // 12 long.
    recorder.OnEntry = [&](const TTrafficRecord& record) { heard.push_back(TrafficLine(record, Texts()).substr(13)); };
    recorder.TrafficEvent(TTrafficEvent::Connecting, "127.0.0.1:1502");
    // TCP frame: transaction 1, length 6, unit 1, function 3, start 0, count 2.
    const TBytes request = {0, 1, 0, 0, 0, 6, 1, 3, 0, 0, 0, 2};
    recorder.TrafficBytes(TTrafficDirection::Sent, request);
    const TBytes reply = {0, 1, 0, 0, 0, 7, 1, 3, 4, 0, 1, 0, 2};
    recorder.TrafficBytes(TTrafficDirection::Received, reply);
    TTrafficVerdict verdict;
    verdict.Kind = TTrafficVerdictKind::Reply;
    verdict.RequestTid = 1;
    verdict.Function = 3;
    verdict.Count = 2;
    verdict.Registers = 2;
    verdict.RoundTripUs = 1250;
    verdict.Bytes = reply;
    // The verdict becomes ring entry 3 and keeps the reply bytes and register count it carries.
    recorder.TrafficVerdict(verdict);
    recorder.TrafficEvent(TTrafficEvent::TimedOut, "2");

    EXPECT_THAT(heard, ElementsAre("-- Connecting to 127.0.0.1:1502", "TX 00 01 00 00 00 06 01 03 00 00 00 02",
                                   "RX 00 01 00 00 00 07 01 03 04 00 01 00 02",
                                   "-- Reply to transaction 1, 1.250 ms", "-- Time-out, transaction 2"));
    const TTrafficRing& ring = recorder.Ring();
    const TTrafficEntry& judged = *ring[3].Entry;
    EXPECT_EQ(judged.Verdict(), TTrafficVerdictKind::Reply);
    EXPECT_EQ(judged.Registers, 2);
    EXPECT_THAT(ring[3].Bytes, testing::ElementsAreArray(reply));
    // Both time stamps must not go backwards across entries.
    EXPECT_GE(ring[4].Entry->SinceConnectUs, ring[1].Entry->SinceConnectUs);
    EXPECT_GE(ring[4].Entry->WallUs, ring[0].Entry->WallUs);
    // A time-out counts as an error, a judged reply as normal.
    EXPECT_EQ(TrafficSeverity(*ring[4].Entry), TTrafficSeverity::Error);
    EXPECT_EQ(TrafficSeverity(*ring[3].Entry), TTrafficSeverity::Normal);
}

TEST(TrafficTextTest, TimeIsLocalWithMilliseconds) {
    // 123456 microseconds past the second shows as ".123". Only that part is checked, since the
    // hours depend on the local time zone.
    const std::string text = TrafficTimeText(1'700'000'000'123'456);
    ASSERT_EQ(text.size(), 12u);
    EXPECT_EQ(text.substr(8), ".123");
    EXPECT_EQ(HexText(TBytes{0x0A, 0xFF, 0}), "0A FF 00");
}

TEST(TrafficTextTest, VerdictsSpeakBothLanguages) {
    TTrafficRing ring;
    TTrafficEntry entry = Bytes(TTrafficEntryKind::Verdict);
    entry.What = static_cast<std::uint8_t>(TTrafficVerdictKind::Exception);
    entry.Code = 2;
    entry.RequestTid = 7;
    // An exception verdict's note names the code and the transaction in the chosen language.
    ring.Append(entry, TBytes{0, 7, 0, 0, 0, 3, 1, 0x83, 2});
    EXPECT_THAT(TrafficNoteText(ring[0], Texts(i18n::kLocEnglish)), HasSubstr("Exception 2"));
    EXPECT_THAT(TrafficNoteText(ring[0], Texts(i18n::kLocEnglish)), HasSubstr("transaction 7"));
    EXPECT_THAT(TrafficNoteText(ring[0], Texts(i18n::kLocRussian)), HasSubstr("Исключение 2"));
    // Restores English on the shared object for the tests after this one.
    Texts(i18n::kLocEnglish);
}

TEST(TrafficDecodeTest, ShowsTheRequestAndTheReplyValuesInTheRegistersKinds) {
    TVelquaSettings settings;
    // With offset 1 the request's address 10 shows as register 11. Stored address 11 is the
    // request's second register, shown as 12, whose 0xFFF6 is -10 and with one decimal "-1,0".
    settings.MBURHOffset = 1;
    settings.MBURHProps.push_back(TMBURHProps{});
    settings.MBURHProps.back().Addr = 11;
    settings.MBURHProps.back().ValType = 6; // signed, one decimal
    const TTrafficDecodeContext context = TrafficDecodeContextFor(settings, ",");
    TTrafficRing ring;
    ring.Append(Bytes(TTrafficEntryKind::Sent), TBytes{0, 5, 0, 0, 0, 6, 1, 3, 0, 10, 0, 2});
    ring.Append(Bytes(TTrafficEntryKind::Received), TBytes{0, 5, 0, 0, 0, 7, 1, 3, 4, 0, 7, 0xFF, 0xF6});

    const auto request = DecodeTraffic(ring, 0, context, Texts());
    EXPECT_THAT(request, Contains("Transaction: 5"));
    EXPECT_THAT(request, Contains("Function: 3 (Read Holding Registers)"));
    EXPECT_THAT(request, Contains("Start register: 11"));
    EXPECT_THAT(request, Contains("Count: 2"));

    const auto reply = DecodeTraffic(ring, 1, context, Texts());
    EXPECT_THAT(reply, Contains("Byte count: 4"));
    EXPECT_THAT(reply, Contains("Register 11: 7  (0x0007)"));
    EXPECT_THAT(reply, Contains("Register 12: -1,0  (0xFFF6)"));
}

TEST(TrafficDecodeTest, ShowsExceptionsSerialFramesAndWhatIsNoFrame) {
    TTrafficRing ring;
    TTrafficEntry verdict = Bytes(TTrafficEntryKind::Verdict);
    verdict.What = static_cast<std::uint8_t>(TTrafficVerdictKind::Exception);
    verdict.Function = 3;
    verdict.Code = 2;
    // An exception reply on TCP; the decoded text names the exception code.
    ring.Append(verdict, TBytes{0, 1, 0, 0, 0, 3, 1, 0x83, 2});
    // An RTU request: unit 1, function 3, start 0, count 10, with its CRC appended low byte first.
    TBytes serial = {1, 3, 0, 0, 0, 10};
    const std::uint16_t crc = ModbusCrc16(serial);
    serial.push_back(static_cast<std::uint8_t>(crc));
    serial.push_back(static_cast<std::uint8_t>(crc >> 8));
    ring.Append(Bytes(TTrafficEntryKind::Sent), serial);
    // Three bytes form neither framing.
    ring.Append(Bytes(TTrafficEntryKind::Received), TBytes{0x12, 0x34, 0x56});

    EXPECT_THAT(DecodeTraffic(ring, 0, {}, Texts()), Contains("Exception: 2 \"illegal data address\""));
    const auto rtu = DecodeTraffic(ring, 1, {}, Texts());
    EXPECT_THAT(rtu, Contains("Device address: 1"));
    EXPECT_THAT(rtu, Contains("Count: 10"));
    EXPECT_THAT(rtu, Contains(HasSubstr("CRC: ")));
    EXPECT_THAT(DecodeTraffic(ring, 2, {}, Texts()), Contains("Not a Modbus frame"));

    // A serial reply whose CRC is wrong is still taken apart, and says so.
    TTrafficEntry crcError = Bytes(TTrafficEntryKind::Verdict);
    crcError.What = static_cast<std::uint8_t>(TTrafficVerdictKind::CrcError);
    crcError.Function = 3;
    crcError.Address = 4;
    // Unit 1, function 3, byte count 2, value 9, then CRC bytes 12 34, shown low byte first as
    // "3412". The verdict's Address 4 names the register.
    ring.Append(crcError, TBytes{1, 3, 2, 0, 9, 0x12, 0x34});
    const auto wrong = DecodeTraffic(ring, 3, {}, Texts());
    EXPECT_THAT(wrong, Contains("Register 4: 9  (0x0009)"));
    EXPECT_THAT(wrong, Contains("CRC: 3412 wrong"));
}

} // namespace
} // namespace zq
