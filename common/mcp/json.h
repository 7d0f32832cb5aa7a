// The JSON value of the protocol messages. Objects keep the order in which
// their members were added, so that input schemas reach the client with their
// properties in declaration order.
#pragma once

#include <nlohmann/json.hpp>

namespace mcp {

using Json = nlohmann::ordered_json;

}  // namespace mcp
