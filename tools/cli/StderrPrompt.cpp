/*
 * Implements the stderr prompt's printing and the device-file loading helpers. ReadableFile checks
 * that a path is a regular file and says why when it is not. LoadDeviceFile calls ReadableFile
 * before OpenMBUnitFile and turns a TIniFileError into a line on Err and a false result.
 */
#include "StderrPrompt.h"

#include "DeviceFile.h"
#include "IniFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zq::cli {

void TStderrPrompt::Print(const std::string& Caption, const std::string& Text) {
    // Line breaks of a message box are CR LF; a terminal wants LF alone.
    std::string text;
    text.reserve(Text.size());
    // Drops a CR only when an LF follows it: "a\r\nb" prints as "a\nb", while a lone CR or a CR at
    // the end is kept.
    for (std::size_t i = 0; i < Text.size(); ++i)
        if (Text[i] != '\r' || i + 1 >= Text.size() || Text[i + 1] != '\n')
            text += Text[i];
    Err_ << Caption << ": " << text << '\n';
    Err_.flush();
}

bool ReadableFile(const std::string& File, std::ostream& Err) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(File, ec))
        return true;
    // Picks the reason in this order: a filesystem error's message, then "not a regular file" for
    // an existing path such as a directory, then the text for ENOENT.
    const std::string why = ec                                  ? ec.message()
                            : std::filesystem::exists(File, ec) ? "not a regular file"
                                                                : std::strerror(ENOENT);
    Err << "Cannot read " << File << ": " << why << '\n';
    return false;
}

bool LoadDeviceFile(const std::string& File, TVelquaSettings& S, IPrompt& Prompt, std::ostream& Err) {
    if (!ReadableFile(File, Err))
        return false;
    try {
        return OpenMBUnitFile(File, S, Prompt);
    } catch (const TIniFileError& error) {
        Err << error.what() << '\n';
        return false;
    }
}

} // namespace zq::cli
