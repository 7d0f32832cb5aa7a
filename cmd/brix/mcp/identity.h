// Who the MCP server says it is: name, version, title, description, icon and
// the instructions the client's model reads before using the tools.
#pragma once

#include <string>
#include <string_view>

#include "mcp/types.h"

namespace brix {

mcp::Implementation ServerIdentity();
// The server instructions: ten paragraphs separated by blank lines.
std::string Instructions();
// The icon as SVG text.
std::string IconSVG();
// Standard Base64 with padding.
std::string Base64(std::string_view data);

}  // namespace brix
