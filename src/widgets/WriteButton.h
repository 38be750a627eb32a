#pragma once
// The look of a button that writes to the device: bold red caption, so it stands apart from
// the buttons that only prepare or cancel.

class QPushButton;

namespace zq::widgets {

void MarkAsWriteButton(QPushButton& Button);

} // namespace zq::widgets
