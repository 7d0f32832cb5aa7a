// Drives a server in-process: lines go in through a queue, every line that
// comes out is kept and must be one compact JSON message.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mcp/mcp.h"
#include "test_tools.h"

namespace mcptest {

using mcp::Json;

class QueueInput : public mcp::LineInput {
public:
    void Push(std::string line);
    void Close();
    std::optional<mcp::InputLine> ReadLine() override;

private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::string> lines_;
    bool closed_ = false;
};

class CaptureOutput : public mcp::LineOutput {
public:
    errs::Error WriteLine(std::string_view line) override;
    // The next line not yet taken, parsed; nullopt when none came within timeout.
    std::optional<Json> Next(std::chrono::milliseconds timeout);
    std::vector<std::string> All();

private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
    size_t taken_ = 0;
};

// A server serving on its own thread: the test server with the test tools,
// or any server given.
class Harness {
public:
    explicit Harness(mcp::ServerOptions options = {});
    explicit Harness(std::unique_ptr<mcp::Server> server);
    ~Harness();

    void SendLine(const std::string& line) { in_.Push(line); }
    void Send(const Json& message) { in_.Push(message.dump()); }
    void Request(const Json& id, const std::string& method, Json params = Json::object());
    void Notify(const std::string& method, Json params = Json::object());
    // The next message written; a test failure (and null) when none comes in time.
    Json Next();
    // Sends a request and returns the next message, which must answer it.
    Json Call(const Json& id, const std::string& method, Json params = Json::object());
    // Initialises the older handshake with the given version and capabilities.
    Json Initialize(const std::string& version, Json capabilities = Json::object(), bool notifyInitialized = true);

    // Ends the input; true when the server stopped within timeout.
    bool CloseAndWait(std::chrono::milliseconds timeout);
    // Every line written so far, parsed.
    std::vector<Json> Written();

    ToolEvents events;

private:
    void start();

    QueueInput in_;
    CaptureOutput out_;
    std::unique_ptr<mcp::Server> server_;
    std::thread runner_;
    std::mutex doneMu_;
    std::condition_variable doneCv_;
    bool done_ = false;
};

// _meta of a modern request.
Json ModernMeta(Json capabilities = Json::object(), const std::string& version = "2026-07-28");
// params with the modern _meta added.
Json Modern(Json params = Json::object(), Json capabilities = Json::object());

// Waits until counter reaches at least value; false after a few seconds.
bool WaitFor(const std::atomic<int>& counter, int value);

}  // namespace mcptest
