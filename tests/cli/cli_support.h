// Runs build/brix on files in a temporary directory.
#pragma once

#include <string>
#include <vector>

#include "support/process.h"

namespace clitest {

using testsupport::ProcessResult;

ProcessResult brix(const std::vector<std::string>& args);

// "brix: <msg>\n"; with usage, the help pointer follows.
std::string errLine(const std::string& msg, bool usage = false);

}  // namespace clitest
