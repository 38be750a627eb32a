// Probes the instance lock of the directory given, prints "first" or "second"
// and keeps the lock until its standard input closes.
#include "session/InstanceGuard.h"

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zq_instance_probe DIR\n");
        return 1;
    }
    zq::FirstInstance = !zq::AnotherInstanceRunning(argv[1], zq::kInstanceKey, "", "", "");
    std::printf("%s\n", zq::FirstInstance ? "first" : "second");
    std::fflush(stdout);
    char c;
    while (read(STDIN_FILENO, &c, 1) > 0) {
    }
    zq::ReleaseInstance();
    return 0;
}
