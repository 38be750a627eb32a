// The apply subcommand's view of a write set going through the engine: the
// writes the device took or refused, a failed link, and the read-back.
#include "WriteSetApply.h"
#include "EngineFixture.h"
#include "RegisterWriteSet.h"

#include <gmock/gmock.h>

#include <string>

namespace zq::engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using zq::test::TBytes;
using zq::test::TFakeActions;

// Register 12 refuses writes; register 13 keeps 99 whatever is written.
TFakeActions StubbornDevice(const TBytes& request) {
    using namespace zq::test;
    if (FunctionOf(request) != 3) {
        if (AddressOf(request) == 12)
            return Reply(ExceptionReply(request, 2));
        return Reply(WriteReply(request));
    }
    std::vector<std::uint16_t> values;
    for (std::uint16_t i = 0; i < QuantityOf(request); ++i) {
        const auto reg = static_cast<std::uint16_t>(AddressOf(request) + i);
        values.push_back(reg == 11 ? 2 : reg == 13 ? 99 : 1000 + reg);
    }
    return Reply(ReadReply(request, values));
}

class WriteSetApplyTest : public EngineTest {
protected:
    void Load(std::string_view text) {
        const TWriteSetLoad load =
            TRegisterWriteSet::ApplyWriteSetText(*engine, text, "set.rws", nullptr, ".");
        ASSERT_FALSE(load.Failed());
    }
    // Steps cycles until done() or 20 cycles.
    template <class Done> void StepUntil(Done done) {
        for (int cycle = 0; cycle < 20 && !done(); ++cycle)
            timers.Step();
        ASSERT_TRUE(done());
    }
};

TEST_F(WriteSetApplyTest, FollowsWritesRefusalsAndTheReadBack) {
    Make();
    for (int i = 0; i < 20; ++i)
        server.Then(StubbornDevice);
    engine->AddWindow(10, 5, "Group", MsToDateTime(60000));
    Run(25);
    Load("11;2\r\n12;3\r\n13;4\r\n");
    cli::TWriteSetApply apply(*engine);
    engine->SetWritePending(true);
    StepUntil([&] { return apply.WritesDone(); });

    ASSERT_EQ(apply.Written().size(), 2u);
    EXPECT_EQ(apply.Written()[0].Reg, 11);
    EXPECT_EQ(apply.Written()[1].Value, 4);
    EXPECT_THAT(apply.Refused(), ElementsAre("Register 12: Exception ModBus №2 \"illegal data address\""));
    EXPECT_FALSE(apply.LinkFailed());
    // The handlers the engine had still hear everything.
    EXPECT_THAT(TakeEvents(), ::testing::IsSupersetOf({"written 11=2", "error", "written 13=4"}));

    // Written values are the current ones until the device is read again.
    EXPECT_THAT(apply.ReadBackDifferences(), IsEmpty());
    apply.StartReadBack();
    EXPECT_FALSE(apply.ReadBackDone());
    EXPECT_THAT(apply.ReadBackDifferences(), ElementsAre("Register 11: written 2, not read back",
                                                         "Register 13: written 4, not read back"));
    StepUntil([&] { return apply.ReadBackDone(); });
    EXPECT_THAT(apply.ReadBackDifferences(), ElementsAre("Register 13: written 4, read back 99"));
}

TEST_F(WriteSetApplyTest, AWriteWithoutAnswerIsALinkFailure) {
    Make();
    server.Then(zq::test::Silence());
    engine->AddWindow(10, 5, "Group", MsToDateTime(60000));
    Run(25, 100);
    Load("11;2\r\n");
    cli::TWriteSetApply apply(*engine);
    engine->SetWritePending(true);
    StepUntil([&] { return apply.LinkFailed(); });
    EXPECT_TRUE(apply.WritesDone());
    EXPECT_TRUE(apply.LinkFailed());
    EXPECT_THAT(apply.Written(), IsEmpty());
    EXPECT_THAT(apply.Refused(), IsEmpty());
}

} // namespace
} // namespace zq::engine::test
