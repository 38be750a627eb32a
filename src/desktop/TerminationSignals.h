#pragma once
// SIGTERM, SIGINT and SIGHUP end the program as closing its main window does,
// so that a logout, `kill` or Ctrl+C in a terminal still stops the connection
// with its log footer and keeps the window geometry. A second signal, when the
// first could not close the window, ends the program at once.

class QWidget;

namespace zq::app {

// First thing in main(): from here on the signals are caught and kept.
void CatchTerminationSignals();

// Once the main window exists: a signal caught before or after closes it.
void CloseOnTerminationSignals(QWidget& MainWindow);

// A signal is closing the program: nobody may be there to answer a message
// box, so what goes wrong meanwhile is reported without one.
[[nodiscard]] bool TerminationSignalled();

} // namespace zq::app
