// The one way out: whole messages, one line each, never two at once.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

#include "errs/errs.h"
#include "mcp/json.h"
#include "mcp/line_io.h"
#include "mcp/registry.h"

namespace mcp {

class Writer {
public:
    Writer(LineOutput& out, LogSink log) : out_(out), log_(std::move(log)) {}

    // Writes message as one line unless the output failed or was closed.
    void Write(const Json& message);
    // No more writes reach the output after this returns.
    void Close();
    errs::Error Failure() const;

private:
    mutable std::mutex mu_;
    LineOutput& out_;
    LogSink log_;
    bool closed_ = false;
    errs::Error failure_;
};

// The responses of one batch, written together as one array once every
// answerable member has its response or was cancelled.
class BatchReply {
public:
    BatchReply(size_t expected, Writer& writer) : expected_(expected), writer_(writer) {}
    void Add(Json response);
    void Drop();

private:
    void flushIfComplete();

    std::mutex mu_;
    size_t expected_;
    Json responses_ = Json::array();
    Writer& writer_;
};

// Where the response to one request goes.
struct ReplyTo {
    Json id;
    std::shared_ptr<BatchReply> batch;  // null outside a batch
};

}  // namespace mcp
