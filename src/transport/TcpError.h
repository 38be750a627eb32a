#pragma once
// The TCP layer's failures: one exception family whose number is what the exchange log shows
// after "Indy №" (kept from the original program so logs stay comparable).

#include <stdexcept>
#include <string>

namespace zq {

enum class TTcpErrorNumber : int {
    Other = 0,                // e.g. a request on a connection that was never opened
    ConnClosedGracefully = 2, // the peer closed the connection
    AlreadyConnected = 16,
    ConnectTimeout = 23,
    SocketError = 28, // an operating-system socket error: refused, reset, unreachable...
};

class ETcpError : public std::runtime_error {
public:
    ETcpError(TTcpErrorNumber number, const std::string& message, int osError = 0)
        : std::runtime_error(message), Number_(number), OsError_(osError) {}

    TTcpErrorNumber Kind() const noexcept { return Number_; }
    int Number() const noexcept { return static_cast<int>(Number_); }
    // errno of an operating-system error, else 0.
    int OsError() const noexcept { return OsError_; }

    // An operating-system socket error (number 28) with the system's message for osError.
    static ETcpError FromOs(int osError);

private:
    TTcpErrorNumber Number_;
    int OsError_;
};

} // namespace zq
