// One serving of a registry over one input and output: the protocol state,
// the calls in flight and the requests the server itself sent the client.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "mcp/call.h"
#include "mcp/line_io.h"
#include "mcp/message.h"
#include "mcp/registry.h"
#include "mcp/request_states.h"
#include "mcp/worker_pool.h"
#include "mcp/writer.h"

namespace mcp {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(std::shared_ptr<const Registry> registry, LineOutput& out);

    // Called by the reading thread for every line, in order.
    void HandleLine(const InputLine& line);
    // Called by the reading thread when the input has ended: the client can no
    // longer answer or cancel, so waits for it end and running calls are asked
    // to stop. Returns once every call has answered or the grace has passed;
    // nothing is written afterwards.
    void Finish();
    // Returns once no call is running or queued (a call waiting for the
    // client's answer is not running).
    void WaitIdle() { pool_.WaitIdle(); }
    errs::Error OutputFailure() const { return writer_.Failure(); }

private:
    struct Call;
    struct Context;  // the protocol revision and client of one request

    void handle(const Message& message, const ReplyTo& reply);
    void handleBatch(Json& batch);
    void handleRequest(const Message& message, const ReplyTo& reply);
    void handleNotification(const Message& message);
    void handleResponse(const Message& message);

    std::optional<RpcError> readContext(const Message& message, Context& context) const;
    void initialize(const Message& message, const ReplyTo& reply);
    Json discover() const;
    void listTools(const Message& message, const Context& context, const ReplyTo& reply);
    void startCall(const Message& message, const Context& context, const ReplyTo& reply);

    void runCall(const std::shared_ptr<Call>& call, const CallRequest& request);
    void answerInputModern(const std::shared_ptr<Call>& call, const InputRequired& input);
    void fulfilInputLegacy(const std::shared_ptr<Call>& call, const InputRequired& input);
    void cancelCall(const Json& requestId);
    void clientInitialized();

    // Under mu_: removes a call from those in flight; false when it was no
    // longer there (cancelled, or ended otherwise meanwhile).
    bool takeCallLocked(const std::shared_ptr<Call>& call);
    // Ends a call with response unless it was cancelled meanwhile.
    void completeLocked(const std::shared_ptr<Call>& call, const Json& response);
    void complete(const std::shared_ptr<Call>& call, const Json& response);
    void forgetOutgoingLocked(Call& call, bool tellClient);
    void reply(const ReplyTo& to, const Json& response);
    Json modernResult(Json body, const Json& serverInfo) const;
    Json modernResult(Json body) const { return modernResult(std::move(body), registry_->serverInfoMetaJson); }
    void log(const std::string& line) const;

    std::shared_ptr<const Registry> registry_;
    Writer writer_;
    WorkerPool pool_;
    RequestStates states_;

    mutable std::mutex mu_;
    std::condition_variable drained_;
    // The older revisions' handshake.
    std::string legacyVersion_;  // empty until initialize
    Json legacyCapabilities_ = Json::object();
    Json legacyClientInfo_;
    bool initialized_ = false;
    bool inputEnded_ = false;
    // Calls in flight by the text of their id, and the server's own requests
    // to the client by their id.
    std::map<std::string, std::shared_ptr<Call>> calls_;
    struct Outgoing {
        std::shared_ptr<Call> call;
        std::string key;
        Json request;
    };
    std::map<int64_t, Outgoing> outgoing_;
    std::vector<int64_t> deferred_;  // waiting for notifications/initialized
    int64_t nextOutgoingId_ = 0;
};

}  // namespace mcp
