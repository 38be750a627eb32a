#pragma once
// The encodings settings and device files arrive in, and the way back.
//
// A file starting with a UTF-16 byte-order mark (either byte order) is UTF-16
// throughout, as Windows writes a "Unicode" profile file. Any other file is
// decoded line by line: a line that is valid UTF-8 is taken as it is, any
// other line as Windows-1251, so a file edited both by this program and by
// an older one reads right everywhere. A UTF-8 byte-order mark is dropped.
//
// A file is written back in the encoding it came in: a file whose only
// non-ASCII lines were Windows-1251 stays Windows-1251 (unless it now holds a
// character that code page lacks: then UTF-8, losing nothing), a file with
// UTF-8 lines stays UTF-8. New files are UTF-8.

#include <string>
#include <string_view>

namespace zq {

enum class TTextEncoding {
    Utf8,    // no byte-order mark: ASCII, UTF-8, or UTF-8 and Windows-1251 lines mixed
    Cp1251,  // no byte-order mark, every non-ASCII line Windows-1251
    Utf8Bom, // UTF-8 after a byte-order mark
    Utf16LE, // UTF-16 after the mark FF FE
    Utf16BE, // UTF-16 after the mark FE FF
};

struct TDecodedText {
    TTextEncoding Encoding = TTextEncoding::Utf8;
    std::string Text; // UTF-8, line ends as they were
};

[[nodiscard]] TDecodedText DecodeText(std::string_view Bytes);

// Utf8Text (UTF-8) in the given encoding, with its byte-order mark.
[[nodiscard]] std::string EncodeText(std::string_view Utf8Text, TTextEncoding Encoding);

} // namespace zq
