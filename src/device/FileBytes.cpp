/*
 * Reads a whole file into a string with POSIX open and read, and turns an errno into the system's
 * text.
 */
#include "FileBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zq {

int ReadFileBytes(const std::string& FileName, std::string& Bytes) {
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    char buffer[65536];
    int error = 0;
    // Reads in 64 KiB chunks until end of file. EINTR retries the read; any other error stops the
    // loop, and the bytes already read stay appended.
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

std::string SystemErrorText(int Errno) {
    return std::strerror(Errno);
}

} // namespace zq
