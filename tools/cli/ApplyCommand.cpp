/*
 * Carries out the apply subcommand: the file is read and its lines checked before any connection,
 * then a controller session connects, the write set is loaded into the connected engine and the
 * session loop runs until the writes are done, the link is lost or a deadline passes. With verify
 * a second loop reads the written registers back and collects the differences. Notes, refusals,
 * differences and the status panels are printed, and the outcome is mapped onto the exit status.
 * RegisterApplyCommand wires the options into CLI11 and sets the context's exit code from its
 * callback.
 */
#include "ApplyCommand.h"

#include "ControllerSession.h"
#include "WriteSetApply.h"

#include "FileBytes.h"
#include "RegisterWriteSet.h"
#include "WriteSetFile.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>

namespace zq::cli {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitUnusable = 1;
constexpr int kExitRefused = 2;
constexpr int kExitLink = 3;

// The first line that would stop the loading, as the window's message; empty when none does.
std::string StopLine(std::string_view Text, const std::string& FileName) {
    // Lines are numbered from 1 in the order WriteSetFileLines yields them, so the message points
    // at the file's own line.
    int number = 0;
    for (const std::string_view line : WriteSetFileLines(Text)) {
        ++number;
        const TWriteSetLine parsed = ParseWriteSetLine(line);
        // Only a non-integer line stops the loading here; other kinds are left for
        // ApplyWriteSetText to skip and note.
        if (parsed.Kind == TWriteSetLine::TKind::NotInteger)
            return WriteSetLineError(FileName, number, parsed.BadText);
    }
    return {};
}

// Writes one line per listed line number, each prefixed by the file name.
void Note(std::ostream& Err, const std::string& FileName, const std::vector<int>& Lines, const char* What) {
    for (const int line : Lines)
        Err << FileName << ", line " << line << ": " << What << '\n';
}

// Long enough for every request of the set at the configured time-out and period, twice over.
TControllerSession::TClock::time_point DeadlineFor(const TVelquaSettings& S, std::size_t Requests) {
    // Negative settings count as 0 and 100 ms is added per request; with MBTOut 1000 and
    // MBTUpdatePer 500, three requests give 2 × 1600 ms × 5 + 2 s = 18 s.
    const auto perRequest =
        std::chrono::milliseconds(std::max(S.MBTOut, 0) + std::max(S.MBTUpdatePer, 0) + 100);
    // The two extra requests keep a margin even for an empty set, which still gets 2 × per request
    // × 2 + 2 s.
    return TControllerSession::TClock::now() + 2 * perRequest * static_cast<long>(Requests + 2) +
           std::chrono::seconds(2);
}

} // namespace

int RunApplyCommand(const TApplyCommand& Command, std::ostream& Out, std::ostream& Err) {
    std::string text;
    if (const int error = ReadFileBytes(Command.File, text); error != 0) {
        Err << WriteSetReadError(Command.File, error) << '\n';
        return kExitUnusable;
    }
    // Checked before connecting, so an unusable file never opens a link.
    if (const std::string stop = StopLine(text, Command.File); !stop.empty()) {
        Err << stop << '\n';
        return kExitUnusable;
    }

    TControllerSession session(Out, Err);
    if (!session.Open({Command.Settings, Command.Device, Command.Lang, Command.Trace}))
        return kExitUnusable;
    TConnectionController& controller = session.Controller();
    // Connect reports nothing; the engine and Linked are looked at afterwards to tell whether a
    // link came up.
    session.Connect();
    engine::TMBUConnection* engine = controller.Engine();
    if (engine == nullptr || !controller.Linked()) {
        session.Stop();
        session.PrintPanels();
        return kExitLink;
    }

    const TWriteSetLoad load = TRegisterWriteSet::ApplyWriteSetText(*engine, text, Command.File, nullptr,
                                                                    session.Locale().DecimalSeparator());
    Note(Err, Command.File, load.SkippedLines, "skipped (no register;value pair of numbers 0..65535)");
    Note(Err, Command.File, load.NotFoundLines, "skipped (the register is in no group)");
    Note(Err, Command.File, load.RefusedLines, "skipped (the register cannot take the value)");

    // The set lives in this engine: a link failure (and the reconnect it brings, with a new
    // engine) ends the run before the engine is asked anything again.
    TWriteSetApply apply(*engine);
    engine->SetWritePending(true);
    // The engine pointer is compared as well, since a reconnect replaces the controller's engine
    // and only this one holds the set.
    const auto linkLost = [&] { return apply.LinkFailed() || controller.Engine() != engine; };
    // Run returns Done whenever the predicate holds, a lost link included, so linkLost is asked
    // again after it.
    TControllerSession::TEnd end = session.Run([&] { return linkLost() || apply.WritesDone(); },
                                               DeadlineFor(session.Settings(), load.Applied));
    std::vector<std::string> differences;
    if (end == TControllerSession::TEnd::Done && !linkLost() && Command.Verify) {
        apply.StartReadBack();
        end = session.Run([&] { return linkLost() || apply.ReadBackDone(); },
                          DeadlineFor(session.Settings(), apply.Written().size()));
        // Differences are taken only while the same link still holds, so a lost link leaves none.
        if (!linkLost())
            differences = apply.ReadBackDifferences();
    }
    // Only a Done end with the same engine and no link failure counts as complete.
    const bool complete = end == TControllerSession::TEnd::Done && !linkLost();
    session.Stop();

    for (const std::string& line : differences)
        Out << line << '\n';
    for (const std::string& line : apply.Refused())
        Err << line << '\n';
    session.PrintPanels();
    // An incomplete run exits 3 only when no difference was printed; differences, like refusals,
    // give 2.
    if (!complete && differences.empty())
        return kExitLink;
    return apply.Refused().empty() && differences.empty() ? kExitDone : kExitRefused;
}

void RegisterApplyCommand(CLI::App& App, TCliContext& Context) {
    // Shared so that the callback, which outlives this function, keeps the option storage alive.
    auto command = std::make_shared<TApplyCommand>();
    auto* apply = App.add_subcommand("apply", "Write a register write set file (.rws) to the device as the "
                                              "program's window does");
    apply->add_option("FILE", command->File, "Register write set file")->required()->type_name("FILE.rws");
    apply
        ->add_option("--settings", command->Settings,
                     "Settings file (default: Velqua.ini beside the program)")
        ->type_name("FILE");
    apply->add_option("--device", command->Device, "Device description file instead of the settings' one")
        ->type_name("FILE.dmu");
    apply->add_flag("--verify", command->Verify,
                    "Read every register written back and print each that differs");
    apply->add_flag("--trace", command->Trace, "Print every piece of bytes on the wire and the verdict on it on stderr");
    apply->add_option("--lang", command->Lang, "Language of the log (default: the settings' language)")
        ->check(CLI::IsMember({"en", "ru"}));
    apply->callback(
        [&Context, command] { Context.ExitCode = RunApplyCommand(*command, Context.Out, Context.Err); });
}

} // namespace zq::cli
