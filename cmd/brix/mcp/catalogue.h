// The tool catalogue of the MCP server: six tools and four deprecated
// aliases, their descriptions, input schemas and hints.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mcp/call.h"
#include "mcp/types.h"

namespace brix {

class handlers;

struct toolParam {
    std::string name;
    std::string type;  // "string", "number" or "boolean"
    bool required = false;
    std::vector<std::string> enumeration;
    std::string description;
};

struct toolSpec {
    std::string name;
    std::string desc;
    std::vector<toolParam> opts;
    bool readOnly = false;
    std::function<mcp::ToolOutcome(const mcp::CallRequest&)> handler;
};

// The six tools, then the four aliases, in registration order.
std::vector<toolSpec> catalogue(handlers& h);
// The tool definition of a catalogue entry: schema properties in declaration
// order, all four hints sent.
mcp::Tool newTool(const toolSpec& spec);

}  // namespace brix
