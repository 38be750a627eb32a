// The simulator served in-process and driven through our own Modbus client:
// the client's waiting hook polls the server, so both run on this thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ModBusClient.h"
#include "SimServer.h"

namespace zq::sim {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

class SimServerTest : public ::testing::Test {
protected:
    void Start(SimOptions options, SimDevice device = SimDevice::AllRegisters()) {
        options.listenPort = 0;
        server_ = std::make_unique<SimServer>(options, std::move(device), 1, &log_);
        const StartResult started = server_->Start();
        ASSERT_TRUE(started.ok) << started.error;
    }

    std::unique_ptr<TModBusClient> Connected(TModbusProtocol protocol = TModbusProtocol::Tcp) {
        auto client = std::make_unique<TModBusClient>();
        client->Protocol = protocol;
        client->Host = "127.0.0.1";
        client->Port = server_->Port();
        client->AutoConnect = false;
        client->BaseRegister = 0;
        client->UnitID = 1;
        client->TimeOut = 2000;
        client->OnTimeOutWait = [this](TModBusClient&) { server_->Poll(0); };
        client->OnTimeOutError = [this](TModBusClient&) { events_.push_back("timeout"); };
        client->OnCrcError = [this](TModBusClient&) { events_.push_back("crc"); };
        client->OnResponseError = [this](std::uint8_t fc, std::uint8_t code, const TModBusResponseBuffer&) {
            events_.push_back("error " + std::to_string(fc) + " " + std::to_string(code));
        };
        client->Connect(1000);
        return client;
    }

    // Reads one register; the value lands in lastRead_.
    bool ReadOne(TModBusClient& client, std::uint16_t reg = 0) {
        std::vector<std::uint16_t> value(1);
        const bool ok = client.ReadHoldingRegisters(reg, 1, value);
        lastRead_ = value[0];
        return ok;
    }

    // A plain socket for what our client never sends.
    int RawConnection() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server_->Port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        rawSockets_.push_back(fd);
        return fd;
    }

    // Polls the server until fd has something to read (or 2 s pass); returns
    // what one recv gives, empty when the connection was closed.
    Bytes ReceiveOnce(int fd) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        pollfd watched{fd, POLLIN, 0};
        while (::poll(&watched, 1, 0) == 0 && std::chrono::steady_clock::now() < deadline)
            server_->Poll(10);
        Bytes bytes(300);
        const ssize_t got = ::recv(fd, bytes.data(), bytes.size(), MSG_DONTWAIT);
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return bytes;
    }

    // Polls the server until the peer closes fd (or 2 s pass); returns all it sent.
    Bytes ReceiveToTheEnd(int fd, bool* closed) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        Bytes all;
        *closed = false;
        while (std::chrono::steady_clock::now() < deadline) {
            server_->Poll(10);
            std::uint8_t chunk[512];
            const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got == 0) {
                *closed = true;
                break;
            }
            if (got > 0)
                all.insert(all.end(), chunk, chunk + got);
        }
        return all;
    }

    void TearDown() override {
        for (int fd : rawSockets_)
            ::close(fd);
    }

    std::ostringstream log_;
    std::unique_ptr<SimServer> server_;
    std::vector<std::string> events_;
    std::vector<int> rawSockets_;
    std::uint16_t lastRead_ = 0;
};

const Bytes kReadTwoFrom10 = {0, 7, 0, 0, 0, 6, 1, 3, 0, 10, 0, 2};

TEST_F(SimServerTest, WritesWithBothFunctionsAndReadsThemBack) {
    Start({});
    auto client = Connected();
    ASSERT_TRUE(client->WriteRegister(100, 0xBEEF));
    const std::vector<std::uint16_t> values = {1, 2, 65535};
    ASSERT_TRUE(client->WriteRegisters(101, values));
    std::vector<std::uint16_t> read(4);
    ASSERT_TRUE(client->ReadHoldingRegisters(100, 4, read));
    EXPECT_THAT(read, ElementsAre(0xBEEF, 1, 2, 65535));
    EXPECT_TRUE(events_.empty());
    EXPECT_THAT(log_.str(), HasSubstr("unit 1 fc 16 regs 101..103 ok"));
    EXPECT_THAT(log_.str(), HasSubstr("unit 1 fc 3 regs 100..103 ok"));
}

