/*
 * Drives one Modbus connection through an engine and turns its traffic into log lines, status
 * panels and grid updates. The connect button starts or stops: StartConnection creates an engine,
 * connects, hooks its events, adds register windows from the settings, hands over write entries
 * kept from an earlier engine, sets the timing and unpauses it. Engine callbacks land in the
 * MBUConnection handlers, which update grid cells, feed the readings, count exchanges and pass
 * each request, reply or error to ReportLine, which writes the log file and screen log and
 * refreshes the counters. A lost link goes through StopConnection(false): while tries remain it
 * pauses the engine and schedules Reconnect, otherwise it releases the engine and keeps its
 * pending entries, whereas the user's stop drops them. Several steps compare FEngine with the
 * engine they began with, because the view pumps messages meanwhile and a handler may replace or
 * release the engine.
 */
#include "session/ConnectionController.h"

#include "ValueKinds.h"
#include "i18n/LocApplication.h"
#include "i18n/extra/RtuTexts.h"
#include "session/ExchangeLog.h"
#include "session/TextFill.h"
#include "ui/Prompt.h"

#include <exception>
#include <numeric>

namespace zq {

using engine::TMBUConnection;
using engine::TMBUOperation;
using i18n::LocText;

namespace {

std::string Main(std::string_view key) {
    return LocText("MAIN", key);
}

// Values as the log shows them: decimal, separated by commas.
std::string ValuesText(std::span<const std::uint16_t> values) {
    // Six characters per value cover the five digits of 65535 plus a comma; {1, 300, 65535} gives
    // "1,300,65535".
    std::string text;
    text.reserve(values.size() * 6);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(values[i]);
    }
    return text;
}

// The registers of a write: its first one, and more when function 16 took its neighbours along.
std::pair<std::uint16_t, std::uint16_t> WriteRange(const TMBUConnection& engine, std::uint16_t reg) {
    // A single-register write has an empty run, so max gives a count of 1 and the range is
    // reg..reg; a run of 3 from register 100 gives 100..102.
    const std::size_t count = std::max<std::size_t>(engine.WriteRun().size(), 1);
    return {reg, static_cast<std::uint16_t>(reg + count - 1)};
}

// Registers first .. first + count - 1, or 0 .. 0 for no registers.
std::pair<std::uint16_t, std::uint16_t> ReadRange(std::uint16_t first, std::uint16_t count) {
    // Without this case first + 0 - 1 would give first - 1; 4 registers from 10 give 10..13.
    if (count == 0)
        return {0, 0};
    return {first, static_cast<std::uint16_t>(first + count - 1)};
}

} // namespace

TConnectionController::TConnectionController(TControllerServices services, const TVelquaSettings& settings,
                                             std::string appDir, bool firstInstance)
    : FServices(services), FSettings(settings), FAppDir(std::move(appDir)), FFirstInstance(firstInstance),
      FReconnect(services.Timers), FTraffic(settings.TrafficEntries) {}

TConnectionController::~TConnectionController() {
    // An engine still inside its cycle outlives us for a moment: it must not
    // call back.
    if (TMBUConnection* engine = FEngine.get()) {
        engine->OnWindowsChange = nullptr;
        engine->OnWriteRequest = nullptr;
        engine->OnReadRequest = nullptr;
        engine->OnWritten = nullptr;
        engine->OnRead = nullptr;
        engine->OnError = nullptr;
        if (engine->Idle())
            engine->Client().OnTimeOutWait = nullptr;
        engine->Client().SetTrafficObserver(nullptr);
    }
    FEngine.Release();
}

void TConnectionController::ShowDisconnected() {
    StopConnection(true);
}

// ---- Handlers ----------------------------------------------------------------

