// The parts of a session that its source files share: the context of one
// request, the state of one call, and small helpers of the wire forms.
#pragma once

#include <optional>
#include <string>

#include "mcp/protocol.h"
#include "mcp/session.h"

namespace mcp {

struct Session::Context {
    bool modern = false;
    std::string version;
    Json capabilities = Json::object();
    Json clientInfo;
};

struct Session::Call {
    std::string key;  // the text of the id
    ReplyTo reply;
    bool modern = false;
    const RegisteredTool* tool = nullptr;
    std::shared_ptr<CancelToken> token = std::make_shared<CancelToken>();
    CallRequest request;  // as it first arrived
    int rounds = 0;       // input fulfilments so far (older revisions)
    // While the client is fulfilling input requests (older revisions).
    std::vector<int64_t> waiting;
    Json collected = Json::object();
    std::optional<std::string> pendingState;
};

inline bool isText(const Json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string();
}

inline RpcError internalError(std::string message) {
    return RpcError{code::InternalError, std::move(message), nullptr};
}

}  // namespace mcp