TEST_F(SimServerTest, ReadsAreRefusedOutsideTheDescribedGroups) {
    Start({}, SimDevice::Described({{0, 9}}, {}));
    auto client = Connected();
    std::vector<std::uint16_t> read(10);
    EXPECT_TRUE(client->ReadHoldingRegisters(0, 10, read));
    EXPECT_FALSE(client->ReadHoldingRegisters(5, 6, read));
    EXPECT_FALSE(client->WriteRegister(10, 1));
    EXPECT_THAT(events_, ElementsAre("error 3 2", "error 6 2"));
}

TEST_F(SimServerTest, AnyOtherFunctionGetsException1) {
    Start({});
    const int fd = RawConnection();
    // Function 22, mask write register: not served.
    const Bytes maskWrite = {0, 9, 0, 0, 0, 8, 1, 22, 0, 0, 0xFF, 0, 0, 1};
    ::send(fd, maskWrite.data(), maskWrite.size(), 0);
    EXPECT_THAT(ReceiveOnce(fd), ElementsAre(0, 9, 0, 0, 0, 3, 1, 0x96, 1));
}

TEST_F(SimServerTest, InjectedExceptionsReachTheClientWithTheirCode) {
    Start({.exceptionRate = 1.0, .exceptionCode = 11});
    auto client = Connected();
    EXPECT_FALSE(client->WriteRegister(0, 1));
    Start({.exceptionRate = 1.0, .exceptionCode = 1});
    client = Connected();
    EXPECT_FALSE(ReadOne(*client));
    EXPECT_THAT(events_, ElementsAre("error 6 11", "error 3 1"));
}

TEST_F(SimServerTest, AnotherUnitIdGetsTheGatewaysNoResponseException) {
    Start({.unit = 5});
    auto client = Connected();
    EXPECT_FALSE(ReadOne(*client));
    client->UnitID = 5;
    EXPECT_TRUE(ReadOne(*client));
    EXPECT_THAT(events_, ElementsAre("error 3 11"));
}

// The reply leaves in three pieces, each its own segment; our client frames
// replies by the MBAP Length and so still succeeds.
TEST_F(SimServerTest, SplitRepliesArriveInPiecesAndStillSucceed) {
    Start({.splitPieces = 3});

    const int fd = RawConnection();
    ::send(fd, kReadTwoFrom10.data(), kReadTwoFrom10.size(), 0);
    const Bytes firstPiece = ReceiveOnce(fd);
    EXPECT_EQ(firstPiece.size(), 13u / 3);

    auto client = Connected();
    ASSERT_TRUE(client->WriteRegister(7, 4242));
    std::vector<std::uint16_t> read(125);
    ASSERT_TRUE(client->ReadHoldingRegisters(0, 125, read));
    EXPECT_EQ(read[7], 4242);
    EXPECT_TRUE(events_.empty());
    EXPECT_THAT(log_.str(), HasSubstr("fc 3 regs 0..124 ok, 3 pieces"));
}

// A transparent converter: the fault switches work as over Modbus TCP.
TEST_F(SimServerTest, RtuServesBothWriteFunctionsAndReadsInPieces) {
    Start({.splitPieces = 3, .rtu = true});
    auto client = Connected(TModbusProtocol::Rtu);
    ASSERT_TRUE(client->WriteRegister(7, 4242));
    const std::uint16_t many[] = {1, 2};
    ASSERT_TRUE(client->WriteRegisters(8, many));
    std::vector<std::uint16_t> read(125);
    ASSERT_TRUE(client->ReadHoldingRegisters(0, 125, read));
    EXPECT_THAT(std::vector<std::uint16_t>(read.begin() + 7, read.begin() + 10), ElementsAre(4242, 1, 2));
    EXPECT_TRUE(events_.empty());
    EXPECT_THAT(log_.str(), HasSubstr("fc 3 regs 0..124 ok, 3 pieces"));
}

