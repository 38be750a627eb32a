/*
 * Builds the texts of the exchange log and writes its file. FormatLogLine composes one line from a
 * time, the event text and optional ping, unit and register parts chosen by the settings.
 * MakeHeaderLine makes the dashed header or a plain dash rule. LogFileName picks where auto-saved
 * lines go, and AppendLogFile and WriteLogFile write them with CR LF line ends. The rest map
 * Modbus, link and transport errors to message texts and give the auto-scroll position and the
 * save dialog's folder.
 */
#include "session/ExchangeLog.h"

#include "SettingsFile.h"
#include "i18n/LocApplication.h"
#include "i18n/extra/RtuTexts.h"
#include "session/LogLines.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace zq {
namespace {

// A title shorter than this gets equal runs of dashes on both sides to reach this many characters.
constexpr std::size_t kHeaderWidth = 80;

// Counts UTF-8 characters rather than bytes by skipping continuation bytes (10xxxxxx), so "№"
// counts as one.
std::size_t Characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// Zero or less shows as below one TUMS and 999 or more as above one TUSEC, both with a leading
// space; other values show the number itself.
std::string PingPart(int lastPing) {
    if (lastPing <= 0)
        return " <1 " + i18n::LocText("SETMBU", "TUMS");
    if (lastPing >= 999)
        return " >1 " + i18n::LocText("SETMBU", "TUSEC");
    return std::to_string(lastPing) + " " + i18n::LocText("SETMBU", "TUMS");
}

bool DirectoryExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::string InDirectory(std::string dir, std::string_view name) {
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    dir += name;
    return dir;
}

// write may take fewer bytes than given, so this loops over the rest. A call interrupted by a
// signal (EINTR) is retried, and any other error returns false with part of the data possibly
// written.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes line and CR LF in one call, so a reader never sees half a line end.
bool WriteLine(int fd, std::string_view line, std::string& scratch) {
    scratch.assign(line);
    scratch += "\r\n";
    return WriteAll(fd, scratch);
}

} // namespace

std::string FormatLogLine(const TLogLineContext& context, std::string_view text, std::string_view valuesText,
                          std::uint16_t firstReg, std::uint16_t lastReg, int count, TDateTime time) {
    const TVelquaSettings& s = context.Settings;
    std::string line = context.Locale.LongTime(time);
    line += ": ";
    // Bytes of value 16 or less are dropped from the text, so such control characters cannot reach
    // the log.
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 16)
            line += c;

    std::string details;
    // The ping part is only shown on results (count > 0), and only when LogSpeed is set.
    if (count > 0 && s.LogSpeed)
        details = PingPart(context.LastPing);

    std::string unit;
    if (s.LogUID)
        unit = std::to_string(s.MBUID);
    if (s.LogUNM) {
        if (!unit.empty())
            unit += ": ";
        unit += s.MBUTitle;
    }
    if (!details.empty() && !unit.empty())
        details += ", ";
    details += unit;

    // valuesText "" leaves the registers out and " " gives the range alone. For example, registers
    // 5 to 7 with "1 2 3" and LogVal set give "5-7: 1 2 3".
    std::string registers;
    if (s.LogReg && !valuesText.empty()) {
        registers = std::to_string(firstReg);
        if (lastReg != firstReg)
            registers += "-" + std::to_string(lastReg);
        if (s.LogVal && valuesText.find_first_not_of(' ') != std::string_view::npos) {
            registers += ": ";
            registers += valuesText;
        }
    }
    if (!details.empty() && !registers.empty())
        details += ", ";
    details += registers;

    // Each part that is present is joined with ", ", for example "(12 ms, 3: Pump, 5-7: 1 2 3)".
    if (!details.empty()) {
        line += " (";
        line += details;
        line += ")";
    }
    return line;
}

