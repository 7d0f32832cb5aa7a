// Protocol revisions, error codes and the shapes of JSON-RPC responses.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "mcp/json.h"

namespace mcp {

// The revision served without a handshake: every request names it in _meta.
inline constexpr std::string_view kModernVersion = "2026-07-28";
// The revisions negotiated by initialize, newest first.
inline constexpr std::array<std::string_view, 4> kLegacyVersions = {"2025-11-25", "2025-06-18",
                                                                    "2025-03-26", "2024-11-05"};
// The only revision whose receivers must accept a batch (a JSON array of messages).
inline constexpr std::string_view kBatchVersion = "2025-03-26";

// Keys of a modern request's params._meta and of a result's _meta.
inline constexpr std::string_view kMetaProtocolVersion = "io.modelcontextprotocol/protocolVersion";
inline constexpr std::string_view kMetaClientCapabilities = "io.modelcontextprotocol/clientCapabilities";
inline constexpr std::string_view kMetaClientInfo = "io.modelcontextprotocol/clientInfo";
inline constexpr std::string_view kMetaServerInfo = "io.modelcontextprotocol/serverInfo";

// The version an initialize answer names: the one asked for when we speak it,
// else our newest handshake version.
std::string NegotiateLegacyVersion(std::string_view requested);

namespace code {
inline constexpr int ParseError = -32700;
inline constexpr int InvalidRequest = -32600;
inline constexpr int MethodNotFound = -32601;
inline constexpr int InvalidParams = -32602;
inline constexpr int InternalError = -32603;
inline constexpr int MissingRequiredClientCapability = -32021;
inline constexpr int UnsupportedProtocolVersion = -32022;
}  // namespace code

struct RpcError {
    int code = 0;
    std::string message;
    Json data;  // null: none
};

Json ResultResponse(const Json& id, Json result);
// id null gives "id": null, for messages whose id could not be read.
Json ErrorResponse(const Json& id, const RpcError& error);
Json Request(const Json& id, std::string_view method, const Json& params);
Json Notification(std::string_view method, const Json& params);

// One compact line; text that is not valid UTF-8 is replaced rather than refused.
std::string Serialize(const Json& message);

}  // namespace mcp
