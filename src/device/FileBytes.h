#pragma once
// Whole files read at once, and the system's words for why a file operation
// failed. (Writing a whole file: FileUpdate.h.)

#include <string>

namespace zq {

// Appends the file's bytes; 0, or the errno of the failure (ENOENT for a
// missing file).
[[nodiscard]] int ReadFileBytes(const std::string& FileName, std::string& Bytes);

// The system's text for an errno.
[[nodiscard]] std::string SystemErrorText(int Errno);

} // namespace zq
