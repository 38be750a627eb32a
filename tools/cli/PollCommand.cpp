/*
 * Runs the poll subcommand. It opens a controller session from the parsed options, can attach a
 * CSV recorder to the controller, then connects and runs the session until a deadline, a signal or
 * the end of the connection. With --forever, a closed connection is followed by a pause from
 * ReconnectPause and a fresh Connect and Run. The pause counter starts again from zero whenever
 * the last run changed the controller's Executed count. Registration binds the options into a
 * shared TPollCommand, whose callback runs the command and stores the exit status in the context.
 */
#include "PollCommand.h"

#include "CliArguments.h"
#include "ControllerSession.h"

#include "session/trend/Readings.h"
#include "i18n/LocApplication.h"
#include "session/ReconnectPause.h"
#include "session/TextFill.h"

#include <chrono>
#include <memory>

namespace zq::cli {

int RunPollCommand(const TPollCommand& Command, std::ostream& Out, std::ostream& Err) {
    // Outlives the session, whose engine reports to it up to its last line.
    trend::TReadings readings(false);
    TControllerSession session(Out, Err);
    if (!session.Open({Command.Settings, Command.Device, Command.Lang, Command.Trace}))
        return 1;
    using TEnd = TControllerSession::TEnd;
    if (!Command.Csv.empty()) {
        std::string error;
        // If the CSV file cannot be opened, the command ends with 1 before any connection is made.
        if (!readings.StartRecording(Command.Csv, error)) {
            Err << "Unable to write to " << Command.Csv << ": " << error << "\n";
            return 1;
        }
        session.Controller().SetReadings(&readings);
    }
    // With --seconds 0 (the default), the deadline is the clock's largest time point, so neither
    // Run nor Wait ever ends by time. Otherwise the limit counts from here, after Open, and one
    // deadline covers every reconnect.
    const auto deadline = Command.Seconds > 0
                              ? TControllerSession::TClock::now() + std::chrono::seconds(Command.Seconds)
                              : TControllerSession::TClock::time_point::max();
    TConnectionController& controller = session.Controller();
    session.Connect();
    // Starts over when the connection ends for good: the pause grows with every start in a row
    // that read nothing, and begins at its shortest again after one that did.
    int fruitless = 0;
    // Executed is sampled before each Run; a different count after the run is what resets
    // fruitless.
    int executed = controller.Executed();
    TEnd end = session.Run({}, deadline);
    while (end == TEnd::Closed && Command.Forever) {
        if (controller.Executed() != executed)
            fruitless = 0;
        // For example, three runs in a row that leave the count unchanged call ReconnectPause with
        // 0, 1 and 2. A run that changed it sends the next pause back to ReconnectPause(0).
        const std::chrono::milliseconds pause = ReconnectPause(fruitless++);
        session.Say(
            FillIn(i18n::LocText("RECONNECT", "AGAIN"), {PauseSeconds(pause, session.Locale())}));
        end = session.Wait(pause, deadline);
        // Anything but Done (the deadline or a signal) leaves the loop, and end keeps that value
        // for the Stop below.
        if (end != TEnd::Done)
            break;
        session.Connect();
        executed = controller.Executed();
        end = session.Run({}, deadline);
    }
    // Time up or a signal: the user's disconnect.
    if (end != TEnd::Closed)
        session.Stop();
    session.PrintPanels();
    if (!readings.RecordingError.empty())
        Err << "Recording stopped: " << readings.RecordingError << "\n";
    // The loop only exits with another end when --forever is set, so 3 is returned only without
    // --forever.
    return end == TEnd::Closed ? 3 : 0;
}

void RegisterPollCommand(CLI::App& App, TCliContext& Context) {
    // Shared by the option bindings and the callback, so the values CLI11 writes stay alive after
    // this function returns. Context is captured by reference and must outlive parsing.
    auto command = std::make_shared<TPollCommand>();
    auto* poll = App.add_subcommand("poll", "Connect and poll the device as the program's window does, "
                                            "printing its exchange log");
    poll->add_option("--settings", command->Settings,
                     "Settings file (default: Velqua.ini in the data directory the program uses)")
        ->type_name("FILE");
    poll->add_option("--device", command->Device,
                     "Device description file to poll instead of the settings' one")
        ->type_name("FILE.dmu");
    poll->add_option("--seconds", command->Seconds, "Stop after this many seconds (default: no limit)")
        ->type_name("N")
        ->check(CanonicalRange(1, 365LL * 86400, "a number of seconds"));
    poll->add_option("--csv", command->Csv,
                     "Append every value read to this CSV file (time, group, register, name, raw, value)")
        ->type_name("FILE");
    poll->add_flag("--forever", command->Forever,
                   "When the connection ends for good, connect again after a pause (growing to a few "
                   "seconds) until stopped");
    poll->add_flag("--trace", command->Trace, "Print every piece of bytes on the wire and the verdict on it on stderr");
    poll->add_option("--lang", command->Lang, "Language of the log (default: the settings' language)")
        ->check(CLI::IsMember({"en", "ru"}));
    poll->callback(
        [&Context, command] { Context.ExitCode = RunPollCommand(*command, Context.Out, Context.Err); });
}

} // namespace zq::cli
