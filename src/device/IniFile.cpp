#include "IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "Cp1251.h"
#include "Numbers.h"

namespace zq {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool ReadWholeFile(const std::string& FileName, std::string& Bytes, bool& Missing) {
    Missing = false;
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Missing = errno == ENOENT;
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            Bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

std::string DecodeFileText(std::string_view Bytes) {
    std::string_view body = Bytes;
    if (body.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        body.remove_prefix(kUtf8Bom.size());
    if (IsValidUtf8(body))
        return std::string(body);
    // A byte-order mark before text that is not UTF-8 after all (a UTF-8 file
    // with Windows-1251 pasted into it) is dropped too, or it would come out as
    // three letters in front of the first section's header.
    return Cp1251ToUtf8(body);
}

bool IsSectionHeader(std::string_view Line) {
    const std::string_view t = TrimBlanks(Line);
    return !t.empty() && t.front() == '[';
}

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

mode_t NewFileMode(const std::string& FileName) {
    struct stat st {};
    if (::stat(FileName.c_str(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a path names after following symbolic links; the path itself when
// it names no existing file (yet).
std::string ResolvedFileName(const std::string& FileName) {
    char* real = ::realpath(FileName.c_str(), nullptr);
    if (!real)
        return FileName;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

bool WriteAll(int Fd, std::string_view Data) {
    while (!Data.empty()) {
        const ssize_t n = ::write(Fd, Data.data(), Data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

TIniFile::TIniFile(std::string FileName) : FileName_(std::move(FileName)) {
    std::string bytes;
    bool missing = false;
    if (!ReadWholeFile(FileName_, bytes, missing)) {
        if (!missing)
            throw TIniFileError("Unable to read " + FileName_);
        bytes.clear();
    }
    Parse(bytes);
}

TIniFile TIniFile::FromBytes(std::string_view Bytes, std::string FileName) {
    TIniFile ini;
    ini.FileName_ = std::move(FileName);
    ini.Parse(Bytes);
    return ini;
}

void TIniFile::Parse(std::string_view Bytes) {
    const std::string text = DecodeFileText(Bytes);
    // CR LF, LF and a lone CR all end a line, so no value ever holds a line
    // break (values written are kept to one line the same way).
    std::size_t start = 0;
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
    for (auto it = Lines_.begin(); it != Lines_.end(); ++it) {
        if (IsSectionHeader(*it)) {
            const std::string name = UpperAscii(SectionName(*it));
            Sections_.push_back(TSection{it, it, {}});
            // Of two sections with one name the first is the one read and written.
            const auto [pos, added] = SectionIndex_.emplace(name, Sections_.size() - 1);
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
    if (!Lines_.empty() && !TrimBlanks(Lines_.back()).empty())
        Lines_.emplace_back();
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
        out += line;
        out += "\r\n";
    }
    return out;
}

void TIniFile::UpdateFile() {
    if (!Modified_)
        return;
    const std::string failure = "Unable to write to " + FileName_;
    // The rename would replace a write-protected file; refuse it as writing
    // into it would be refused.
    if (::access(FileName_.c_str(), F_OK) == 0 && ::access(FileName_.c_str(), W_OK) != 0)
        throw TIniFileError(failure);
    // Through a symbolic link the file it points to is replaced, not the link.
    const std::string target = ResolvedFileName(FileName_);
    std::string tempName = target + ".XXXXXX";
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0)
        throw TIniFileError(failure);
    const bool written = ::fchmod(fd, NewFileMode(target)) == 0 && WriteAll(fd, Bytes()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(tempName.c_str(), target.c_str()) != 0) {
        ::unlink(tempName.c_str());
        throw TIniFileError(failure);
    }
    Modified_ = false;
}

} // namespace zq
