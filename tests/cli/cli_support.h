// Runs brix on files in a temporary directory.
#pragma once

#include <string>
#include <vector>

#include "support/process.h"

namespace clitest {

using testsupport::ProcessResult;

// The program under test: $BRIX_TEST_EXE when set (e.g. a script that runs
// brix.exe under wine), else the brix of this build.
std::string brixExe();

ProcessResult brix(const std::vector<std::string>& args);

// "brix: <msg>\n"; with usage, the help pointer follows.
std::string errLine(const std::string& msg, bool usage = false);

// s with the only occurrence of from replaced by to; a missing or repeated
// occurrence fails the test.
std::string replaced(std::string s, const std::string& from, const std::string& to);

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b);

}  // namespace clitest