TEST_F(SimServerTest, RtuCrcErrorRateCorruptsTheReplies) {
    Start({.rtu = true, .crcErrorRate = 1.0});
    auto client = Connected(TModbusProtocol::Rtu);
    client->TimeOut = 200;
    EXPECT_FALSE(ReadOne(*client));
    EXPECT_THAT(events_, ElementsAre("crc"));
    EXPECT_THAT(log_.str(), HasSubstr("fc 3 regs 0..0 ok, CRC corrupted"));
}

TEST_F(SimServerTest, RtuMissingUnitStaysSilentAndABadCrcRequestIsSkipped) {
    Start({.unit = 5, .rtu = true});
    auto client = Connected(TModbusProtocol::Rtu);
    client->TimeOut = 200;
    EXPECT_FALSE(ReadOne(*client));
    EXPECT_THAT(events_, ElementsAre("timeout"));
    EXPECT_THAT(log_.str(), HasSubstr("not answered (no such unit)"));

    // Noise and a request with a broken CRC before a good one: only the good one is answered.
    const int fd = RawConnection();
    const Bytes sent = {0xFF, 0x05, 0x03, 0x00, 0x0A, 0x00, 0x01, 0x00, 0x00,
                        0x05, 0x03, 0x00, 0x0A, 0x00, 0x01, 0xA5, 0x8C};
    ::send(fd, sent.data(), sent.size(), 0);
    const Bytes reply = ReceiveOnce(fd);
    ASSERT_EQ(reply.size(), 7u);
    EXPECT_THAT(Bytes(reply.begin(), reply.begin() + 3), ElementsAre(0x05, 0x03, 0x02));
}

TEST_F(SimServerTest, DroppedRequestsEndInTimeOuts) {
    Start({.dropRate = 1.0});
    auto client = Connected();
    client->TimeOut = 200;
    EXPECT_FALSE(ReadOne(*client));
    EXPECT_FALSE(client->WriteRegister(0, 1));
    EXPECT_THAT(events_, ElementsAre("timeout", "timeout"));
    EXPECT_THAT(log_.str(), HasSubstr("fc 6 regs 0..0 dropped"));
}

TEST_F(SimServerTest, DelayedRepliesComeAfterTheDelay) {
    Start({.delayMs = 150});
    auto client = Connected();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(ReadOne(*client));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150));
    client->TimeOut = 50;
    EXPECT_FALSE(ReadOne(*client));
    EXPECT_THAT(events_, ElementsAre("timeout"));
}

TEST_F(SimServerTest, CloseAfterOneRequestGivesAPeerClosedError) {
    Start({.closeAfter = 1});
    auto client = Connected();
    ASSERT_TRUE(ReadOne(*client));
    try {
        (void)ReadOne(*client);
        FAIL() << "the second request should find the connection closed";
    } catch (const ETcpError& error) {
        EXPECT_EQ(error.Kind(), TTcpErrorNumber::ConnClosedGracefully) << error.what();
    }
    EXPECT_THAT(log_.str(), HasSubstr("closed after 1 requests"));
    // A new connection is served again.
    client = Connected();
    EXPECT_TRUE(ReadOne(*client));
}

TEST_F(SimServerTest, TwoClientsAtOnceAreBothServed) {
    Start({});
    auto first = Connected();
    auto second = Connected();
    // A request waiting on a third connection is answered while the first
    // client waits for its own reply: no connection is served to the end first.
    const int raw = RawConnection();
    ::send(raw, kReadTwoFrom10.data(), kReadTwoFrom10.size(), 0);

    ASSERT_TRUE(first->WriteRegister(10, 111));
    ASSERT_TRUE(ReadOne(*second, 10));
    EXPECT_EQ(lastRead_, 111);
    ASSERT_TRUE(second->WriteRegister(10, 222));
    ASSERT_TRUE(ReadOne(*first, 10));
    EXPECT_EQ(lastRead_, 222);
    EXPECT_EQ(server_->ConnectionCount(), 3u);

    Bytes rawReply(32);
    const ssize_t got = ::recv(raw, rawReply.data(), rawReply.size(), MSG_DONTWAIT);
    ASSERT_EQ(got, 13);
    EXPECT_EQ(rawReply[1], 7); // its own transaction id
}

