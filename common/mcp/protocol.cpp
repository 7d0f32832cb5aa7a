/*
 * Builds the JSON-RPC messages as ordered objects, turns them into text and settles the handshake
 * version.
 */
#include "mcp/protocol.h"

#include <algorithm>

namespace mcp {

std::string NegotiateLegacyVersion(std::string_view requested) {
    if (std::find(kLegacyVersions.begin(), kLegacyVersions.end(), requested) != kLegacyVersions.end()) {
        return std::string(requested);
    }
    // An unlisted version is not refused but answered with the newest one listed, and the client
    // decides whether to go on. This also holds for kModernVersion, which is not in the list.
    return std::string(kLegacyVersions.front());
}

Json ResultResponse(const Json& id, Json result) {
    Json message = Json::object();
    message["jsonrpc"] = "2.0";
    message["id"] = id;
    message["result"] = std::move(result);
    return message;
}

Json ErrorResponse(const Json& id, const RpcError& error) {
    Json body = Json::object();
    body["code"] = error.code;
    body["message"] = error.message;
    if (!error.data.is_null()) body["data"] = error.data;
    Json message = Json::object();
    message["jsonrpc"] = "2.0";
    message["id"] = id;
    message["error"] = std::move(body);
    return message;
}

Json Request(const Json& id, std::string_view method, const Json& params) {
    Json message = Json::object();
    message["jsonrpc"] = "2.0";
    message["id"] = id;
    message["method"] = method;
    // A null params means none: JSON-RPC allows only an object or an array there, so the member
    // must be left out.
    if (!params.is_null()) message["params"] = params;
    return message;
}

Json Notification(std::string_view method, const Json& params) {
    Json message = Json::object();
    message["jsonrpc"] = "2.0";
    message["method"] = method;
    if (!params.is_null()) message["params"] = params;
    return message;
}

std::string Serialize(const Json& message) {
    // The indent of -1 keeps the message on one line, and dump escapes line breaks inside strings,
    // as the line framing needs. The default error handler would throw on invalid UTF-8.
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace mcp
