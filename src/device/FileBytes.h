#pragma once
// Whole files read and written at once. Writing goes through a temporary file
// beside the target renamed over it, so a failed or interrupted write never
// leaves half a file and the old file stays as it was.

#include <string>
#include <string_view>

namespace zq {

// Appends the file's bytes; 0, or the errno of the failure (ENOENT for a
// missing file).
[[nodiscard]] int ReadFileBytes(const std::string& FileName, std::string& Bytes);

// Creates or replaces the file with Bytes; 0, or the errno of the failure.
// A write-protected file is refused (EACCES) although the rename could replace
// it; through a symbolic link the file it points to is replaced, not the link;
// a new file gets the mode the umask allows, an old one keeps its mode.
[[nodiscard]] int ReplaceFileBytes(const std::string& FileName, std::string_view Bytes);

// The system's text for an errno.
[[nodiscard]] std::string SystemErrorText(int Errno);

} // namespace zq
