/*
 * Sorts one JSON value into request, notification, response or invalid message by which of id,
 * method, result and error it holds. Each member's type is tested before its value is taken, and a
 * failed test returns an Invalid message that carries the error to answer with.
 */
#include "mcp/message.h"

namespace mcp {

namespace {

bool validId(const Json& id) { return id.is_string() || id.is_number_integer(); }

Message invalid(Json id, int code, std::string text, bool answerable = true) {
    Message m;
    m.kind = MessageKind::Invalid;
    m.id = std::move(id);
    m.invalid = RpcError{code, std::move(text), nullptr};
    m.answerable = answerable;
    return m;
}

}  // namespace

Message Classify(Json message) {
    if (!message.is_object()) return invalid(nullptr, code::InvalidRequest, "az üzenet nem JSON-objektum");
    auto idIt = message.find("id");
    bool hasId = idIt != message.end();
    // An id of a wrong type, such as 1.5, becomes null here, so hasId together with a null id
    // marks a request that cannot be answered under its own id.
    Json id = hasId && validId(*idIt) ? *idIt : Json();
    auto methodIt = message.find("method");
    bool hasMethod = methodIt != message.end();

    if (!hasMethod && hasId) {
        auto result = message.find("result");
        auto error = message.find("error");
        // Exactly one of the two must be present. With both or neither the message falls through
        // and ends as invalid, since it has no method.
        if ((result == message.end()) != (error == message.end())) {
            Message m;
            m.kind = MessageKind::Response;
            m.id = *idIt;
            if (result != message.end()) m.result = std::move(*result);
            if (error != message.end()) m.error = std::move(*error);
            return m;
        }
    }
    auto version = message.find("jsonrpc");
    if (version == message.end() || *version != "2.0") {
        return invalid(id, code::InvalidRequest, "a jsonrpc mező értéke nem \"2.0\"");
    }
    if (hasId && id.is_null()) {
        return invalid(nullptr, code::InvalidRequest, "a kérés azonosítója csak szöveg vagy egész szám lehet");
    }
    if (!hasMethod || !methodIt->is_string()) {
        return invalid(id, code::InvalidRequest, "a kérésből hiányzik a metódus neve");
    }
    auto params = message.find("params");
    // A null params counts as missing, and the message keeps its default empty object.
    if (params != message.end() && !params->is_object() && !params->is_null()) {
        // Without an id this is a notification, so the error is marked as not to be answered.
        return invalid(id, code::InvalidParams, "a params mező nem JSON-objektum", hasId);
    }
    Message m;
    m.kind = hasId ? MessageKind::Request : MessageKind::Notification;
    m.id = id;
    m.method = methodIt->get<std::string>();
    if (params != message.end() && params->is_object()) m.params = std::move(*params);
    return m;
}

}  // namespace mcp
