#include "cli/cli_support.h"

namespace clitest {

ProcessResult brix(const std::vector<std::string>& args) { return testsupport::runProcess(BRIX_EXE, args); }

std::string errLine(const std::string& msg, bool usage) {
    return "brix: " + msg + "\n" + (usage ? "Súgó: brix help\n" : "");
}

}  // namespace clitest
