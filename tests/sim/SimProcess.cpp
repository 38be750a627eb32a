/*
 * Reads the simulator child's start-up line and returns the port in it, failing the test when the
 * line doesn't match.
 */
#include "SimProcess.h"

#include <gtest/gtest.h>

#include <regex>

namespace zq::sim::test {

int SimProcess::ListeningPort(const std::string& expectedRest) {
    const std::string started = ReadLine();
    std::smatch match;
    // expectedRest may sit anywhere after the port.
    if (!std::regex_search(started, match, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)(.*)")) ||
        match[2].str().find(expectedRest) == std::string::npos) {
        ADD_FAILURE() << "start-up line: " << started << Stderr();
        return 0;
    }
    return std::stoi(match[1]);
}

} // namespace zq::sim::test
