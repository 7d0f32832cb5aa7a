/*
 * Finds the brix program, runs it with the given arguments, and builds the expected messages, file
 * contents and argument lists that tests compare with or pass on.
 */
#include "cli/cli_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace clitest {

std::string brixExe() {
    const char* exe = std::getenv("BRIX_TEST_EXE");
    // An empty variable counts as unset.
    return exe && *exe ? exe : BRIX_EXE;
}

ProcessResult brix(const std::vector<std::string>& args) { return testsupport::runProcess(brixExe(), args); }

std::string errLine(const std::string& msg, bool usage) {
    return "brix: " + msg + "\n" + (usage ? "Súgó: brix help\n" : "");
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(s.find(from, at + 1), std::string::npos) << from << " is not unique";
    // EXPECT does not stop the function, and replace would throw at npos.
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace clitest
