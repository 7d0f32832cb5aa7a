// A Model Context Protocol server over a line transport (standard input and
// output): register an identity, tools and notification handlers, then serve.
#pragma once

#include <memory>
#include <string>

#include "errs/errs.h"
#include "mcp/call.h"
#include "mcp/line_io.h"
#include "mcp/registry.h"
#include "mcp/types.h"

namespace mcp {

// A tool name: 1 to 128 of A-Z a-z 0-9 _ - .
bool ValidToolName(const std::string& name);
// Clients show only icons from https: addresses and data: URIs.
bool ValidIcon(const Icon& icon);

class Server {
public:
    explicit Server(Implementation identity, std::string instructions = {}, ServerOptions options = {});

    // Adds a tool; tools/list shows them in the order they were added. A
    // duplicate or malformed name, an input schema that is not an object
    // schema and an icon clients would refuse are refused.
    errs::Error AddTool(Tool tool, ToolHandler handler);
    // Adds the handler of a notification method; one per method.
    void AddNotificationHandler(std::string method, NotificationHandler handler);

    // Serves until the input ends (no error) or the output fails (its error).
    // An identity with an icon clients would refuse is an error before serving.
    // Calls still running when the input ends get the grace of the options to
    // answer; Run does not wait for them any longer.
    errs::Error Run(LineInput& in, LineOutput& out) const;
    // Run over the process's standard input and output.
    errs::Error ServeStdio() const;

private:
    Registry registry_;
};

}  // namespace mcp
