#include "FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zq {

namespace {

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

// 0 or errno.
int WriteAll(int Fd, std::string_view Data) {
    while (!Data.empty()) {
        const ssize_t n = ::write(Fd, Data.data(), Data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        Data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

} // namespace

int ReadFileBytes(const std::string& FileName, std::string& Bytes) {
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    char buffer[65536];
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            Bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    ::close(fd);
    return error;
}

int ReplaceFileBytes(const std::string& FileName, std::string_view Bytes) {
    if (::access(FileName.c_str(), F_OK) == 0 && ::access(FileName.c_str(), W_OK) != 0)
        return EACCES;
    const std::string target = ResolvedFileName(FileName);
    std::string tempName = target + ".XXXXXX";
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0)
        return errno;
    int error = ::fchmod(fd, NewFileMode(target)) == 0 ? 0 : errno;
    if (error == 0)
        error = WriteAll(fd, Bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(tempName.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(tempName.c_str());
    return error;
}

std::string SystemErrorText(int Errno) {
    return std::strerror(Errno);
}

} // namespace zq
