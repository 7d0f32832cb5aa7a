// What a tool set registers with the server and what its handlers answer.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "mcp/json.h"

namespace mcp {

// An icon of the server or of a tool. src is an https: URL or a data: URI;
// sizes are "WxH" texts or "any".
struct Icon {
    std::string src;
    std::string mimeType;
    std::vector<std::string> sizes;
    std::string theme;  // "light", "dark" or empty
};

// The server's identity; empty optional texts are left out on the wire.
struct Implementation {
    std::string name;
    std::string version;
    std::string title;
    std::string description;
    std::string websiteUrl;
    std::vector<Icon> icons;
};

// Hints about a tool's behaviour. Unset hints are not sent; a client reads a
// missing destructive or open-world hint as true, so set them when false.
struct ToolAnnotations {
    std::optional<std::string> title;
    std::optional<bool> readOnlyHint;
    std::optional<bool> destructiveHint;
    std::optional<bool> idempotentHint;
    std::optional<bool> openWorldHint;
};

struct Tool {
    std::string name;
    std::string title;
    std::string description;
    // A JSON Schema object with "type": "object"; its members are sent in the
    // order they were added.
    Json inputSchema;
    std::optional<ToolAnnotations> annotations;
    std::vector<Icon> icons;
};

// The answer of a finished call: one text content item and the error flag,
// which marks a failure of the operation itself (not of the protocol).
struct ToolResult {
    std::string text;
    bool isError = false;
};

// One request the server needs the client to fulfil before the call can go on:
// "roots/list", "elicitation/create" or "sampling/createMessage".
struct InputRequest {
    std::string method;
    Json params;  // null: no params
};

// The answer of a call that needs input first. The keys are the server's own
// names for the requests; the answers come back under the same keys.
// requestState, when set, comes back unchanged with the answers.
struct InputRequired {
    std::vector<std::pair<std::string, InputRequest>> inputRequests;
    std::optional<std::string> requestState;
};

using ToolOutcome = std::variant<ToolResult, InputRequired>;

// One folder the client works in, as it reported it.
struct Root {
    std::string uri;
    std::string name;
};

}  // namespace mcp
