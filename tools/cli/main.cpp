/*
 * Runs the command-line tool on the standard streams and returns RunCli's status.
 */
#include "CliApp.h"

#include <iostream>

int main(int argc, char** argv) {
    return zq::cli::RunCli(argc, argv, std::cout, std::cerr);
}
