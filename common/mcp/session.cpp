/*
 * Takes input lines from raw text to an answer. HandleLine screens and parses a line, and handle
 * sends the classified message on by its kind. A request first gets its protocol revision from
 * readContext, then is either answered here on the reading thread or, for tools/call, handed to
 * the workers through startCall. Answers leave through reply, which knows whether the request came
 * in a batch. The handshake fields, the calls in flight and the server's own requests are shared
 * with the workers and guarded by mu_.
 */
#include "mcp/session.h"

#include <exception>

#include "mcp/protocol.h"
#include "mcp/session_state.h"

namespace mcp {

namespace {

// Whether brackets outside strings nest deeper than limit. Copying and
// comparing parsed values recurses once per level, so a hostile line must not
// reach them with an unbounded depth.
bool nestsDeeperThan(std::string_view text, size_t limit) {
    // One pass over the raw text, before parsing, so it must cope with invalid JSON: bracket kinds
    // are not matched, and a stray closing bracket at depth 0 is ignored, as the unsigned count
    // would wrap. An escaped quote does not end a string, so brackets after it still do not count.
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
            // The limit itself is allowed: with 512, the 513th open bracket is the one refused.
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

constexpr size_t kMaxNesting = 512;

}  // namespace

// Members are initialised in the order the class declares them. registry_ must stay declared
// first, because the parameter has been moved from and the others read their options through the
// member.
Session::Session(std::shared_ptr<const Registry> registry, LineOutput& out)
    : registry_(std::move(registry)),
      writer_(out, registry_->options.log),
      pool_(registry_->options.workers),
      states_(registry_->options.maxRequestStates, registry_->options.requestStateLifetime) {}

void Session::log(const std::string& line) const {
    if (registry_->options.log) registry_->options.log(line);
}

void Session::reply(const ReplyTo& to, const Json& response) {
    // The answer to a batch member goes to the collector shared by its batch, not out as a message
    // of its own.
    if (to.batch) {
        to.batch->Add(response);
    } else {
        writer_.Write(response);
    }
}

Json Session::modernResult(Json body, const Json& serverInfo) const {
    Json out = Json::object();
    out["resultType"] = "complete";
    // A resultType in the body would override the default above, while _meta is set after this
    // loop and replaces one the body brought.
    for (auto& [name, value] : body.items()) out[name] = std::move(value);
    Json meta = Json::object();
    meta[kMetaServerInfo] = serverInfo;
    out["_meta"] = std::move(meta);
    return out;
}

// ---- reading

void Session::HandleLine(const InputLine& line) {
    if (line.tooLong) {
        // No id can be read from a line that was not parsed, so these errors carry a null id.
        writer_.Write(ErrorResponse(nullptr, {code::ParseError, "túl hosszú üzenet", nullptr}));
        return;
    }
    if (line.text.find_first_not_of(" \t") == std::string::npos) return;
    if (nestsDeeperThan(line.text, kMaxNesting)) {
        writer_.Write(ErrorResponse(nullptr, {code::ParseError, "túl mélyen egymásba ágyazott üzenet", nullptr}));
        return;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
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
        Message message = Classify(std::move(parsed));
        handle(message, ReplyTo{message.id, nullptr});
    } catch (const std::exception& e) {
        // Every path above checks what it reads; this is the last line of defence.
        log(std::string("mcp: belső hiba egy üzenet feldolgozásában: ") + e.what());
        writer_.Write(ErrorResponse(nullptr, internalError("belső hiba az üzenet feldolgozásában")));
    }
}

void Session::handleBatch(Json& batch) {
    bool allowed;
    {
        std::lock_guard lock(mu_);
        // Before initialize the version is empty, so a batch sent as the first message is refused.
        allowed = legacyVersion_ == kBatchVersion;
    }
    if (!allowed || batch.empty()) {
        std::string why = batch.empty() ? "üres kötegelt üzenet"
                                        : "kötegelt üzenetet csak a 2025-03-26-os protokollváltozat enged";
        writer_.Write(ErrorResponse(nullptr, {code::InvalidRequest, why, nullptr}));
        return;
    }
    // The whole batch is classified before any of it is handled, because the collector is told at
    // construction how many answers to expect. Two requests, a notification and an answerable
    // invalid item make 3. The condition must match what handle replies to.
    std::vector<Message> messages;
    size_t answerable = 0;
    for (Json& item : batch) {
        messages.push_back(Classify(std::move(item)));
        const Message& m = messages.back();
        if (m.kind == MessageKind::Request || (m.kind == MessageKind::Invalid && m.answerable)) ++answerable;
    }
    auto collector = std::make_shared<BatchReply>(answerable, writer_);
    // The collector is held by each ReplyTo, so it outlives this function while calls of the batch
    // are still running on the workers.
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
    // A _meta that is not an object counts as absent, and the request falls back to the negotiated
    // revision.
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
        // Capabilities are mandatory on the newer revision; the client info further down is
        // optional.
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
    // The version, capabilities and client info are copied under one lock, so they belong to the
    // same handshake. A ping may come before initialize and then gets an empty version.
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
    // This comes before readContext, which would refuse a first initialize for having no
    // negotiated version yet.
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
        // ping exists on the older revisions and server/discover on the newer one; asked for under
        // the other, either ends as an unknown method.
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
    // Capabilities may be left out, but if present they must be an object. The text check also
    // protects the const lookup of protocolVersion below, which must not meet a missing key.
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
        // A repeated initialize starts the handshake over: the server's own requests are deferred
        // again until the next notifications/initialized.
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
    return modernResult(std::move(body), registry_->serverInfoJson);
}

void Session::listTools(const Message& message, const Context& context, const ReplyTo& reply) {
    auto cursor = message.params.find("cursor");
    // The list goes out whole and no cursor is ever issued, so one sent by the client cannot be
    // ours; null counts as none.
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

// ---- notifications

void Session::handleNotification(const Message& message) {
    if (message.method == "notifications/cancelled") {
        auto id = message.params.find("requestId");
        if (id != message.params.end()) cancelCall(*id);
    } else if (message.method == "notifications/initialized") {
        clientInitialized();
    }
    // The two notifications handled above also reach a registered handler. It runs on the reading
    // thread with mu_ released, so a slow handler holds up the lines after it, cancellations
    // included.
    auto handler = registry_->notificationHandlers.find(message.method);
    if (handler == registry_->notificationHandlers.end()) return;
    try {
        handler->second(message.params);
    } catch (const std::exception& e) {
        // A notification has no answer to carry an error, so the exception is logged and reading
        // goes on.
        log("mcp: a(z) " + message.method + " értesítés kezelője kivételt dobott: " + e.what());
    }
}

void Session::clientInitialized() {
    std::lock_guard lock(mu_);
    // Ignored before initialize, and when repeated within one handshake.
    if (legacyVersion_.empty() || initialized_) return;
    // fulfilInputLegacy tests this flag under the same lock, so a request is either deferred and
    // sent below or written there directly, not lost or sent twice.
    initialized_ = true;
    for (int64_t id : deferred_) {
        // A client may answer an id before it was sent; handleResponse then removes it from
        // outgoing_ but leaves it in deferred_, so it is skipped here.
        auto it = outgoing_.find(id);
        if (it != outgoing_.end()) writer_.Write(it->second.request);
    }
    deferred_.clear();
}

}  // namespace mcp
