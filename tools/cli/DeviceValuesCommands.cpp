/*
 * Runs the backup and compare subcommands and registers them with CLI11. Each run checks its file
 * before anything is dialled, opens a TControllerSession, then passes RunSnapshot a factory that
 * builds the reader (TDeviceBackup or TWriteSetCompare) from the controller and returns that
 * reader's snapshot. The reader lives in a unique_ptr owned by the run, so its results can still
 * be read after RunSnapshot returns. A run that did not end Done leaves through Unfinished.
 * Otherwise results go to Out, unread registers go to Err, and the status panels are printed last.
 */
#include "DeviceValuesCommands.h"

#include "ControllerSession.h"
#include "SnapshotRun.h"

#include "DeviceBackup.h"
#include "FileBytes.h"
#include "RegisterWriteSet.h"
#include "WriteSetCompare.h"

#include <filesystem>
#include <memory>
#include <ostream>

namespace zq::cli {

namespace {

// Exit statuses of both subcommands. Only compare returns kExitDiffer.
constexpr int kExitDone = 0;
constexpr int kExitUnusable = 1;
constexpr int kExitDiffer = 2;
constexpr int kExitUnread = 3;
constexpr int kExitUnreachable = 4;

// One stderr line per register that could not be read, in the order given. An empty list prints
// nothing.
void PrintMissing(std::ostream& Err, const std::vector<const TSnapshotEntry*>& Missing) {
    for (const TSnapshotEntry* entry : Missing)
        Err << MissingRegisterLineEn(*entry) << '\n';
}

// The end of a run that saved or compared nothing.
int Unfinished(TSnapshotEnd End, TControllerSession& Session) {
    // The panels are printed even when nothing was saved. Unreachable gives 4, and every other end
    // that is not Done gives 3.
    Session.PrintPanels();
    return End == TSnapshotEnd::Unreachable ? kExitUnreachable : kExitUnread;
}

// The FILE positional and the options both subcommands share, bound to fields of Command. CLI11
// fills them during the parse, so Command must outlive the parse and the callback. --lang is
// limited to en and ru before any callback runs.
CLI::App* AddCommand(CLI::App& App, const char* Name, const char* Help, const char* FileHelp,
                     TDeviceValuesCommand& Command) {
    auto* command = App.add_subcommand(Name, Help);
    command->add_option("FILE", Command.File, FileHelp)->required()->type_name("FILE.rws");
    command
        ->add_option("--settings", Command.Settings, "Settings file (default: Velqua.ini beside the program)")
        ->type_name("FILE");
    command->add_option("--device", Command.Device, "Device description file instead of the settings' one")
        ->type_name("FILE.dmu");
    command->add_option("--lang", Command.Lang, "Language of the log (default: the settings' language)")
        ->check(CLI::IsMember({"en", "ru"}));
    return command;
}

} // namespace

int RunBackupCommand(const TDeviceValuesCommand& Command, std::ostream& Out, std::ostream& Err) {
    // A file that cannot be written is found before anything is dialled.
    const std::filesystem::path target(Command.File);
    // The error_code overloads make is_directory return false on a failure instead of throwing, so
    // each failure lands in the error branch below.
    std::error_code error;
    // A bare name such as "x.rws" has no parent path, so the current directory is checked. For
    // "out/x.rws" the directory "out" must exist.
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
    if (Command.File.empty() || std::filesystem::is_directory(target, error) ||
        !std::filesystem::is_directory(dir, error)) {
        // A directory as target reports EISDIR. An empty name, or a missing parent directory,
        // reports ENOENT.
        Err << WriteSetSaveError(Command.File, std::filesystem::is_directory(target, error) ? EISDIR : ENOENT)
            << '\n';
        return kExitUnusable;
    }

    TControllerSession session(Out, Err);
    if (!session.Open({Command.Settings, Command.Device, Command.Lang}))
        return kExitUnusable;
    std::unique_ptr<TDeviceBackup> backup;
    // The reader needs the controller, which exists only after Open, so it is built inside the
    // factory. It is stored outside so that it outlives the lambda. The snapshot returned by
    // reference belongs to backup.
    const TSnapshotEnd end = RunSnapshot(session, [&](TConnectionController& controller) -> TRegisterSnapshot& {
        backup = std::make_unique<TDeviceBackup>(controller, Command.All);
        return backup->Snapshot();
    });
    if (end != TSnapshotEnd::Done)
        return Unfinished(end, session);

    std::string saveError;
    // A save failure after a complete read still exits 1, with the panels printed.
    if (!SaveBackupFile(Command.File, backup->FileText(), saveError)) {
        Err << saveError << '\n';
        session.PrintPanels();
        return kExitUnusable;
    }
    const auto missing = backup->Missing();
    PrintMissing(Err, missing);
    // For example, 40 registers kept and 3 missing print "Saved 37 of 40".
    Out << "Saved " << backup->SavedCount() - missing.size() << " of " << backup->SavedCount()
        << " registers to " << Command.File << '\n';
    session.PrintPanels();
    // The file is written even when registers are missing, but the status is then 3.
    return missing.empty() ? kExitDone : kExitUnread;
}

int RunCompareCommand(const TDeviceValuesCommand& Command, std::ostream& Out, std::ostream& Err) {
    std::string text;
    // The file is read and parsed before the session opens, so an unusable file exits 1 without
    // dialling.
    if (const int error = ReadFileBytes(Command.File, text); error != 0) {
        Err << WriteSetReadError(Command.File, error) << '\n';
        return kExitUnusable;
    }
    TCompareFile file = ParseCompareFile(text, Command.File);
    if (file.Failed()) {
        Err << file.Error << '\n';
        return kExitUnusable;
    }
    // Skipped lines are only reported: the comparison goes on with the pairs that parsed.
    for (const int line : file.SkippedLines)
        Err << Command.File << ", line " << line << ": skipped (no register;value pair of numbers 0..65535)\n";

    TControllerSession session(Out, Err);
    if (!session.Open({Command.Settings, Command.Device, Command.Lang}))
        return kExitUnusable;
    std::unique_ptr<TWriteSetCompare> compare;
    const TSnapshotEnd end = RunSnapshot(session, [&](TConnectionController& controller) -> TRegisterSnapshot& {
        // The parsed file is moved into the comparer, so file must not be used after this point.
        compare = std::make_unique<TWriteSetCompare>(controller, std::move(file));
        return compare->Snapshot();
    });
    if (end != TSnapshotEnd::Done)
        return Unfinished(end, session);

    const auto differences = compare->Differences();
    for (const TCompareDifference& difference : differences)
        Out << "Register " << difference.Reg << ": file " << difference.FileValue << ", device "
            << difference.DeviceValue << '\n';
    const auto unread = compare->Unread();
    PrintMissing(Err, unread);
    session.PrintPanels();
    // Unread outranks differences. Two differences and one unread register print both, then exit
    // 3.
    if (!unread.empty())
        return kExitUnread;
    return differences.empty() ? kExitDone : kExitDiffer;
}

void RegisterDeviceValuesCommands(CLI::App& App, TCliContext& Context) {
    // The callback captures the shared_ptr, which keeps the option storage alive as long as the
    // App keeps the callback. Context is captured by reference and must outlive the parse.
    auto backup = std::make_shared<TDeviceValuesCommand>();
    auto* backupCommand =
        AddCommand(App, "backup", "Read every register of the device's groups and save the writable ones as a "
                                  "register write set file (.rws)",
                   "The file to write (replaced whole)", *backup);
    // Only backup has --all, so compare's All stays false.
    backupCommand->add_flag("--all", backup->All, "Save read-only registers too (a record, not a restore)");
    backupCommand->callback(
        [&Context, backup] { Context.ExitCode = RunBackupCommand(*backup, Context.Out, Context.Err); });

    auto compare = std::make_shared<TDeviceValuesCommand>();
    auto* compareCommand =
        AddCommand(App, "compare", "Read the registers a register write set file (.rws) names and print each "
                                   "whose device value differs",
                   "Register write set file", *compare);
    compareCommand->callback(
        [&Context, compare] { Context.ExitCode = RunCompareCommand(*compare, Context.Out, Context.Err); });
}

} // namespace zq::cli
