// The three doors behind the entry: the file commands, the MCP server and
// the registration command.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "errs/errs.h"

namespace brix {

// A file command: options, command selection and its request.
errs::Error runCLI(const std::vector<std::string>& args, std::ostream& out, std::ostream& diag);
// `brix mcp ...`; returns the exit code.
int runMCP(const std::vector<std::string>& args, std::ostream& diag);
// `brix claude ...`; returns the exit code.
int runClaude(const std::vector<std::string>& args, std::ostream& out);

}  // namespace brix