void TConnectionController::btConnectionClick() {
    // Disabled while starting or stopping, because the connect pumps messages and a second click
    // could otherwise re-enter this handler.
    FServices.View.SetConnectionEnabled(false);
    bool result = false;
    // FTag is set to 1 only after a successful start and reset to 0 by StopConnection, so a
    // nonzero tag means the click is a disconnect.
    if (FTag != 0) {
        StopConnection(true);
    } else {
        // With no tries left a failed first connect stops at once instead of pausing for a
        // reconnect; tries are refilled to MBBTries by a successful read and by errors that show
        // the device answers.
        FTriesLeft = 0;
        if (FSettings.LogClearOnCon)
            ClearLog();
        LogHeader();
        result = StartConnection();
    }
    if (result) {
        FTag = 1;
        UpdateConnectionState();
    } else {
        // After a user's stop this second call finds no engine: it clears no entries and writes no
        // disconnect line, and only resets the panels.
        StopConnection(false);
    }
    FServices.View.SetConnectionEnabled(true);
    UpdateConnectionState();
}

bool TConnectionController::btLogSaveAsClick(const std::string& fileName) {
    // A file that starts where the screen starts says what it lacks.
    std::string note;
    // Dropped counts lines that fell off the screen log's limit, so the saved file lacks the start
    // of the session.
    if (FLogLines.Dropped() > 0)
        note = FillIn(LocText("SCREENLOG", "DROPPED"),
                      {std::to_string(FLogLines.Dropped()), std::to_string(FLogLines.Limit())});
    if (WriteLogFile(fileName, FLogLines, note))
        return true;
    FServices.Prompt.ShowWarning(LocText("SETMBU", "CPERROR"), Main("ERLGSAVE") + "\n" + fileName);
    return false;
}

void TConnectionController::sbStateMouseDown(int x, int panel0Right) {
    // Only clicks left of the first panel's right edge toggle between speed and ping.
    if (x >= panel0Right)
        return;
    FShowSpeed = !FShowSpeed;
    UpdateSpeedCaption();
}

void TConnectionController::RefreshTexts() {
    // A language change clears the log and all counters, since existing lines were written in the
    // old language.
    ClearLog();
    UpdateConnectionState();
    UpdateSpeedCaption();
    FServices.View.UpdateWriteSetState();
    FServices.View.MBUConnectionWindowsChange(FEngine.get());
}

// ---- Connection --------------------------------------------------------------

std::string TConnectionController::LinkLine(std::string_view shortKey, std::string_view fullKey) const {
    // The short form is the key's text alone; the full form appends the address and port from the
    // settings.
    if (FSettings.LogShort)
        return Main(shortKey);
    return Main(fullKey) + " " + FSettings.MBBIP + ":" + std::to_string(FSettings.MBBPort);
}

// Called only after Connect succeeds; read requests share the write request handler, which tells
// them apart by function code.
void TConnectionController::HookEvents(TMBUConnection& engine) {
    engine.OnWriteRequest = [this](TMBUConnection& sender, TModBusFunction fn, std::uint16_t reg,
                                   std::uint16_t value) { MBUConnectionRequest(sender, fn, reg, value); };
    engine.OnReadRequest = engine.OnWriteRequest;
    engine.OnWritten = [this](TMBUConnection& sender, std::uint16_t reg, std::uint16_t value) {
        MBUConnectionWritten(sender, reg, value);
    };
    engine.OnWrittenRun = [this](TMBUConnection& sender, std::uint16_t first, std::span<const std::uint16_t> values) {
        MBUConnectionWrittenRun(sender, first, values);
    };
    engine.OnWindowsChange = [this](TMBUConnection& sender) { MBUConnectionWindowsChange(sender); };
    engine.OnRead = [this](TMBUConnection& sender, std::uint16_t first, std::uint16_t last,
                           std::span<const std::uint16_t> values) {
        MBUConnectionRead(sender, first, last, values);
    };
    engine.OnOrderedRead = [this](TMBUConnection& sender, std::uint16_t first, std::uint16_t count,
                                  bool success, std::span<const std::uint16_t> received) {
        // A copy: the listener may replace itself while it runs.
        const engine::TMBUOrderedReadEvent listener = OnOrderedRead;
        // The event is passed on only for the current engine, so a replaced engine still finishing
        // a cycle reaches no listener.
        if (listener && FEngine.get() == &sender)
            listener(sender, first, count, success, received);
    };
}

