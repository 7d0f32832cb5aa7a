// Tells apart the JSON-RPC messages that reach the server.
#pragma once

#include <string>

#include "mcp/json.h"
#include "mcp/protocol.h"

namespace mcp {

enum class MessageKind { Request, Notification, Response, Invalid };

struct Message {
    MessageKind kind = MessageKind::Invalid;
    Json id;  // requests and responses; null when unreadable
    std::string method;
    Json params = Json::object();  // requests and notifications: always an object
    Json result;                   // responses: exactly one of result and error
    Json error;
    RpcError invalid;         // Invalid: the error to answer under id
    bool answerable = true;   // Invalid: false for a notification, which is never answered
};

// Reads one message, taking its members over; never throws.
Message Classify(Json message);

}  // namespace mcp