TEST_F(SimServerTest, AClientThatShutsItsSideAfterTheRequestStillGetsTheReply) {
    Start({.delayMs = 50});
    const int fd = RawConnection();
    ::send(fd, kReadTwoFrom10.data(), kReadTwoFrom10.size(), 0);
    ::shutdown(fd, SHUT_WR);
    EXPECT_EQ(ReceiveOnce(fd).size(), 13u);
    EXPECT_TRUE(ReceiveOnce(fd).empty());
    EXPECT_THAT(log_.str(), HasSubstr("regs 10..11 ok"));
    EXPECT_THAT(log_.str(), HasSubstr("disconnected"));
    EXPECT_EQ(server_->ConnectionCount(), 0u);
}

TEST_F(SimServerTest, ABrokenHeaderClosesTheConnection) {
    Start({});
    const int fd = RawConnection();
    const Bytes protocolOne = {0, 1, 0, 1, 0, 6, 1, 3, 0, 0, 0, 1};
    ::send(fd, protocolOne.data(), protocolOne.size(), 0);
    EXPECT_TRUE(ReceiveOnce(fd).empty());
    EXPECT_THAT(log_.str(), HasSubstr("bad MBAP header"));
    EXPECT_EQ(server_->ConnectionCount(), 0u);
}

// A valid request and a broken header in one segment: the request's reply, already
// scheduled, still goes out before the connection is closed.
TEST_F(SimServerTest, ABrokenHeaderAfterARequestClosesOnlyOnceItsReplyIsOut) {
    for (const int delayMs : {0, 50}) {
        SCOPED_TRACE(delayMs);
        Start({.delayMs = delayMs});
        const int fd = RawConnection();
        Bytes requestThenBroken = kReadTwoFrom10;
        const Bytes protocolOne = {0, 8, 0, 1, 0, 6, 1, 3, 0, 0, 0, 1};
        requestThenBroken.insert(requestThenBroken.end(), protocolOne.begin(), protocolOne.end());
        ::send(fd, requestThenBroken.data(), requestThenBroken.size(), 0);
        bool closed = false;
        const Bytes received = ReceiveToTheEnd(fd, &closed);
        ASSERT_EQ(received.size(), 13u);
        EXPECT_EQ(received[1], 7); // the request's transaction id
        EXPECT_TRUE(closed);
        EXPECT_THAT(log_.str(), HasSubstr("regs 10..11 ok"));
        EXPECT_THAT(log_.str(), HasSubstr("bad MBAP header"));
        EXPECT_EQ(server_->ConnectionCount(), 0u);
    }
}

// A client that sends requests and never reads its replies: the simulator stops reading from it
// while the replies queued for it are over the cap, so it does not grow, and serves the rest once
// the client reads again.
TEST_F(SimServerTest, AClientThatDoesNotReadIsNotReadEither) {
    Start({});
    // Small socket buffers, so that the replies back up in the simulator soon.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    rawSockets_.push_back(fd);
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server_->Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);

    // Reads of 60 registers: 12 bytes out, 129 back.
    const Bytes request = {0, 1, 0, 0, 0, 6, 1, 3, 0, 0, 0, 60};
    constexpr std::size_t kReplySize = 129;
    Bytes batch;
    for (int i = 0; i < 512; ++i)
        batch.insert(batch.end(), request.begin(), request.end());
    std::size_t sent = 0;
    std::size_t largestQueue = 0;
    int stalledRounds = 0;
    // Send until the simulator has stopped taking requests for a while (bounded in bytes and time).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (stalledRounds < 50 && sent < 16 * 1024 * 1024 && std::chrono::steady_clock::now() < deadline) {
        const std::size_t offset = sent % batch.size();
        const ssize_t got =
            ::send(fd, batch.data() + offset, batch.size() - offset, MSG_DONTWAIT | MSG_NOSIGNAL);
        stalledRounds = got > 0 ? 0 : stalledRounds + 1;
        if (got > 0)
            sent += static_cast<std::size_t>(got);
        server_->Poll(got > 0 ? 0 : 2);
        largestQueue = std::max(largestQueue, server_->QueuedReplyBytes());
    }
    EXPECT_EQ(stalledRounds, 50) << "the simulator kept reading";
    EXPECT_LE(largestQueue, SimServer::kQueuedReplyCap + kReplySize);
    EXPECT_GT(largestQueue, 0u);

    // Reading again, the client gets a reply to every whole request it sent.
    const std::size_t expected = sent / request.size() * kReplySize;
    std::size_t received = 0;
    const auto drainDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<std::uint8_t> chunk(64 * 1024);
    while (received < expected && std::chrono::steady_clock::now() < drainDeadline) {
        server_->Poll(1);
        const ssize_t got = ::recv(fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (got > 0)
            received += static_cast<std::size_t>(got);
    }
    EXPECT_EQ(received, expected);
    EXPECT_EQ(server_->QueuedReplyBytes(), 0u);
}