// Register properties are set before any window is added; the loop stops with false when AddWindow
// throws or when the engine was replaced while a window was being added.
bool TConnectionController::AddWindows(TMBUConnection& engine) {
    // Copies: the settings may be replaced while a handler runs.
    const std::vector<TMBURHProps> props = FSettings.MBURHProps;
    const std::vector<TMBURHGroup> groups = FSettings.MBURHGroups;
    for (const TMBURHProps& p : props) {
        const TValKindFlags flags = ValKindFlags(p.ValType);
        engine.SetRegisterProperties(p.Addr, p.Name, p.ReadOnly, flags.Signed, flags.Decimal1, flags.Decimal2,
                                     flags.IsChar, p.ValMin, p.ValMax);
    }
    try {
        for (const TMBURHGroup& g : groups) {
            if (!g.En)
                continue;
            // Computed in 32 bits so Lo 0 and Hi 65535 give 65536 registers; Lo 10 and Hi 19 give
            // 10, and Hi below Lo gives 0.
            const std::uint32_t count = g.Hi >= g.Lo ? std::uint32_t{g.Hi} - g.Lo + 1 : 0;
            engine.AddWindow(g.Lo, count, g.Name, MsToDateTime(g.UpdatePer));
            if (FEngine.get() != &engine)
                return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool TConnectionController::StartConnection() {
    FServices.View.SetSetupEnabled(false);
    // A reconnect: the entries go on to the next engine.
    if (FEngine)
        FKept.Take(*FEngine);
    FEngine.Release();
    // The connecting line goes out before the engine is created, so it appears even if the connect
    // then fails.
    ReportLine({LinkLine("LGSREPCON", "LGFREPCON"), true, "", 0, 0, rkOk, kCountNone, Now()});

    FEngine = TMBUConnection::Create({FServices.Timers, FServices.Clock, FServices.ClientClock},
                                     FSettings.MBUID, FSettings.MBURHOffset, FSettings.MBURHReadSizeMax);
    ++FEngineSerial;
    TMBUConnection& engine = *FEngine;
    // Applied at every connect, so a changed entry count takes effect on the next connection.
    FTraffic.Ring().SetCapacity(FSettings.TrafficEntries);
    engine.Client().SetTrafficObserver(&FTraffic);
    engine.SetWriteMultiple(FSettings.MBURHWriteFN);
    engine.Client().Protocol = FSettings.MBBProtocol;
    // These two hooks are set before Connect so a failure while connecting still reaches the error
    // handler; the rest wait for HookEvents.
    engine.Client().OnTimeOutWait = [this](TModBusClient& client) { ClientTimeOutWait(client); };
    engine.OnError = [this](TMBUConnection& sender) { MBUConnectionError(sender); };

    const bool connected = engine.Connect(FSettings.MBBIP, FSettings.MBBPort, kConnectTimeOutMs);
    // The window pumps its messages while the connect waits: the user may have
    // stopped (or a handler restarted) meanwhile, and this engine is no longer ours.
    if (FEngine.get() != &engine || !connected)
        return false;

    HookEvents(engine);
    bool result = AddWindows(engine);
    // Entries taken from the previous engine go to the new one; the write set is redrawn only when
    // any arrived.
    if (result && FKept.GiveTo(engine) > 0)
        FServices.View.UpdateWriteSetState();
    if (result)
        result = engine.SetTiming(FSettings.MBTUpdatePer, FSettings.MBTOut);
    if (result) {
        FServices.View.SetGroupTabsEnabled(true);
        // Polling starts only once windows and timing are in place; any false result makes the
        // caller stop the connection.
        engine.SetPaused(false);
    }
    return result;
}

bool TConnectionController::StopConnection(bool final) {
    // With tries left, a non-final stop only pauses; with MBBTries 3 and FTriesLeft 3 the event
    // reads "1/3", and after Reconnect lowers FTriesLeft to 2 the next loss reads "2/3".
    if (FEngine && !final && FTriesLeft > 0) {
        FTraffic.TrafficEvent(TTrafficEvent::ReconnectTry, std::to_string(FSettings.MBBTries - FTriesLeft + 1) + "/" +
                                                                std::to_string(FSettings.MBBTries));
        return PauseBeforeReconnect();
    }
    FReconnect.Cancel();
    // The disconnect line and footer are written only when there was an engine to stop.
    const bool existed = static_cast<bool>(FEngine);
    // The user's stop drops the entries; a link lost for good keeps them for the next connect.
    if (final)
        FKept.Clear();
    else if (FEngine)
        FKept.Take(*FEngine);
    FEngine.Release();
    FServices.View.SetSetupEnabled(true);
    FTag = 0;
    UpdateConnectionState();

    FServices.View.ResetGroupTabs();
    FServices.View.ShowGroup(nullptr);

    if (existed) {
        // The readings learn of the break so the history does not join values across the outage.
        if (FReadings != nullptr)
            FReadings->Broken(Now());
        ReportLine({LinkLine("LGSREPDISC", "LGFREPDISC"), true, "", 0, 0, rkOk, kCountNone, Now()});
        LogFooter();
    }
    // A line with time 0 and kind rkNone is neither formatted nor counted; it only refreshes the
    // counter panels and empties the event panel.
    ReportLine({"", false, "", 0, 0, rkNone, kCountResult, 0});

    FStats.Speed = 0;
    FStats.AvgPing = 0;
    UpdateSpeedValue();
    UpdateConnectionState();
    return false;
}

bool TConnectionController::PauseBeforeReconnect() {
    // The old engine stays (paused, its link down) until the try: the grid keeps its values and
    // a Disconnect meanwhile ends the connection with its line and footer.
    FEngine->SetPaused(true);
    const int tries = FSettings.MBBTries;
    // spent is the number of tries already used; with MBBTries 3 and FTriesLeft 2 it is 1, the
    // pause is computed for 1 and the text shows try 2 of 3.
    const int spent = std::max(tries - FTriesLeft, 0);
    FReconnect.Start(zq::ReconnectPause(spent, ReconnectPauseCap(FSettings)), [this] { Reconnect(); });
    UpdateConnectionState();
    const std::string text =
        FillIn(LocText("RECONNECT", "PAUSE"), {PauseSeconds(FReconnect.Pause(), FServices.Locale),
                                               std::to_string(spent + 1), std::to_string(tries)});
    FServices.View.SetPanelText(kPanelEvent, text);
    FServices.View.ReconnectPauseShown(text);
    return true;
}

void TConnectionController::Reconnect() {
    // Nothing happens when the user stopped meanwhile (no engine) or the tries ran out.
    if (!FEngine || FTriesLeft == 0)
        return;
    --FTriesLeft;
    const bool result = StartConnection();
    // A reconnect that failed without an event moving on (a connect judged
    // over its time-out, a failure outside the TCP layer) would leave an
    // engine that never polls: the next try goes on, or the stop.
    if (!result && FEngine && FEngine->Paused() && !FReconnect.Waiting())
        StopConnection(false);
}

std::uint32_t TConnectionController::PendingEntries() const {
    // While no engine exists, the entries kept for the next connect are the pending ones.
    return FEngine ? FEngine->MarkedCount() : FKept.Count();
}

bool TConnectionController::Linked() const {
    return FEngine && FEngine->Connected();
}

void TConnectionController::UpdateConnectionState() {
    IMainView& view = FServices.View;
    view.SetConnectionCaption(Main(FTag != 0 ? "CMDISCONNECT" : "CMCONNECT"));
    const bool linked = Linked();
    const std::string up = " " + Main("CMLINKUP");
    const std::string down = " " + Main("CMLINKDOWN");
    if (linked)
        view.SetTcpState(up, TStateColour::Green);
    else
        view.SetTcpState(down, TStateColour::Maroon);
    view.SetModbusLabel(FSettings.MBUTitle);
    // The device indicator is up only while linked and once a result kind from rkOk on is
    // recorded; kinds up to rkException show green, later kinds olive.
    if (linked && FLastResult >= rkOk)
        view.SetModbusState(up, FLastResult <= rkException ? TStateColour::Green : TStateColour::Olive);
    else
        view.SetModbusState(down, TStateColour::Maroon);
    view.UpdateWriteSetState();
}

// ---- Engine events -------------------------------------------------------------

void TConnectionController::MBUConnectionRequest(TMBUConnection& sender, TModBusFunction functionCode,
                                                 std::uint16_t reg, std::uint16_t countOrValue) {
    // Requests are logged only while the TCP link is up.
    if (!Linked())
        return;
    const bool brief = FSettings.LogShort;
    switch (functionCode) {
    case TModBusFunction::ReadHoldingRegisters: {
        const auto [first, last] = ReadRange(reg, countOrValue);
        ReportLine({Main(brief ? "LGSREQRD" : "LGFREQRD"), FSettings.LogReq, " ", first, last, rkOk,
                    kCountRequest, Now()});
        break;
    }
    case TModBusFunction::WriteSingleRegister:
    case TModBusFunction::WriteMultipleRegisters: {
        const auto [first, last] = WriteRange(sender, reg);
        // A single write shows its value; a run shows every value the engine took along.
        const std::string values = first == last ? std::to_string(countOrValue) : ValuesText(sender.WriteRun());
        ReportLine({Main(brief ? "LGSREQWR" : "LGFREQWR"), FSettings.LogReq, values, first, last, rkOk,
                    kCountRequest, Now()});
        break;
    }
    case TModBusFunction::ReadDeviceIdentification: // the engine polls registers only
        break;
    }
    // The view processes pending events here, during the engine's cycle; handlers that stop or
    // restart the connection can run before this returns.
    FServices.View.PumpMessages();
}

void TConnectionController::MBUConnectionRead(TMBUConnection& sender, std::uint16_t firstRegister,
                                              std::uint16_t lastRegister,
                                              std::span<const std::uint16_t> values) {
    const TMBUOperation op = sender.Operation();
    // A successful read proves the link, so the full number of tries is available again.
    FTriesLeft = FSettings.MBBTries;
    FServices.View.UpdateReadCells(firstRegister, lastRegister);
    if (FReadings != nullptr)
        FReadings->ValuesRead(sender, firstRegister, values, op.EndTime, FServices.Locale.DecimalSeparator());
    const std::string valuesText = ValuesText(values);
    // Registers 100..109 count as 10; the duration is the operation's end minus its start.
    AccountExchange(lastRegister - firstRegister + 1, op.EndTime - op.StartTime);
    ReportLine({Main(FSettings.LogShort ? "LGSREPRD" : "LGFREPRD") + " ", FSettings.LogRep, valuesText,
                firstRegister, lastRegister, rkOk, kCountResult, op.EndTime});
    // A read that came back with the link gone still logs its values first, then starts the
    // non-final stop.
    if (op.NotConnected)
        StopConnection(false);
}

void TConnectionController::MBUConnectionWritten(TMBUConnection& sender, std::uint16_t reg,
                                                 std::uint16_t value) {
    // A single write is handled as a run of one value at reg.
    MBUConnectionWrittenRun(sender, reg, std::span<const std::uint16_t>(&value, 1));
}

void TConnectionController::MBUConnectionWrittenRun(TMBUConnection& sender, std::uint16_t first,
                                                    std::span<const std::uint16_t> values) {
    const TMBUOperation op = sender.Operation();
    // reg is 32-bit so the loop ends even when last is 65535.
    const auto last = static_cast<std::uint16_t>(first + values.size() - 1);
    for (std::uint32_t reg = first; reg <= last; ++reg)
        FServices.View.UpdateWrittenCell(static_cast<std::uint16_t>(reg));
    AccountExchange(static_cast<int>(values.size()), op.EndTime - op.StartTime);
    ReportLine({Main(FSettings.LogShort ? "LGSREPWR" : "LGFREPWR") + " ", FSettings.LogRep,
                ValuesText(values), first, last, rkOk, kCountResult, op.EndTime});
    if (op.NotConnected)
        StopConnection(false);
}

void TConnectionController::ReportLinkError(std::string_view reason, TDateTime time, int count) {
    ReportLine({Main("STER") + " " + LinkErrorMessage(reason, i18n::LocApplication), FSettings.LogErr, "", 0,
                0, rkLink, count, time});
}

void TConnectionController::MBUConnectionError(TMBUConnection& sender) {
    const TMBUOperation op = sender.Operation();

    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::string valuesText;
    switch (op.FunctionCode) {
    case TModBusFunction::ReadHoldingRegisters:
        std::tie(first, last) = ReadRange(op.Register, op.CountOrValue);
        break;
    case TModBusFunction::WriteSingleRegister:
    case TModBusFunction::WriteMultipleRegisters:
        std::tie(first, last) = WriteRange(sender, op.Register);
        valuesText = first == last ? std::to_string(op.CountOrValue) : ValuesText(sender.WriteRun());
        break;
    case TModBusFunction::ReadDeviceIdentification:
        break;
    }

    // A reply with another transaction id never ends its request (a late one of a request already
    // given up, typically): the line is logged, but only the request's own end is counted, so
    // that Requests = Executed + Errors once it has ended.
    const bool stale = op.TIDMismatch && !op.TransportError && !op.OtherError && !op.NotConnected &&
                       !op.TimedOut && !op.FuncMismatch;
    if (!stale)
        AccountExchange(0, op.EndTime - op.StartTime);
    // The history is broken by a failed read or by a failure of the link itself, but not by an
    // exception answer to a write.
    if (FReadings != nullptr && !stale &&
        (op.FunctionCode == TModBusFunction::ReadHoldingRegisters || op.TimedOut || op.NotConnected ||
         op.TransportError))
        FReadings->Broken(op.EndTime);

    // The device answers, if garbled: as after a time-out, the link is not given up.
    if (op.TimedOut || op.FuncMismatch || op.CrcError ||
        (op.TIDMismatch && !op.NotConnected && !op.TransportError && !op.OtherError))
        FTriesLeft = FSettings.MBBTries;

    // The first matching flag wins, in this order: transport, other, not connected, timed out,
    // CRC, function mismatch, transaction id; only with none set is the Modbus exception code
    // reported. The transaction id line uses kCountNone, so it adds no result.
    if (op.TransportError) {
        ReportError(TransportErrorMessage(op.TransportErrorCode, op.TransportErrorText), rkTransport, "", 0,
                    0, op.EndTime);
    } else if (op.OtherError) {
        ReportLinkError(Main("CNE1"), op.EndTime);
    } else if (op.NotConnected) {
        ReportLinkError(Main("CNE2"), op.EndTime);
    } else if (op.TimedOut) {
        ReportLinkError(Main("CNE3"), op.EndTime);
    } else if (op.CrcError) {
        ReportLinkError(LocText(i18n::kRtuTextGroup, "CNECRC"), op.EndTime);
    } else if (op.FuncMismatch) {
        ReportLinkError(Main("CNE4"), op.EndTime);
    } else if (op.TIDMismatch) {
        ReportLinkError(Main("CNE5"), op.EndTime, kCountNone);
    } else {
        const std::string message =
            ModbusErrorMessage(op.ModbusError, ModbusErrorText(op.ModbusError, i18n::LocApplication));
        // Gateway exceptions are reported as errors of kind rkGateway; all other exception codes
        // as exceptions of kind rkException, with their own prefix.
        if (IsGatewayException(op.ModbusError))
            ReportError(message, rkGateway, valuesText, first, last, op.EndTime);
        else
            ReportException(message, rkException, valuesText, first, last, op.EndTime);
    }

    // The grid stops showing what did not happen: old values grey, a refused entry gone.
    if (op.FunctionCode == TModBusFunction::ReadHoldingRegisters && op.CountOrValue > 0)
        FServices.View.ReadFailed(first, last);
    else if (op.FunctionCode == TModBusFunction::WriteSingleRegister ||
             op.FunctionCode == TModBusFunction::WriteMultipleRegisters) {
        // A write the link took away was not refused: its entry goes on with the set.
        if (op.NotConnected && !op.OtherError)
            RestoreEntry(sender, op.Register, op.CountOrValue);
        // WriteFailed runs for every failed write, also after the entry was restored.
        FServices.View.WriteFailed(op.Register);
    }

    // A write or read lost with the link ends in the non-final stop, which may pause for a
    // reconnect.
    if (op.NotConnected && !op.OtherError)
        StopConnection(false);
}

// The value is marked again in every window that holds the register and does not already have it
// marked, but only where SetWriteValue accepts it, so the write goes out with the next set.
void TConnectionController::RestoreEntry(TMBUConnection& target, std::uint16_t reg, std::uint16_t value) {
    for (int w = 0; w < target.WindowCount(); ++w) {
        engine::TMBUTransferWindow& window = *target.Windows(w);
        if (window.Contains(reg) && (window.State(reg) & engine::stMarkedForWriting) == 0 &&
            window.SetWriteValue(reg, value))
            window.SetState(reg, static_cast<std::uint16_t>(window.State(reg) | engine::stMarkedForWriting));
    }
}

void TConnectionController::MBUConnectionWindowsChange(TMBUConnection& sender) {
    FServices.View.MBUConnectionWindowsChange(&sender);
}

void TConnectionController::ClientTimeOutWait(TModBusClient& client) {
    FServices.View.ClientTimeOutWait(client);
}

// ---- Event report ----------------------------------------------------------------

namespace {

// One template serves both Add (int*) and Of (const int*); rkNone and rkOk have no counter and
// give a null pointer.
template <class TCounts> auto* CounterOf(TCounts& counts, TResultKind kind) {
    switch (kind) {
    case rkException:
        return &counts.Exceptions;
    case rkGateway:
        return &counts.Gateway;
    case rkTransport:
        return &counts.Transport;
    case rkLink:
        return &counts.Link;
    case rkNone:
    case rkOk:
        break;
    }
    // The cast gives the null return the same pointer type as the other branches, so the deduced
    // return type agrees.
    return static_cast<decltype(&counts.Link)>(nullptr);
}

} // namespace

void TResultCounts::Add(TResultKind kind) {
    if (int* counter = CounterOf(*this, kind))
        ++*counter;
}

int TResultCounts::Of(TResultKind kind) const {
    const int* counter = CounterOf(*this, kind);
    return counter != nullptr ? *counter : 0;
}

void TConnectionController::ReportLine(const TReportedLine& report) {
    // The indicators are refreshed before the line is built, so the link state shown matches this
    // event.
    UpdateConnectionState();
    std::string line;
    const TResultKind kind = report.Kind;
    // Only lines with a time and a kind from rkOk to rkLink are formatted, logged and counted; a
    // negative count marks a request, a positive one a result.
    if (report.Time > 0 && kind >= rkOk && kind <= rkLink) {
        line = FormatLogLine(report.Text, report.ValuesText, report.FirstReg, report.LastReg, report.Count,
                             report.Time);
        if (report.Logged)
            AddLogLine(LogFileName(), line);
        if (report.Count < 0) {
            ++FRequests;
        } else if (report.Count > 0) {
            // Once FLastResult holds a kind from rkOk on, each result replaces it; before that
            // only kinds up to rkException may set it.
            if (FLastResult >= rkOk || kind <= rkException)
                FLastResult = kind;
            ++FResults;
            FResultCounts.Add(kind);
            // The device indicator follows this result at once, not only at the
            // next event.
            UpdateConnectionState();
        }
    }
    // The counter panels are rewritten on every call, including blank lines, so a cleared log
    // shows zeros.
    SetPanelValue(kPanelRequests, "", FRequests);
    SetPanelValue(kPanelExecuted, "", Executed());
    SetPanelValue(kPanelErrors, "", FResultCounts.Failed());
    FServices.View.SetPanelText(kPanelEvent, line);
}

void TConnectionController::ReportError(std::string_view message, TResultKind kind,
                                        std::string_view valuesText, std::uint16_t firstReg,
                                        std::uint16_t lastReg, TDateTime time) {
    ReportLine({Main("STER") + " " + std::string(message), FSettings.LogErr, valuesText, firstReg, lastReg,
                kind, kCountResult, time});
}

void TConnectionController::ReportException(std::string_view message, TResultKind kind,
                                            std::string_view valuesText, std::uint16_t firstReg,
                                            std::uint16_t lastReg, TDateTime time) {
    ReportLine({Main("STEXC") + " " + std::string(message), FSettings.LogErr, valuesText, firstReg, lastReg,
                kind, kCountResult, time});
}

// ---- Exchange log ----------------------------------------------------------------

std::string TConnectionController::FormatLogLine(std::string_view text, std::string_view valuesText,
                                                 std::uint16_t firstReg, std::uint16_t lastReg, int count,
                                                 TDateTime time) const {
    return zq::FormatLogLine({FSettings, FStats.LastPing, FServices.Locale}, text, valuesText, firstReg,
                             lastReg, count, time);
}

std::string TConnectionController::LogFileName() const {
    return zq::LogFileName(FSettings, FAppDir, FFirstInstance);
}

void TConnectionController::AddLogLine(const std::string& fileName, std::string_view line) {
    // An empty file name skips the file and writes only the screen log and view, as ReportNote
    // does.
    if (!fileName.empty() && !AppendLogFile(fileName, line))
        FServices.Prompt.ShowWarning(LocText("SETMBU", "CPERROR"), Main("ERLGSAVE") + "\n" + fileName);
    if (FServices.KeepLogLines) {
        // Read at every line: a changed setting applies at once.
        FLogLines.SetLimit(static_cast<std::size_t>(std::max(FSettings.LogScreenLines, 1)));
        FLogLines.Append(line);
    }
    FServices.View.LogLineAdded(line);
    FServices.View.SetLogButtonsEnabled(true);
}

void TConnectionController::ReportNote(std::string_view text) {
    // The event line's time and text, without the exchange's details (unit, registers).
    const std::string line = FServices.Locale.LongTime(Now()) + ": " + std::string(text);
    AddLogLine("", line);
    FServices.View.SetPanelText(kPanelEvent, line);
}

void TConnectionController::ClearLog() {
    // Statistics, counters and the last result go back to their start, and the blank report line
    // that follows zeroes the panels.
    FStats.Reset();
    FRequests = 0;
    FResults = 0;
    FResultCounts = {};
    FLastResult = rkNone;
    FLogLines.Clear();
    FServices.View.LogCleared();
    FServices.View.SetLogButtonsEnabled(false);
    ReportLine({"", false, "", 0, 0, rkNone, kCountNone, 0});
}

std::string TConnectionController::MakeHeaderLine(std::string_view dashes) const {
    return zq::MakeHeaderLine(dashes, FSettings, Now(), FServices.Locale);
}

void TConnectionController::LogHeader() {
    const std::string title = MakeHeaderLine("");
    // The dash line is built from the title, and the title is written between two of them.
    const std::string dashes = MakeHeaderLine(title);
    const std::string fileName = LogFileName();
    AddLogLine(fileName, dashes);
    AddLogLine(fileName, title);
    AddLogLine(fileName, dashes);
}

void TConnectionController::LogFooter() {
    const std::string fileName = LogFileName();
    // The footer is a dash line followed by an empty line, which separates connections in the log
    // file.
    AddLogLine(fileName, MakeHeaderLine(MakeHeaderLine("")));
    AddLogLine(fileName, "");
}

// ---- Statistics --------------------------------------------------------------------

void TConnectionController::AccountExchange(int regCount, TDateTime duration) {
    // The speed panel is redrawn only when the statistics report a change.
    if (FStats.AccountExchange(regCount, duration, Now()))
        UpdateSpeedValue();
}

void TConnectionController::UpdateSpeedCaption() {
    FServices.View.SetPanelText(kPanelSpeed, Main(FShowSpeed ? "STSPEED" : "STPING") + ": ");
    UpdateSpeedValue();
}

void TConnectionController::UpdateSpeedValue() {
    if (FShowSpeed)
        SetPanelValue(kPanelSpeed, " " + Main("STSPDU"), FStats.Speed / 100.0);
    else
        SetPanelValue(kPanelSpeed, " " + LocText("SETMBU", "TUMS"), FStats.AvgPing);
}

void TConnectionController::SetPanelValue(int panel, std::string_view suffix, double value) {
    // An index outside 0..kPanelCount-1 is ignored instead of reaching the view.
    if (panel < 0 || panel >= kPanelCount)
        return;
    IMainView& view = FServices.View;
    view.SetPanelText(
        panel, PanelTextWithValue(view.PanelText(panel), value, suffix, FServices.Locale.DecimalSeparator()));
}

int TConnectionController::ResultCounts(TResultKind kind) const {
    return FResultCounts.Of(kind);
}

} // namespace zq
