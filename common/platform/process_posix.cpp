/*
 * Copies the arguments into strings; a null argv or no arguments give an empty list.
 */
#include "platform/process.h"

namespace platform {

std::vector<std::string> CommandLineArgs(int argc, char** argv) {
    if (argc <= 0 || !argv) return {};
    return std::vector<std::string>(argv, argv + argc);
}

void PrepareStandardStreams() {}

}  // namespace platform
