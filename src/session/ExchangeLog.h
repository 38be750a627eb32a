#pragma once
// The exchange log: one line per event (connect, disconnect, request,
// response, error), its options taken from the settings, the log file
// appended line by line, the header and footer around a connection, and
// saving the on-screen lines to a file of the user's choice.
//
// Pure functions; TConnectionController puts them together with the screen.

#include "DateTime.h"
#include "VelquaSettings.h"
#include "session/LocaleFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zq {

namespace i18n {
class TLocApplication;
}

class TLogLines;

inline constexpr std::string_view kLogFileName = "Velqua.log";

// What a line depends on besides its own arguments.
struct TLogLineContext {
    const TVelquaSettings& Settings; // the Log* options, MBUID, MBUTitle
    int LastPing = 0;                // ms, 0..999, of the result being logged
    const ILocaleFormat& Locale = PlainLocaleFormat();
};

// The event line: "<long time>: <text>" and, when the options ask for any,
// " (<ping>, <unit>, <registers>: <values>)". Characters 0..16 are removed
// from text. Count > 0 marks a result (only results carry the ping); a
// ValuesText of one blank gives the register range without values; an empty
// ValuesText gives no register part.
[[nodiscard]] std::string FormatLogLine(const TLogLineContext& context, std::string_view text,
                                        std::string_view valuesText, std::uint16_t firstReg,
                                        std::uint16_t lastReg, int count, TDateTime time);

// "- <short date> <long time> <MBUID>: <MBUTitle> -" padded with dashes at
// both ends to an even length of at least 80 (one more at the end when odd)
// when dashes is empty; otherwise as many "-" as dashes has characters.
// Lengths count characters (UTF-8 code points), not bytes.
[[nodiscard]] std::string MakeHeaderLine(std::string_view dashes, const TVelquaSettings& settings,
                                         TDateTime now, const ILocaleFormat& locale = PlainLocaleFormat());

// The log file's path, or "" when nothing is to be written: only with LogAuto
// in the first instance; in appDir/LogsDir when that directory exists, else in
// appDir.
[[nodiscard]] std::string LogFileName(const TVelquaSettings& settings, std::string_view appDir,
                                      bool firstInstance);

// Appends line and CR LF to the file (created when missing), opened and closed
// for this one line. False when opening or writing failed.
[[nodiscard]] bool AppendLogFile(const std::string& fileName, std::string_view line);

// Creates or replaces the file with every line, each followed by CR LF. False
// when the file cannot be created or a line cannot be written (writing stops
// there).
// A note that is not empty goes first, as a line of its own.
[[nodiscard]] bool WriteLogFile(const std::string& fileName, const TLogLines& lines, std::string_view note = {});

// Auto-scroll of a list of count lines whose first visible row is topIndex:
// when the user looks at the end (topIndex >= count - 8) the new top row, so
// that the last six lines show (0 when count <= 6); otherwise nullopt (the
// view stays where the user put it). The rule fits a list about seven lines
// tall; the window's list resizes, so it follows the end while the last line
// is in view instead.
[[nodiscard]] std::optional<int> LogAutoScrollTop(int topIndex, int count);

// The key (group MAIN) of a Modbus exception code's text: MBE0 to MBE6, MBE10
// and MBE11; "" for codes without a text.
[[nodiscard]] std::string ModbusErrorKey(int code);

// The text of a Modbus exception code in the language of texts; "" for codes without one.
[[nodiscard]] std::string ModbusErrorText(int code, i18n::TLocApplication& texts);

// How an error line names a Modbus exception: ModBus №C "TEXT".
[[nodiscard]] std::string ModbusErrorMessage(int code, std::string_view text);

// How an error line names a failure of the link in the language of texts: (link) "REASON".
[[nodiscard]] std::string LinkErrorMessage(std::string_view reason, i18n::TLocApplication& texts);

// How an error line names a failure of the TCP layer: Indy №N "TEXT".
[[nodiscard]] std::string TransportErrorMessage(int number, std::string_view text);

// The directory a save dialog starts in: appDir/LogsDir when it exists, else "".
[[nodiscard]] std::string LogSaveInitialDir(const TVelquaSettings& settings, std::string_view appDir);

} // namespace zq
