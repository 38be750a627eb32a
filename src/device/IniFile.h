#pragma once
// A small INI file: "[SECTION]" lines followed by "KEY=value" lines. Sections
// and keys match regardless of letter case; a missing file reads as empty.
//
// The whole file is held in memory; writes update one key in place and keep
// every other line (comments, unknown keys and sections, their order) as it
// was. UpdateFile() writes the file through a temporary file renamed over the
// old one, so a failed or interrupted write never leaves half a file.
//
// Reading accepts LF, CR LF or CR line ends and UTF-8 with or without a byte
// order mark; text that is not valid UTF-8 is taken as Windows-1251, the code
// page of files written by the original Windows program. Writing produces
// UTF-8 with CR LF line ends.

#include <cstdint>
#include <list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zq {

// "Unable to write to <file>" or "Unable to read <file>".
class TIniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    // Reads FileName. Throws TIniFileError when the file exists but cannot be
    // read.
    explicit TIniFile(std::string FileName);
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
    // TIniFileError ("Unable to write to <file>") and leaves the old file as
    // it was on any failure.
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
    TLines Lines_;
    std::vector<TSection> Sections_;
    std::unordered_map<std::string, std::size_t> SectionIndex_; // upper-case name
    bool Modified_ = false;
};

} // namespace zq
