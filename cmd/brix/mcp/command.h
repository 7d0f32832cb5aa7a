// The `mcp` sub-command: its arguments, the start-up line and the server.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brix/mcp/catalogue.h"
#include "errs/errs.h"
#include "mcp/server.h"
#include "roots/roots.h"

namespace brix {

class handlers;

struct mcpArgs {
    std::vector<std::string> roots;  // as written, in order
    bool noClientRoots = false;
};

// Usage errors for a --root without its folder and for anything unknown.
errs::Result<mcpArgs> parseMCPArgs(const std::vector<std::string>& args);
// The line written to standard error before serving.
std::string startLine(const roots::Roots& r, bool noClientRoots);
// The server with the identity, instructions and the ten tools bound to h.
std::unique_ptr<mcp::Server> newMCPServer(handlers& h, mcp::ServerOptions options = {});
// The same with tools in place of the catalogue (a driver may fence them in).
std::unique_ptr<mcp::Server> newMCPServer(handlers& h, const std::vector<toolSpec>& tools,
                                          mcp::ServerOptions options);

}  // namespace brix
