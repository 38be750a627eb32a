/*
 * Holds an INI file as a list of lines and indexes sections and keys by upper-case name. The index
 * holds list iterators, which stay valid while lines are inserted. Parse decodes the bytes, splits
 * them into lines and builds the index. Reads look names up through FindSection. Writes either
 * change an indexed line in place or insert a new line after the section's last key, and they set
 * Modified_. UpdateFile encodes the lines and writes them only when Modified_ is set; the bytes it
 * writes then become the new DiskBytes_ restore point.
 */
#include "IniFile.h"

#include <cerrno>

#include "FileBytes.h"
#include "FileUpdate.h"
#include "Numbers.h"
#include "i18n/LocApplication.h"
#include "i18n/extra/FilePlaceTexts.h"

namespace zq {

namespace {

// A line counts as a header as soon as its first non-blank character is '['; a closing ']' is not
// required.
bool IsSectionHeader(std::string_view Line) {
    const std::string_view t = TrimBlanks(Line);
    return !t.empty() && t.front() == '[';
}

// The name runs up to the first ']' or to the end of the line and is trimmed, e.g. " [ File ] x"
// gives "File".
std::string_view SectionName(std::string_view Line) {
    std::string_view t = TrimBlanks(Line);
    t.remove_prefix(1);
    const auto close = t.find(']');
    if (close != std::string_view::npos)
        t = t.substr(0, close);
    return TrimBlanks(t);
}

// The key of a "KEY=value" line, empty for a comment or any other line.
std::string_view LineKey(std::string_view Line) {
    const std::string_view t = TrimBlanks(Line);
    if (t.empty() || t.front() == ';' || t.front() == '#')
        return {};
    const auto eq = t.find('=');
    if (eq == std::string_view::npos)
        return {};
    return TrimBlanks(t.substr(0, eq));
}

// Called only for lines LineKey accepted, so an '=' is present. The value is everything after the
// first '=', e.g. "K = a=b " gives "a=b".
std::string_view LineValue(std::string_view Line) {
    const auto eq = Line.find('=');
    return TrimBlanks(Line.substr(eq + 1));
}

std::string OneLine(std::string_view Value) {
    std::string out(Value);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

} // namespace

// what() is always the English form; FileErrorText builds the localized one from Action and
// FileName.
TIniFileError::TIniFileError(TAction Action, std::string FileName, int Errno)
    : std::runtime_error((Action == TAction::Read ? "Unable to read " : "Unable to write to ") + FileName),
      Action_(Action), FileName_(std::move(FileName)), Errno_(Errno) {}

std::string FileErrorText(const TIniFileError& Error) {
    std::string text = i18n::LocExtraText(i18n::kFilePlaceTexts,
                                     Error.Action() == TIniFileError::TAction::Read ? "READ" : "WRITE") +
                       " " + Error.FileName();
    if (Error.Errno() != 0)
        text += "\n" + SystemErrorText(Error.Errno());
    return text;
}

TIniFile::TIniFile(std::string FileName) : FileName_(std::move(FileName)) {
    // A missing file (ENOENT) reads as empty and leaves ReadFromDisk_ false, so no old bytes are
    // offered for a restore; any other read error throws.
    const int error = ReadFileBytes(FileName_, DiskBytes_);
    const bool missing = error == ENOENT;
    if (error != 0) {
        if (!missing)
            throw TIniFileError(TIniFileError::TAction::Read, FileName_, error);
        // Drops any bytes appended before the failure.
        DiskBytes_.clear();
    }
    ReadFromDisk_ = !missing;
    Parse(DiskBytes_);
}

TIniFile TIniFile::ForUpdate(std::string FileName) {
    try {
        return TIniFile(FileName);
    } catch (const TIniFileError& error) {
        // Keeps the errno but turns the failure into a write error, since the file cannot be
        // updated.
        throw TIniFileError(TIniFileError::TAction::Write, FileName, error.Errno());
    }
}

TIniFile TIniFile::FromBytes(std::string_view Bytes, std::string FileName) {
    TIniFile ini;
    ini.FileName_ = std::move(FileName);
    // ReadFromDisk_ stays false, so UpdateFile has no old bytes to restore.
    ini.Parse(Bytes);
    return ini;
}

void TIniFile::Parse(std::string_view Bytes) {
    TDecodedText decoded = DecodeText(Bytes);
    Encoding_ = decoded.Encoding;
    const std::string& text = decoded.Text;
    // CR LF, LF and a lone CR all end a line, so no value ever holds a line
    // break (values written are kept to one line the same way).
    std::size_t start = 0;
    // A trailing line end adds no empty last line. "a\r\nb" gives "a" and "b"; "a\r\rb" gives "a",
    // "", "b".
    while (start < text.size()) {
        auto end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        Lines_.emplace_back(text.data() + start, end - start);
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    TSection* current = nullptr;
    // Lines before the first header belong to no section and are never indexed.
    for (auto it = Lines_.begin(); it != Lines_.end(); ++it) {
        if (IsSectionHeader(*it)) {
            const std::string name = UpperAscii(SectionName(*it));
            Sections_.push_back(TSection{it, it, {}});
            // Of two sections with one name the first is the one read and written.
            const auto [pos, added] = SectionIndex_.emplace(name, Sections_.size() - 1);
            // A repeated section still gets a TSection entry, but with current null its keys are
            // not indexed.
            current = added ? &Sections_.back() : nullptr;
            continue;
        }
        if (current)
            IndexLine(it, current);
    }
}

void TIniFile::IndexLine(TLines::iterator Line, TSection* Current) {
    const std::string_view key = LineKey(*Line);
    if (key.empty())
        return;
    // emplace keeps an existing entry, yet LastKey moves on with every key line, repeated keys
    // included.
    Current->Keys.emplace(UpperAscii(key), Line); // the first of repeated keys wins
    Current->LastKey = Line;
}

const TIniFile::TSection* TIniFile::FindSection(std::string_view Section) const {
    const auto it = SectionIndex_.find(UpperAscii(Section));
    return it == SectionIndex_.end() ? nullptr : &Sections_[it->second];
}

std::string TIniFile::ReadString(std::string_view Section, std::string_view Key,
                                 std::string_view Default) const {
    const TSection* section = FindSection(Section);
    if (!section)
        return std::string(Default);
    const auto it = section->Keys.find(UpperAscii(Key));
    if (it == section->Keys.end())
        return std::string(Default);
    // The iterator points at the line itself, so the value is taken from the line as it is now,
    // written changes included.
    return std::string(LineValue(*it->second));
}

bool TIniFile::KeyExists(std::string_view Section, std::string_view Key) const {
    const TSection* section = FindSection(Section);
    return section && section->Keys.contains(UpperAscii(Key));
}

TIniFile::TSection& TIniFile::SectionForWrite(std::string_view Section) {
    const std::string name = UpperAscii(Section);
    if (const auto it = SectionIndex_.find(name); it != SectionIndex_.end())
        return Sections_[it->second];
    // New sections are separated from earlier content by one blank line, unless the file is empty
    // or already ends in a blank line.
    if (!Lines_.empty() && !TrimBlanks(Lines_.back()).empty())
        Lines_.emplace_back();
    // The header keeps the caller's spelling; only the index key is upper-cased.
    const auto header = Lines_.insert(Lines_.end(), "[" + std::string(Section) + "]");
    Sections_.push_back(TSection{header, header, {}});
    SectionIndex_.emplace(name, Sections_.size() - 1);
    return Sections_.back();
}

void TIniFile::WriteString(std::string_view Section, std::string_view Key, std::string_view Value) {
    TSection& section = SectionForWrite(Section);
    std::string line = std::string(Key) + "=" + OneLine(Value);
    const std::string upperKey = UpperAscii(Key);
    if (const auto it = section.Keys.find(upperKey); it != section.Keys.end()) {
        // The whole line is compared, so writing the same value leaves Modified_ alone, while a
        // different key case rewrites the line with the new spelling.
        if (*it->second != line) {
            *it->second = std::move(line);
            Modified_ = true;
        }
        return;
    }
    // New keys go after the section's last key, ahead of any blank lines or
    // comments that close the section.
    const auto inserted = Lines_.insert(std::next(section.LastKey), std::move(line));
    section.Keys.emplace(upperKey, inserted);
    section.LastKey = inserted;
    Modified_ = true;
}

void TIniFile::WriteInteger(std::string_view Section, std::string_view Key, std::int64_t Value) {
    WriteString(Section, Key, std::to_string(Value));
}

std::string TIniFile::Bytes() const {
    std::string out;
    for (const auto& line : Lines_) {
        // Every line, the last one included, ends in CR LF.
        out += line;
        out += "\r\n";
    }
    return EncodeText(out, Encoding_);
}

void TIniFile::UpdateFile() {
    if (!Modified_)
        return;
    std::string bytes = Bytes();
    // Old bytes are passed only when there was a file on disk to restore.
    if (!UpdateFileContents(FileName_, bytes, ReadFromDisk_ ? &DiskBytes_ : nullptr))
        throw TIniFileError(TIniFileError::TAction::Write, FileName_, errno);
    // After a successful write, the written bytes become what a later failed write restores.
    DiskBytes_ = std::move(bytes);
    ReadFromDisk_ = true;
    Modified_ = false;
}

} // namespace zq
