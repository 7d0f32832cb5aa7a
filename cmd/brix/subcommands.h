// The server and registration front doors.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace brix {

// `brix mcp ...`; returns the exit code.
int runMCP(const std::vector<std::string>& args, std::ostream& diag);
// `brix claude ...`; returns the exit code.
int runClaude(const std::vector<std::string>& args, std::ostream& out);

}  // namespace brix
