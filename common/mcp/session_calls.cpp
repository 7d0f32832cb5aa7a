// The tool calls of a session: running them on the workers, their input
// requests in both eras, cancellation, and the end of the input.
#include <algorithm>
#include <exception>

#include "mcp/protocol.h"
#include "mcp/session.h"
#include "mcp/session_state.h"

namespace mcp {

namespace {

// The client capability an input request needs.
std::optional<std::string> capabilityFor(const std::string& method) {
    if (method == "roots/list") return "roots";
    if (method == "elicitation/create") return "elicitation";
    if (method == "sampling/createMessage") return "sampling";
    return std::nullopt;
}

Json callResult(const ToolResult& result) {
    Json content = Json::array();
    Json text = Json::object();
    text["type"] = "text";
    text["text"] = result.text;
    content.push_back(std::move(text));
    Json body = Json::object();
    body["content"] = std::move(content);
    body["isError"] = result.isError;
    return body;
}

Json inputRequestJson(const InputRequest& request) {
    Json out = Json::object();
    out["method"] = request.method;
    if (!request.params.is_null()) out["params"] = request.params;
    return out;
}

}  // namespace

void Session::startCall(const Message& message, const Context& context, const ReplyTo& reply) {
    const Json& params = message.params;
    auto fail = [&](int code, std::string text) {
        this->reply(reply, ErrorResponse(message.id, {code, std::move(text), nullptr}));
    };
    if (!isText(params, "name")) return fail(code::InvalidParams, "a tools/call kérésből hiányzik az eszköz neve");
    auto call = std::make_shared<Call>();
    CallRequest& request = call->request;
    request.name = params["name"].get<std::string>();
    auto args = params.find("arguments");
    if (args != params.end() && !args->is_null()) {
        if (!args->is_object()) return fail(code::InvalidParams, "az arguments mező nem JSON-objektum");
        request.arguments = *args;
    }
    // Answers to input requests count only as replies to requests of ours. On
    // the older revisions those are the server's own roots/list requests, whose
    // answers arrive as responses (handleResponse), so answers a client puts
    // into its call are never read.
    if (context.modern) {
        auto responses = params.find("inputResponses");
        if (responses != params.end()) {
            if (!responses->is_object()) return fail(code::InvalidParams, "az inputResponses mező nem JSON-objektum");
            request.inputResponses = *responses;
        }
        auto state = params.find("requestState");
        if (state != params.end()) {
            if (!state->is_string()) return fail(code::InvalidParams, "a requestState mező nem szöveg");
            request.requestState = state->get<std::string>();
        }
    }
    call->tool = registry_->FindTool(request.name);
    if (!call->tool) return fail(code::InvalidParams, "ismeretlen eszköz: " + request.name);
    if (context.modern) AdmitInputResponses(states_, request);
    call->key = message.id.dump();
    call->reply = reply;
    call->modern = context.modern;
    request.protocolVersion = context.version;
    request.clientCapabilities = context.capabilities;
    request.clientInfo = context.clientInfo;
    request.cancel = call->token;
    {
        std::lock_guard lock(mu_);
        if (!calls_.emplace(call->key, call).second) {
            return fail(code::InvalidRequest, "ez az azonosító egy még futó kérésé");
        }
    }
    pool_.Post([self = shared_from_this(), call] { self->runCall(call, call->request); });
}

void Session::runCall(const std::shared_ptr<Call>& call, const CallRequest& request) {
    if (call->token->Cancelled()) {
        std::lock_guard lock(mu_);
        if (!calls_.count(call->key)) return;  // cancelled by the client: not a word more
    }
    ToolOutcome outcome;
    try {
        outcome = call->tool->handler(request);
    } catch (const std::exception& e) {
        log(std::string("mcp: a(z) ") + request.name + " eszköz kivételt dobott: " + e.what());
        complete(call, ErrorResponse(call->reply.id, internalError("belső hiba az eszközben: " + request.name)));
        return;
    }
    if (auto* result = std::get_if<ToolResult>(&outcome)) {
        Json body = callResult(*result);
        if (call->modern) body = modernResult(std::move(body));
        complete(call, ResultResponse(call->reply.id, std::move(body)));
        return;
    }
    const auto& input = std::get<InputRequired>(outcome);
    for (const auto& [key, req] : input.inputRequests) {
        if (!capabilityFor(req.method)) {
            complete(call, ErrorResponse(call->reply.id, internalError("nem kérhető bemenet: " + req.method)));
            return;
        }
    }
    if (input.inputRequests.empty() && !input.requestState) {
        complete(call, ErrorResponse(call->reply.id, internalError("üres bemenetkérés")));
        return;
    }
    if (call->modern) {
        answerInputModern(call, input);
    } else {
        fulfilInputLegacy(call, input);
    }
}

// The newer revision: the client fulfils the requests and calls again.
void Session::answerInputModern(const std::shared_ptr<Call>& call, const InputRequired& input) {
    Json missing = Json::object();
    Json requests = Json::object();
    for (const auto& [key, req] : input.inputRequests) {
        std::string capability = *capabilityFor(req.method);
        if (!call->request.ClientSupports(capability)) missing[capability] = Json::object();
        requests[key] = inputRequestJson(req);
    }
    if (!missing.empty()) {
        Json data = {{"requiredCapabilities", missing}};
        complete(call, ErrorResponse(call->reply.id, {code::MissingRequiredClientCapability,
                                                      "a kliens nem jelezte a szükséges képességet", data}));
        return;
    }
    // The answers will count only together with this state (see startCall).
    RequestStates::Issued issued;
    for (const auto& [key, req] : input.inputRequests) issued.keys.push_back(key);
    issued.handlerState = input.requestState;
    auto state = states_.Issue(call->request, std::move(issued));
    if (!state.ok()) {
        log("mcp: " + state.error().text());
        complete(call, ErrorResponse(call->reply.id, internalError("nem készíthető kérésállapot")));
        return;
    }
    Json body = Json::object();
    body["resultType"] = "input_required";
    if (!requests.empty()) body["inputRequests"] = std::move(requests);
    body["requestState"] = state.value();
    body["_meta"] = {{kMetaServerInfo, registry_->serverInfoMetaJson}};
    complete(call, ResultResponse(call->reply.id, std::move(body)));
}

// The older revisions: the server asks the client itself and runs the handler
// again with the answers.
void Session::fulfilInputLegacy(const std::shared_ptr<Call>& call, const InputRequired& input) {
    std::lock_guard lock(mu_);
    if (!calls_.count(call->key)) return;
    auto fail = [&](std::string text) { completeLocked(call, ErrorResponse(call->reply.id, internalError(text))); };
    if (inputEnded_) return fail("a bemenet véget ért, a kliens már nem válaszolhat");
    if (++call->rounds > registry_->options.maxInputRounds) return fail("túl sok bemenetkérés egy hívásban");
    for (const auto& [key, req] : input.inputRequests) {
        std::string capability = *capabilityFor(req.method);
        auto declared = legacyCapabilities_.find(capability);
        if (declared == legacyCapabilities_.end() || !declared->is_object()) {
            return fail("a kliens nem jelezte a(z) " + capability + " képességet");
        }
    }
    call->collected = Json::object();
    call->pendingState = input.requestState;
    if (input.inputRequests.empty()) {
        CallRequest again = call->request;
        again.requestState = input.requestState;
        pool_.Post([self = shared_from_this(), call, again] { self->runCall(call, again); });
        return;
    }
    for (const auto& [key, req] : input.inputRequests) {
        int64_t id = nextOutgoingId_++;
        Json message = Request(id, req.method, req.params);
        outgoing_[id] = Outgoing{call, key, message};
        call->waiting.push_back(id);
        if (initialized_) {
            writer_.Write(message);
        } else {
            deferred_.push_back(id);
        }
    }
}

void Session::handleResponse(const Message& message) {
    if (!message.id.is_number_integer()) return;
    std::lock_guard lock(mu_);
    auto it = outgoing_.find(message.id.get<int64_t>());
    if (it == outgoing_.end()) return;  // late, or never ours: nothing to do
    Outgoing answered = std::move(it->second);
    outgoing_.erase(it);
    auto call = answered.call;
    std::erase(call->waiting, message.id.get<int64_t>());
    // A refusal (a client without roots answers -32601) is no answer: the
    // handler runs again without it and decides what that means, so that the
    // model reads the tool's own refusal rather than a protocol failure.
    if (message.error.is_null()) {
        call->collected[answered.key] = message.result;
    } else {
        log("mcp: a kliens hibával válaszolt a(z) " + answered.request["method"].get<std::string>() +
            " kérésre: " + message.error.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    if (!call->waiting.empty()) return;
    CallRequest again = call->request;
    again.inputResponses = std::move(call->collected);
    again.requestState = call->pendingState;
    call->collected = Json::object();
    pool_.Post([self = shared_from_this(), call, again] { self->runCall(call, again); });
}

void Session::forgetOutgoingLocked(Call& call, bool tellClient) {
    for (int64_t id : call.waiting) {
        bool sent = std::find(deferred_.begin(), deferred_.end(), id) == deferred_.end();
        outgoing_.erase(id);
        std::erase(deferred_, id);
        if (tellClient && sent) {
            writer_.Write(Notification("notifications/cancelled",
                                       {{"requestId", id}, {"reason", "a kérést indító hívás véget ért"}}));
        }
    }
    call.waiting.clear();
}

bool Session::takeCallLocked(const std::shared_ptr<Call>& call) {
    auto it = calls_.find(call->key);
    if (it == calls_.end() || it->second != call) return false;
    calls_.erase(it);
    forgetOutgoingLocked(*call, !inputEnded_);
    if (calls_.empty()) drained_.notify_all();
    return true;
}

void Session::completeLocked(const std::shared_ptr<Call>& call, const Json& response) {
    if (takeCallLocked(call)) reply(call->reply, response);
}

// The answer is written outside the lock, so that reading goes on meanwhile. A
// cancellation read after the call was taken crosses the answer in flight, as
// any cancellation may.
void Session::complete(const std::shared_ptr<Call>& call, const Json& response) {
    bool mine;
    {
        std::lock_guard lock(mu_);
        mine = takeCallLocked(call);
    }
    if (mine) reply(call->reply, response);
}

void Session::cancelCall(const Json& requestId) {
    if (!requestId.is_string() && !requestId.is_number_integer()) return;
    std::lock_guard lock(mu_);
    auto it = calls_.find(requestId.dump());
    if (it == calls_.end()) return;
    auto call = it->second;
    calls_.erase(it);
    call->token->Cancel();
    forgetOutgoingLocked(*call, true);
    if (call->reply.batch) call->reply.batch->Drop();
    if (calls_.empty()) drained_.notify_all();
}

// ---- the end of the input

void Session::Finish() {
    std::unique_lock lock(mu_);
    inputEnded_ = true;
    std::vector<std::shared_ptr<Call>> waitingForClient;
    for (auto& [key, call] : calls_) {
        call->token->Cancel();
        if (!call->waiting.empty()) waitingForClient.push_back(call);
    }
    for (auto& call : waitingForClient) {
        completeLocked(call, ErrorResponse(call->reply.id,
                                           internalError("a bemenet véget ért, a kliens már nem válaszolhat")));
    }
    drained_.wait_for(lock, registry_->options.exitGrace, [this] { return calls_.empty(); });
    lock.unlock();
    // A call cancelled by the client may still be returning from its handler;
    // let it, so that nothing it might write comes after serving ends.
    pool_.Shutdown(std::chrono::milliseconds(100));
    writer_.Close();
}

}  // namespace mcp
