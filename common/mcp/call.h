// A tool call as its handler sees it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mcp/cancel.h"
#include "mcp/json.h"
#include "mcp/types.h"

namespace mcp {

struct CallRequest {
    std::string name;
    Json arguments = Json::object();       // always an object
    Json inputResponses = Json::object();  // answers to earlier input requests, by key
    std::optional<std::string> requestState;
    // The protocol revision of this call and the capabilities the client
    // declared for it (at initialisation on the older revisions, with this very
    // request on the newer one).
    std::string protocolVersion;
    Json clientCapabilities = Json::object();
    Json clientInfo;  // null when the client sent none
    // Set when the client cancels the call or its input ends; never null.
    std::shared_ptr<const CancelToken> cancel = std::make_shared<CancelToken>();

    bool Cancelled() const { return cancel->Cancelled(); }
    // Whether the client declared the capability (e.g. "roots") for this call.
    bool ClientSupports(std::string_view capability) const;
    // The answer under key read as a roots list; nullopt when the key is
    // absent or its answer is not a roots list.
    std::optional<std::vector<Root>> RootsResponse(std::string_view key) const;
};

}  // namespace mcp

namespace mcp {

// Runs one call. It may run on any worker thread, concurrently with other
// calls, and again for the same call once the input it asked for has arrived.
using ToolHandler = std::function<ToolOutcome(const CallRequest&)>;

}  // namespace mcp
