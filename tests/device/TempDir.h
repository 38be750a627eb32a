#pragma once
// A fresh directory per test (tests run in parallel), removed with its
// contents at the end.

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zq::test {

class TTempDir {
public:
    TTempDir() : TTempDir(DefaultBase()) {}
    // Under Base, for a directory that another user must reach too ("/tmp").
    explicit TTempDir(const std::string& Base) {
        std::string pattern = Base + "/zq_device_XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        Path_ = pattern;
    }
    ~TTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(Path_, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    [[nodiscard]] const std::string& Path() const { return Path_; }
    [[nodiscard]] std::string File(std::string_view Name) const { return Path_ + "/" + std::string(Name); }

private:
    static std::string DefaultBase() {
        const char* base = std::getenv("TMPDIR");
        return base && *base ? base : "/tmp";
    }
    std::string Path_;
};

inline void WriteBytes(const std::string& FileName, std::string_view Bytes) {
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

inline std::string ReadBytes(const std::string& FileName) {
    std::ifstream in(FileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file size limit makes writing fail as a full disk would, even for root.
// Each test runs in its own process, so the limit ends with it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t Bytes) {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &Saved_);
        rlimit limit = Saved_;
        limit.rlim_cur = Bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &Saved_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit Saved_{};
};

} // namespace zq::test
