/*
 * Builds the number-28 socket error with the system's message for osError.
 */
#include "TcpError.h"

#include <cstring>

namespace zq {

ETcpError ETcpError::FromOs(int osError) {
    return ETcpError(TTcpErrorNumber::SocketError, std::strerror(osError), osError);
}

} // namespace zq
