#pragma once
// A small INI file: "[SECTION]" lines followed by "KEY=value" lines. Sections
// and keys match regardless of letter case; a missing file reads as empty.
//
// The whole file is held in memory; writes update one key in place and keep
// every other line (comments, unknown keys and sections, their order) as it
// was. UpdateFile() replaces the file through a temporary file renamed over
// the old one where that keeps the file as its owner had it, else rewrites it
// in place (FileUpdate.h).
//
// Reading accepts LF, CR LF or CR line ends, UTF-8 with or without a byte
// order mark, Windows-1251 (line by line, TextEncoding.h) and UTF-16 with a
// byte-order mark. Writing produces CR LF line ends in UTF-16 for a UTF-16
// file, with its byte order and mark, else UTF-8 (with the mark the file had).

#include <cstdint>
#include <list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "TextEncoding.h"

namespace zq {

// "Unable to write to <file>" or "Unable to read <file>" (what()), with the
// parts a window puts in the user's language (FileErrorText).
class TIniFileError : public std::runtime_error {
public:
    enum class TAction { Read, Write };
    TIniFileError(TAction Action, std::string FileName, int Errno = 0);

    [[nodiscard]] TAction Action() const { return Action_; }
    [[nodiscard]] const std::string& FileName() const { return FileName_; }
    // Why, as the system said it; 0 when it did not.
    [[nodiscard]] int Errno() const { return Errno_; }

private:
    TAction Action_;
    std::string FileName_;
    int Errno_;
};

// The error in the current language: the localized lead and the file, and on
// a second line the system's reason when there is one.
[[nodiscard]] std::string FileErrorText(const TIniFileError& Error);

class TIniFile {
public:
    // Reads FileName. Throws TIniFileError when the file exists but cannot be
    // read.
    explicit TIniFile(std::string FileName);
    // The same, for a file about to be written: a file that exists but cannot
    // be read (a directory, no read permission) cannot be updated either, and
    // throws "Unable to write to <file>".
    [[nodiscard]] static TIniFile ForUpdate(std::string FileName);
    // The key index points into the line list, so a copy would point into the
    // wrong list; moving keeps the list nodes and so the index.
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;
    TIniFile(TIniFile&&) = default;
    TIniFile& operator=(TIniFile&&) = default;

    // An INI file held in memory only, from the raw bytes of a file.
    [[nodiscard]] static TIniFile FromBytes(std::string_view Bytes, std::string FileName = {});

    [[nodiscard]] const std::string& FileName() const { return FileName_; }

    // The value of Key in Section with surrounding blanks removed; Default when
    // the section or key is missing. A present key with no value gives "".
    [[nodiscard]] std::string ReadString(std::string_view Section, std::string_view Key,
                                         std::string_view Default) const;
    [[nodiscard]] bool KeyExists(std::string_view Section, std::string_view Key) const;

    // Line breaks in Value become blanks: a value is one line of the file.
    void WriteString(std::string_view Section, std::string_view Key, std::string_view Value);
    void WriteInteger(std::string_view Section, std::string_view Key, std::int64_t Value);

    // Writes the file when anything was written since it was read. Throws
    // TIniFileError ("Unable to write to <file>"); the old file is left as it
    // was (FileUpdate.h).
    void UpdateFile();

    // The file as UpdateFile() would write it.
    [[nodiscard]] std::string Bytes() const;

private:
    TIniFile() = default;
    using TLines = std::list<std::string>;
    struct TSection {
        TLines::iterator Header;
        TLines::iterator LastKey;                               // the header when there is no key yet
        std::unordered_map<std::string, TLines::iterator> Keys; // upper-case key
    };

    void Parse(std::string_view Bytes);
    void IndexLine(TLines::iterator Line, TSection* Current);
    [[nodiscard]] const TSection* FindSection(std::string_view Section) const;
    TSection& SectionForWrite(std::string_view Section);

    std::string FileName_;
    TTextEncoding Encoding_ = TTextEncoding::Utf8;
    bool ReadFromDisk_ = false;
    std::string DiskBytes_; // as read, to put back after a failed write in place
    TLines Lines_;
    std::vector<TSection> Sections_;
    std::unordered_map<std::string, std::size_t> SectionIndex_; // upper-case name
    bool Modified_ = false;
};

} // namespace zq
