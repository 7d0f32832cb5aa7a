/*
 * Sends messages out as single lines under one lock, and gathers the replies of a batch until the
 * last is in; a batch takes its own lock first, then the writer's.
 */
#include "mcp/writer.h"

#include "mcp/protocol.h"

namespace mcp {

void Writer::Write(const Json& message) {
    std::string line = Serialize(message);
    std::lock_guard lock(mu_);
    if (closed_ || failure_) return;
    failure_ = out_.WriteLine(line);
    if (failure_ && log_) log_("mcp: a kimenet írása nem sikerült: " + failure_.text());
}

void Writer::Close() {
    std::lock_guard lock(mu_);
    closed_ = true;
}

errs::Error Writer::Failure() const {
    std::lock_guard lock(mu_);
    return failure_;
}

void BatchReply::Add(Json response) {
    std::lock_guard lock(mu_);
    responses_.push_back(std::move(response));
    flushIfComplete();
}

void BatchReply::Drop() {
    std::lock_guard lock(mu_);
    if (expected_ > 0) --expected_;
    flushIfComplete();
}

void BatchReply::flushIfComplete() {
    // With 3 expected and 2 answered, dropping the third lowers expected_ to 2 and sends both; if
    // all were dropped, nothing is written.
    if (responses_.size() < expected_ || (expected_ == 0 && responses_.empty())) return;
    if (!responses_.empty()) writer_.Write(responses_);
    expected_ = 0;
    responses_ = Json::array();
}

}  // namespace mcp
