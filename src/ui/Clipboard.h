#pragma once
// The system clipboard as the program writes to it. Text goes on it as Unicode, so Cyrillic
// arrives intact in any program whatever its code page; no locale record is needed for that.

#include <string>

namespace zq {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Replaces the clipboard's contents with text (UTF-8).
    virtual void SetText(const std::string& text) = 0;
};

} // namespace zq
