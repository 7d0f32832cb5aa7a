// The wire form of what a server registers: its identity and its tools.
#pragma once

#include <vector>

#include "mcp/json.h"
#include "mcp/types.h"

namespace mcp {

Json ImplementationJson(const Implementation& identity);
Json ToolJson(const Tool& tool);
Json IconsJson(const std::vector<Icon>& icons);

}  // namespace mcp