// Out of file descriptors, the pending connection keeps the listening socket readable: the
// simulator must not spin on it, and accepts again once descriptors are free.
TEST_F(SimServerTest, RunningOutOfDescriptorsPausesAcceptingInsteadOfSpinning) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's runtime opens a pipe to check the memory a virtual call reaches: with no
    // descriptor left it takes the log stream for a bad object.
    GTEST_SKIP() << "needs descriptors the sanitizer runtime uses";
#endif
    Start({});
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    rawSockets_.push_back(client);

    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    rlimit lowered = original;
    lowered.rlim_cur = std::min<rlim_t>(original.rlim_cur, 1024);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 2048; ++i) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        fillers.push_back(fd);
    }
    const auto freeDescriptors = [&] {
        for (int fd : fillers)
            ::close(fd);
        fillers.clear();
        ::setrlimit(RLIMIT_NOFILE, &original);
    };
    ASSERT_EQ(::open("/dev/null", O_RDONLY), -1) << "descriptors not exhausted";

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server_->Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);

    // 300 ms of polling in slices of up to 50 ms: a handful of rounds, not thousands.
    int rounds = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until && rounds < 10000) {
        server_->Poll(50);
        ++rounds;
    }
    const std::size_t connectionsWhileStarved = server_->ConnectionCount();
    freeDescriptors();
    EXPECT_LT(rounds, 100);
    EXPECT_EQ(connectionsWhileStarved, 0u);
    EXPECT_THAT(log_.str(), HasSubstr("cannot accept a connection"));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (server_->ConnectionCount() == 0 && std::chrono::steady_clock::now() < deadline)
        server_->Poll(50);
    EXPECT_EQ(server_->ConnectionCount(), 1u);
    EXPECT_THAT(log_.str(), HasSubstr("accepting connections again"));
}

TEST_F(SimServerTest, HeaderOnlyProbeIsIgnoredAndTheRequestBehindItServed) {
    Start({});
    const int fd = RawConnection();
    Bytes probeThenRead = {0, 7, 0, 0, 0, 1, 0};
    probeThenRead.insert(probeThenRead.end(), kReadTwoFrom10.begin(), kReadTwoFrom10.end());
    ::send(fd, probeThenRead.data(), probeThenRead.size(), 0);
    EXPECT_EQ(ReceiveOnce(fd).size(), 13u);
    EXPECT_THAT(log_.str(), HasSubstr("header-only probe, ignored"));
}

TEST_F(SimServerTest, ASecondServerOnTheSamePortIsRefusedClearly) {
    Start({});
    SimOptions options;
    options.listenPort = server_->Port();
    SimServer second(options, SimDevice::AllRegisters(), 1, nullptr);
    const StartResult started = second.Start();
    EXPECT_FALSE(started.ok);
    EXPECT_THAT(started.error, HasSubstr("in use"));
}

} // namespace
} // namespace zq::sim
