#include "FileUpdate.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zq {

namespace {

constexpr std::string_view kTemporarySuffix = ".XXXXXX";

enum class TAtomicResult {
    Done,        // the new file is in place
    Failed,      // writing failed; the old file is untouched
    NotPossible, // the system does not allow it here: write in place instead
};

// Closes a descriptor once, however the function leaves.
class TFd {
public:
    explicit TFd(int Fd) : Fd_(Fd) {}
    ~TFd() {
        if (Fd_ >= 0)
            ::close(Fd_);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    [[nodiscard]] int Get() const { return Fd_; }
    [[nodiscard]] bool Close() {
        const int fd = Fd_;
        Fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int Fd_;
};

std::string DirectoryOf(const std::string& Path) {
    const auto slash = Path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : Path.substr(0, slash);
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

bool WriteAllAt(int Fd, std::string_view Data) {
    off_t offset = 0;
    while (!Data.empty()) {
        const ssize_t n = ::pwrite(Fd, Data.data(), Data.size(), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Data.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

bool WriteWhole(int Fd, std::string_view Data) {
    return WriteAllAt(Fd, Data) && ::ftruncate(Fd, static_cast<off_t>(Data.size())) == 0 && ::fsync(Fd) == 0;
}

void SyncDirectory(const std::string& Dir) {
    // Makes the rename itself durable; a failure changes nothing already done.
    const TFd fd(::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        (void)::fsync(fd.Get());
}

// Old: the existing file's status, or nullptr for a new file.
TAtomicResult ReplaceAtomically(const std::string& Target, std::string_view Bytes, const struct stat* Old) {
    const std::string dir = DirectoryOf(Target);
    long nameMax = ::pathconf(dir.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    std::string tempName = TemporaryNamePattern(Target, nameMax);
    TFd fd(::mkostemp(tempName.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        return TAtomicResult::NotPossible;
    auto abandon = [&](TAtomicResult Result) {
        ::unlink(tempName.c_str());
        return Result;
    };
    mode_t mode = 0;
    if (Old) {
        // Owner first: a change of owner may clear set-id bits of the mode.
        if (::fchown(fd.Get(), Old->st_uid, Old->st_gid) != 0)
            return abandon(TAtomicResult::NotPossible);
        mode = Old->st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd.Get(), mode) != 0)
        return abandon(TAtomicResult::NotPossible);
    if (!WriteWhole(fd.Get(), Bytes) || !fd.Close())
        return abandon(TAtomicResult::Failed);
    if (::rename(tempName.c_str(), Target.c_str()) != 0) {
        // A directory with the sticky bit lets only the file's owner replace it.
        const bool refused = errno == EACCES || errno == EPERM;
        return abandon(refused ? TAtomicResult::NotPossible : TAtomicResult::Failed);
    }
    SyncDirectory(dir);
    return TAtomicResult::Done;
}

bool RewriteInPlace(const std::string& Target, std::string_view Bytes, const std::string* OldBytes) {
    // O_CREAT for a symbolic link that points to no file yet: the file it
    // names is created.
    TFd fd(::open(Target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (fd.Get() < 0)
        return false;
    // Writing before truncating keeps the file from ever being empty on the
    // way when the new contents are at least as long as the old.
    if (WriteWhole(fd.Get(), Bytes))
        return fd.Close();
    if (OldBytes)
        (void)WriteWhole(fd.Get(), *OldBytes);
    return false;
}

} // namespace

std::string TemporaryNamePattern(const std::string& Target, long NameMax) {
    const auto slash = Target.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string name = Target.substr(nameStart);
    const auto room = static_cast<std::size_t>(NameMax) - kTemporarySuffix.size();
    if (name.size() > room)
        name.resize(room);
    return Target.substr(0, nameStart) + name + std::string(kTemporarySuffix);
}

bool UpdateFileContents(const std::string& FileName, std::string_view Bytes, const std::string* OldBytes) {
    const std::string target = ResolvedFileName(FileName);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // Still a link after resolving: it points to no file yet, and a rename
    // would replace the link itself.
    struct stat link {};
    const bool danglingLink = !exists && ::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return false;
        }
        // Read-only: no write permission at all (refused even where the user
        // could override it), or none for this user.
        if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
            errno = EACCES;
            return false;
        }
    }
    // A device or a second name of the file would be cut off by a rename.
    const bool renameKeepsIdentity = exists ? S_ISREG(st.st_mode) && st.st_nlink == 1 : !danglingLink;
    if (renameKeepsIdentity) {
        switch (ReplaceAtomically(target, Bytes, exists ? &st : nullptr)) {
        case TAtomicResult::Done:
            return true;
        case TAtomicResult::Failed:
            return false;
        case TAtomicResult::NotPossible:
            break;
        }
    }
    return RewriteInPlace(target, Bytes, exists ? OldBytes : nullptr);
}

} // namespace zq
