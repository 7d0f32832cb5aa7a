// The MCP tools' handlers: each call's arguments become one request to the
// operation layer under the tools' policy (secrets masked, writes only below
// the write roots, no file ever created), and its outcome or error one tool
// result. A write that no root covers may first ask the client for its
// folders.
#pragma once

#include <chrono>

#include "mcp/call.h"
#include "mcp/types.h"
#include "ops/ops.h"
#include "roots/client_roots.h"
#include "roots/roots.h"

namespace brix {

// The id under which the server asks the client for its folders.
inline constexpr const char* kRootsRequestID = "brix-roots";

class handlers {
public:
    using Clock = roots::ClientRoots::Clock;

    handlers(roots::Roots& r, bool noClientRoots, Clock clock = std::chrono::steady_clock::now)
        : roots_(r), client_(r, noClientRoots, std::move(clock)) {}

    mcp::ToolOutcome list(const mcp::CallRequest& req);
    mcp::ToolOutcome get(const mcp::CallRequest& req);
    mcp::ToolOutcome set(const mcp::CallRequest& req);
    mcp::ToolOutcome unset(const mcp::CallRequest& req);
    mcp::ToolOutcome append(const mcp::CallRequest& req);
    mcp::ToolOutcome insert(const mcp::CallRequest& req);

    // The client says its folders changed: forget them until the next ask.
    void rootsValtozott() { client_.rootsValtozott(); }

private:
    ops::Request request(ops::Verb verb, const mcp::CallRequest& call) const;
    mcp::ToolOutcome read(const mcp::CallRequest& call, ops::Verb verb);
    mcp::ToolOutcome write(const mcp::CallRequest& call, ops::Request req);

    roots::Roots& roots_;
    roots::ClientRoots client_;
};

}  // namespace brix
