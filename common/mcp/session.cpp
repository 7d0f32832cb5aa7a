#include "mcp/session.h"

#include <algorithm>
#include <exception>

#include "errs/errs.h"
#include "mcp/protocol.h"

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

namespace {

bool isText(const Json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string();
}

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

RpcError internalError(std::string message) { return RpcError{code::InternalError, std::move(message), nullptr}; }

// Whether brackets outside strings nest deeper than limit. Copying and
// comparing parsed values recurses once per level, so a hostile line must not
// reach them with an unbounded depth.
bool nestsDeeperThan(std::string_view text, size_t limit) {
    size_t depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

constexpr size_t kMaxNesting = 512;

}  // namespace

Session::Session(std::shared_ptr<const Registry> registry, LineOutput& out)
    : registry_(std::move(registry)),
      writer_(out, registry_->options.log),
      pool_(registry_->options.workers) {}

void Session::log(const std::string& line) const {
    if (registry_->options.log) registry_->options.log(line);
}

void Session::reply(const ReplyTo& to, const Json& response) {
    if (to.batch) {
        to.batch->Add(response);
    } else {
        writer_.Write(response);
    }
}

Json Session::modernResult(Json body) const {
    Json out = Json::object();
    out["resultType"] = "complete";
    for (auto& [name, value] : body.items()) out[name] = std::move(value);
    Json meta = Json::object();
    meta[kMetaServerInfo] = registry_->serverInfoJson;
    out["_meta"] = std::move(meta);
    return out;
}

// ---- reading

void Session::HandleLine(const InputLine& line) {
    if (line.tooLong) {
        writer_.Write(ErrorResponse(nullptr, {code::ParseError, "túl hosszú üzenet", nullptr}));
        return;
    }
    if (line.text.find_first_not_of(" \t") == std::string::npos) return;
    if (nestsDeeperThan(line.text, kMaxNesting)) {
        writer_.Write(ErrorResponse(nullptr, {code::ParseError, "túl mélyen egymásba ágyazott üzenet", nullptr}));
        return;
    }
    Json parsed = Json::parse(line.text, nullptr, false);
    if (parsed.is_discarded()) {
        writer_.Write(ErrorResponse(nullptr, {code::ParseError, "az üzenet nem érvényes JSON", nullptr}));
        return;
    }
    try {
        if (parsed.is_array()) {
            handleBatch(parsed);
            return;
        }
        Message message = Classify(parsed);
        handle(message, ReplyTo{message.id, nullptr});
    } catch (const std::exception& e) {
        // Every path above checks what it reads; this is the last line of defence.
        log(std::string("mcp: belső hiba egy üzenet feldolgozásában: ") + e.what());
        writer_.Write(ErrorResponse(nullptr, internalError("belső hiba az üzenet feldolgozásában")));
    }
}

void Session::handleBatch(const Json& batch) {
    bool allowed;
    {
        std::lock_guard lock(mu_);
        allowed = legacyVersion_ == kBatchVersion;
    }
    if (!allowed || batch.empty()) {
        std::string why = batch.empty() ? "üres kötegelt üzenet"
                                        : "kötegelt üzenetet csak a 2025-03-26-os protokollváltozat enged";
        writer_.Write(ErrorResponse(nullptr, {code::InvalidRequest, why, nullptr}));
        return;
    }
    std::vector<Message> messages;
    size_t answerable = 0;
    for (const Json& item : batch) {
        messages.push_back(Classify(item));
        const Message& m = messages.back();
        if (m.kind == MessageKind::Request || (m.kind == MessageKind::Invalid && m.answerable)) ++answerable;
    }
    auto collector = std::make_shared<BatchReply>(answerable, writer_);
    for (const Message& m : messages) handle(m, ReplyTo{m.id, collector});
}

void Session::handle(const Message& message, const ReplyTo& reply) {
    switch (message.kind) {
        case MessageKind::Invalid:
            if (message.answerable) this->reply(reply, ErrorResponse(message.id, message.invalid));
            return;
        case MessageKind::Notification:
            handleNotification(message);
            return;
        case MessageKind::Response:
            handleResponse(message);
            return;
        case MessageKind::Request:
            handleRequest(message, reply);
            return;
    }
}

// Which revision a request is served under: the one in its _meta, else the
// one negotiated by initialize.
std::optional<RpcError> Session::readContext(const Message& message, Context& context) const {
    const Json* meta = nullptr;
    auto metaIt = message.params.find("_meta");
    if (metaIt != message.params.end() && metaIt->is_object()) meta = &*metaIt;
    if (meta && meta->contains(kMetaProtocolVersion)) {
        const Json& version = (*meta)[std::string(kMetaProtocolVersion)];
        if (!version.is_string()) {
            return RpcError{code::InvalidParams, "a _meta protokollverziója nem szöveg", nullptr};
        }
        if (version != kModernVersion) {
            Json data = Json::object();
            data["supported"] = Json::array({kModernVersion});
            data["requested"] = version;
            return RpcError{code::UnsupportedProtocolVersion, "nem támogatott protokollverzió", std::move(data)};
        }
        auto caps = meta->find(kMetaClientCapabilities);
        if (caps == meta->end() || !caps->is_object()) {
            return RpcError{code::InvalidParams, "a _meta-ból hiányzik a kliens képességeinek leírása", nullptr};
        }
        context.modern = true;
        context.version = std::string(kModernVersion);
        context.capabilities = *caps;
        auto info = meta->find(kMetaClientInfo);
        if (info != meta->end()) context.clientInfo = *info;
        return std::nullopt;
    }
    std::lock_guard lock(mu_);
    if (legacyVersion_.empty() && message.method != "ping") {
        return RpcError{code::InvalidParams,
                        "a kérésből hiányzik a _meta protokollverziója, és initialize sem volt", nullptr};
    }
    context.version = legacyVersion_;
    context.capabilities = legacyCapabilities_;
    context.clientInfo = legacyClientInfo_;
    return std::nullopt;
}

void Session::handleRequest(const Message& message, const ReplyTo& reply) {
    if (message.method == "initialize") {
        initialize(message, reply);
        return;
    }
    Context context;
    if (auto error = readContext(message, context)) {
        this->reply(reply, ErrorResponse(message.id, *error));
        return;
    }
    const std::string& method = message.method;
    if (method == "tools/call") {
        startCall(message, context, reply);
    } else if (method == "tools/list") {
        listTools(message, context, reply);
    } else if (method == "ping" && !context.modern) {
        this->reply(reply, ResultResponse(message.id, Json::object()));
    } else if (method == "server/discover" && context.modern) {
        this->reply(reply, ResultResponse(message.id, discover()));
    } else {
        this->reply(reply, ErrorResponse(message.id, {code::MethodNotFound, "ismeretlen metódus: " + method, nullptr}));
    }
}

// ---- the handshake and the cheap requests, answered on the reading thread

void Session::initialize(const Message& message, const ReplyTo& reply) {
    const Json& params = message.params;
    auto caps = params.find("capabilities");
    if (!isText(params, "protocolVersion") || (caps != params.end() && !caps->is_object())) {
        this->reply(reply, ErrorResponse(message.id, {code::InvalidParams,
                                                      "az initialize kérésből hiányzik a protokollverzió", nullptr}));
        return;
    }
    std::string version = NegotiateLegacyVersion(params["protocolVersion"].get<std::string>());
    {
        std::lock_guard lock(mu_);
        legacyVersion_ = version;
        legacyCapabilities_ = caps != params.end() ? *caps : Json::object();
        auto info = params.find("clientInfo");
        legacyClientInfo_ = info != params.end() ? *info : Json();
        initialized_ = false;
    }
    Json result = Json::object();
    result["protocolVersion"] = version;
    // The older revisions may hear of tool-list changes; the newer one would
    // owe a subscription stream for that, so it is told nothing (see discover).
    result["capabilities"] = {{"tools", {{"listChanged", true}}}};
    result["serverInfo"] = registry_->serverInfoJson;
    if (!registry_->instructions.empty()) result["instructions"] = registry_->instructions;
    this->reply(reply, ResultResponse(message.id, std::move(result)));
}

Json Session::discover() const {
    Json body = Json::object();
    body["supportedVersions"] = Json::array({kModernVersion});
    body["capabilities"] = {{"tools", Json::object()}};
    body["ttlMs"] = registry_->options.cacheTtlMs;
    body["cacheScope"] = "public";
    if (!registry_->instructions.empty()) body["instructions"] = registry_->instructions;
    return modernResult(std::move(body));
}

void Session::listTools(const Message& message, const Context& context, const ReplyTo& reply) {
    auto cursor = message.params.find("cursor");
    if (cursor != message.params.end() && !cursor->is_null()) {
        this->reply(reply, ErrorResponse(message.id, {code::InvalidParams, "ismeretlen lapozási jel", nullptr}));
        return;
    }
    Json body = Json::object();
    body["tools"] = registry_->toolsJson;
    if (context.modern) {
        body["ttlMs"] = registry_->options.cacheTtlMs;
        body["cacheScope"] = "public";
        body = modernResult(std::move(body));
    }
    this->reply(reply, ResultResponse(message.id, std::move(body)));
}

// ---- tool calls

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
    Json body = Json::object();
    body["resultType"] = "input_required";
    if (!requests.empty()) body["inputRequests"] = std::move(requests);
    if (input.requestState) body["requestState"] = *input.requestState;
    body["_meta"] = {{kMetaServerInfo, registry_->serverInfoJson}};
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
    if (!message.error.is_null()) {
        std::string text = message.error.is_object() && isText(message.error, "message")
                               ? message.error["message"].get<std::string>()
                               : message.error.dump();
        forgetOutgoingLocked(*call, true);
        completeLocked(call, ErrorResponse(call->reply.id,
                                           internalError("a kliens hibával válaszolt a(z) " +
                                                         answered.request["method"].get<std::string>() +
                                                         " kérésre: " + text)));
        return;
    }
    call->collected[answered.key] = message.result;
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

void Session::completeLocked(const std::shared_ptr<Call>& call, const Json& response) {
    auto it = calls_.find(call->key);
    if (it == calls_.end() || it->second != call) return;
    calls_.erase(it);
    forgetOutgoingLocked(*call, !inputEnded_);
    reply(call->reply, response);
    if (calls_.empty()) drained_.notify_all();
}

void Session::complete(const std::shared_ptr<Call>& call, const Json& response) {
    std::lock_guard lock(mu_);
    completeLocked(call, response);
}

// ---- notifications

void Session::handleNotification(const Message& message) {
    if (message.method == "notifications/cancelled") {
        auto id = message.params.find("requestId");
        if (id != message.params.end()) cancelCall(*id);
    } else if (message.method == "notifications/initialized") {
        clientInitialized();
    }
    auto handler = registry_->notificationHandlers.find(message.method);
    if (handler == registry_->notificationHandlers.end()) return;
    try {
        handler->second(message.params);
    } catch (const std::exception& e) {
        log("mcp: a(z) " + message.method + " értesítés kezelője kivételt dobott: " + e.what());
    }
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

void Session::clientInitialized() {
    std::lock_guard lock(mu_);
    if (legacyVersion_.empty() || initialized_) return;
    initialized_ = true;
    for (int64_t id : deferred_) {
        auto it = outgoing_.find(id);
        if (it != outgoing_.end()) writer_.Write(it->second.request);
    }
    deferred_.clear();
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
