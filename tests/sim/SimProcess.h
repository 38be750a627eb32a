#pragma once

#include "ChildProcess.h"

#include <string>
#include <vector>

namespace zq::sim::test {

// The zq485cl-sim program run as a child process.
class SimProcess : public zq::test::TChildProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args) : TChildProcess(ZQ_SIM_PROGRAM, args) {}
    // The port from the start-up line ("listening on 127.0.0.1:PORT..."), whose
    // rest must hold expectedRest; 0 (and a test failure) otherwise.
    int ListeningPort(const std::string& expectedRest = "");
};

} // namespace zq::sim::test
