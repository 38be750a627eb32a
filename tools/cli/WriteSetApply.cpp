/*
 * Records what an engine writes and which writes it refuses, then checks the written registers by
 * reading them back. The constructor chains onto the engine's OnWritten, OnWrittenRun and OnError
 * handlers: each wrapper records first, then calls the handler it replaced, so this object must
 * outlive the engine's use of them. Once WritesDone reports that no register is still marked,
 * StartReadBack makes each written register's window forget its read. ReadBackDone then reports
 * whether all of them have been read again, and ReadBackDifferences lists the mismatches.
 */
#include "WriteSetApply.h"

#include "ExchangeTexts.h"

namespace zq::cli {

TWriteSetApply::TWriteSetApply(engine::TMBUConnection& Engine) : FEngine(Engine) {
    engine::TMBUWrittenEvent written = Engine.OnWritten;
    Engine.OnWritten = [this, written](engine::TMBUConnection& Sender, std::uint16_t Reg,
                                       std::uint16_t Value) {
        FWritten.push_back({Reg, Value});
        if (written)
            written(Sender, Reg, Value);
    };
    engine::TMBUWrittenRunEvent writtenRun = Engine.OnWrittenRun;
    // OnWrittenRun is wrapped only if a handler was already set. A run is recorded one register at
    // a time: First 10 with three values records 10, 11 and 12.
    if (writtenRun) {
        Engine.OnWrittenRun = [this, writtenRun](engine::TMBUConnection& Sender, std::uint16_t First,
                                                 std::span<const std::uint16_t> Values) {
            for (std::size_t i = 0; i < Values.size(); ++i)
                FWritten.push_back({static_cast<std::uint16_t>(First + i), Values[i]});
            writtenRun(Sender, First, Values);
        };
    }
    engine::TMBUNotifyEvent error = Engine.OnError;
    Engine.OnError = [this, error](engine::TMBUConnection& Sender) {
        const engine::TMBUOperation& op = Sender.Operation();
        // Error code 0 or a gateway exception counts as a link failure. Any other exception is
        // listed as refused unless it came from a holding-register read.
        if (op.ModbusError == 0 || IsGatewayException(op.ModbusError))
            FLinkFailed = true;
        else if (op.FunctionCode != TModBusFunction::ReadHoldingRegisters)
            FRefused.push_back("Register " + std::to_string(op.Register) + ": " +
                               ModbusErrorLine(op.ModbusError));
        if (error)
            error(Sender);
    };
}

bool TWriteSetApply::WritesDone() const {
    return FEngine.MarkedCount() == 0;
}

engine::TMBUTransferWindow* TWriteSetApply::WindowOf(std::uint16_t Reg) const {
    // Returns the first window that contains Reg, or nullptr if none does; such a register never
    // holds up ReadBackDone and is reported as not read back.
    for (int w = 0; w < FEngine.WindowCount(); ++w)
        if (FEngine.Windows(w)->Contains(Reg))
            return FEngine.Windows(w);
    return nullptr;
}

void TWriteSetApply::StartReadBack() {
    for (const TWrite& write : FWritten)
        if (engine::TMBUTransferWindow* window = WindowOf(write.Reg))
            window->ForgetRead(write.Reg);
}

bool TWriteSetApply::ReadBackDone() const {
    for (const TWrite& write : FWritten) {
        const engine::TMBUTransferWindow* window = WindowOf(write.Reg);
        if (window != nullptr && window->ReadTime(write.Reg) == 0)
            return false;
    }
    return true;
}

std::vector<std::string> TWriteSetApply::ReadBackDifferences() const {
    std::vector<std::string> lines;
    for (const TWrite& write : FWritten) {
        const engine::TMBUTransferWindow* window = WindowOf(write.Reg);
        const std::string head =
            "Register " + std::to_string(write.Reg) + ": written " + std::to_string(write.Value) + ", ";
        // A ReadTime of 0 is taken to mean the register has not been read back.
        if (window == nullptr || window->ReadTime(write.Reg) == 0)
            lines.push_back(head + "not read back");
        else if (window->CurrentValue(write.Reg) != write.Value)
            lines.push_back(head + "read back " + std::to_string(window->CurrentValue(write.Reg)));
    }
    return lines;
}

} // namespace zq::cli
