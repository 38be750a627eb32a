#pragma once
// Replacing the whole contents of a settings or device file the way its
// owner expects.
//
// Where it is safe the new contents go to a temporary file beside the old
// one, which is then renamed over it: a failure at any point leaves the old
// file as it was. That needs a writable directory and a new file that can
// carry the old one's owner, group and mode; a file with more than one name
// (hard links) must keep its identity too. Otherwise the file is rewritten
// in place and flushed to disk; should that fail, its old contents are put
// back as far as the system allows.
//
// A symbolic link is written through: the file it points to changes, the
// link stays. A file without write permission, or one the user may not
// write, is refused.

#include <string>
#include <string_view>

namespace zq {

// True when FileName (created if missing) now holds Bytes. OldBytes, when
// given, is what the file held, used to restore it after a failed write in
// place. After a failure errno tells why.
[[nodiscard]] bool UpdateFileContents(const std::string& FileName, std::string_view Bytes,
                                      const std::string* OldBytes);

// The name the temporary file gets beside Target: Target's name with a
// ".XXXXXX" pattern for mkstemp, the name shortened so that the whole never
// exceeds NameMax bytes.
[[nodiscard]] std::string TemporaryNamePattern(const std::string& Target, long NameMax);

} // namespace zq