std::string MakeHeaderLine(std::string_view dashes, const TVelquaSettings& settings, TDateTime now,
                           const ILocaleFormat& locale) {
    // A non-empty dashes argument gives a plain rule with as many '-' as it has characters.
    if (!dashes.empty())
        return std::string(Characters(dashes), '-');
    std::string title = "- " + locale.ShortDate(now) + " " + locale.LongTime(now) + " " +
                        std::to_string(settings.MBUID) + ": " + settings.MBUTitle;
    // Modbus TCP is what the log has always meant; only the other protocol is named.
    if (settings.MBBProtocol == TModbusProtocol::Rtu)
        title += " (" + i18n::LocText(i18n::kRtuTextGroup, "PROTOCOLRTU") + ")";
    title += " -";
    std::size_t length = Characters(title);
    // Evening the length lets both sides get the same number of dashes. A 41-character title
    // becomes 42, with 19 dashes on each side, making 80.
    if (length % 2 != 0) {
        title += '-';
        ++length;
    }
    if (length < kHeaderWidth) {
        const std::size_t side = (kHeaderWidth - length) / 2;
        title = std::string(side, '-') + title + std::string(side, '-');
    }
    return title;
}

std::string LogFileName(const TVelquaSettings& settings, std::string_view appDir, bool firstInstance) {
    // An empty name means no file: auto-save is off or this is not the first instance.
    if (!settings.LogAuto || !firstInstance)
        return {};
    const std::string logs = LogsPath(appDir, settings);
    // The Logs folder is used only when LogsDir is set and the folder exists; otherwise the file
    // goes into appDir.
    if (!settings.LogsDir.empty() && DirectoryExists(logs))
        return InDirectory(logs, kLogFileName);
    return InDirectory(std::string(appDir), kLogFileName);
}

bool AppendLogFile(const std::string& fileName, std::string_view line) {
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::string scratch;
    const bool written = WriteLine(fd, line, scratch);
    // A failed close counts as a failed write, since buffered data may be lost there.
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

bool WriteLogFile(const std::string& fileName, const TLogLines& lines, std::string_view note) {
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Lines go out in chunks of about this size; the first failed chunk ends it.
    constexpr std::size_t kChunk = 64 * 1024;
    std::string chunk;
    chunk.reserve(kChunk + 256);
    if (!note.empty()) {
        chunk += note;
        chunk += "\r\n";
    }
    bool written = true;
    for (std::size_t i = 0; written && i < lines.Count(); ++i) {
        chunk += lines.Line(i);
        chunk += "\r\n";
        // Output is flushed at 64 KiB; the extra 256 reserved bytes leave room for the line that
        // crosses the limit.
        if (chunk.size() >= kChunk) {
            written = WriteAll(fd, chunk);
            chunk.clear();
        }
    }
    if (written && !chunk.empty())
        written = WriteAll(fd, chunk);
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

// Returns nothing when the top line is more than 8 lines above the end, which leaves the view
// where it is. Otherwise the top moves so that the last 6 lines show. For example, count 20 with
// top 12 gives 14, while top 11 gives nothing.
std::optional<int> LogAutoScrollTop(int topIndex, int count) {
    if (topIndex < count - 8)
        return std::nullopt;
    return count <= 6 ? 0 : count - 6;
}

// Only codes 0 to 6, 10 and 11 have text keys; any other code gives "", and ModbusErrorText then
// returns "" too.
std::string ModbusErrorKey(int code) {
    switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 10:
    case 11:
        return "MBE" + std::to_string(code);
    default:
        return {};
    }
}

std::string ModbusErrorText(int code, i18n::TLocApplication& texts) {
    const std::string key = ModbusErrorKey(code);
    return key.empty() ? std::string{} : texts.GetText("MAIN", key);
}

std::string ModbusErrorMessage(int code, std::string_view text) {
    return "ModBus №" + std::to_string(code) + " \"" + std::string(text) + "\"";
}

std::string LinkErrorMessage(std::string_view reason, i18n::TLocApplication& texts) {
    return texts.GetText("MAIN", "STERCON") + " \"" + std::string(reason) + "\"";
}

std::string TransportErrorMessage(int number, std::string_view text) {
    return "Indy №" + std::to_string(number) + " \"" + std::string(text) + "\"";
}

// Returns "" when the Logs folder does not exist.
std::string LogSaveInitialDir(const TVelquaSettings& settings, std::string_view appDir) {
    const std::string logs = LogsPath(appDir, settings);
    return DirectoryExists(logs) ? logs : std::string{};
}

} // namespace zq
