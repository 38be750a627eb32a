#pragma once

#include "ui/Clipboard.h"

namespace zq {

// The desktop's clipboard (and its selection, where the desktop has one, is left alone).
class TQtClipboard final : public IClipboard {
public:
    void SetText(const std::string& text) override;
};

} // namespace zq
