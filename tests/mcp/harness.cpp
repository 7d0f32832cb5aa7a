/*
 * Runs an mcp::Server on its own thread and talks to it through two in-memory line streams. A test
 * pushes lines into the input queue; the server's Run reads them there and writes its replies to
 * the capture, from which Next takes them in order while Written rereads them all. Test and server
 * threads share both streams, so each guards its state with its own mutex and condition variable.
 * Closing the input is how a test asks Run to return, which is why shutdown closes it before
 * joining the thread.
 */
#include "harness.h"

#include <gtest/gtest.h>

namespace mcptest {

namespace {
constexpr std::chrono::seconds kPatience{10};
}

void QueueInput::Push(std::string line) {
    {
        std::lock_guard lock(mu_);
        lines_.push_back(std::move(line));
    }
    cv_.notify_all();
}

void QueueInput::Close() {
    {
        std::lock_guard lock(mu_);
        closed_ = true;
    }
    cv_.notify_all();
}

// Lines queued before Close are still delivered: after two pushes and a Close, two calls return
// lines and the third returns nullopt. That is why emptiness, not closed_, decides the end of
// input.
std::optional<mcp::InputLine> QueueInput::ReadLine() {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [this] { return closed_ || !lines_.empty(); });
    if (lines_.empty()) return std::nullopt;
    mcp::InputLine line{std::move(lines_.front()), false};
    lines_.pop_front();
    return line;
}

errs::Error CaptureOutput::WriteLine(std::string_view line) {
    {
        std::lock_guard lock(mu_);
        lines_.emplace_back(line);
    }
    cv_.notify_all();
    return {};
}

std::optional<Json> CaptureOutput::Next(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mu_);
    if (!cv_.wait_for(lock, timeout, [this] { return taken_ < lines_.size(); })) return std::nullopt;
    // taken_ only moves a cursor, so All still sees lines already taken. The reference stays valid
    // because the lock is held to the end of the method; a concurrent WriteLine could otherwise
    // reallocate the vector.
    const std::string& line = lines_[taken_++];
    // The framing: one compact message per line.
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    Json parsed = Json::parse(line, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << line;
    // Dumping the parsed value must reproduce the line byte for byte, so a single space after a
    // colon already fails here.
    EXPECT_EQ(parsed.dump(), line) << "not compact";
    return parsed;
}

std::vector<std::string> CaptureOutput::All() {
    std::lock_guard lock(mu_);
    return lines_;
}

Harness::Harness(mcp::ServerOptions options)
    : server_(std::make_unique<mcp::Server>(TestIdentity(), kTestInstructions, [&] {
          if (!options.log) options.log = [](std::string_view) {};
          return options;
      }())) {
    // The tools are registered before the thread starts, so no request can reach a server that
    // lacks them.
    AddTestTools(*server_, events);
    start();
}

Harness::Harness(std::unique_ptr<mcp::Server> server) : server_(std::move(server)) { start(); }

void Harness::start() {
    runner_ = std::thread([this] {
        auto err = server_->Run(in_, out_);
        EXPECT_FALSE(err) << err.text();
        // Setting the flag under the mutex keeps CloseAndWait from missing the wakeup between
        // testing done_ and going to sleep.
        std::lock_guard lock(doneMu_);
        done_ = true;
        doneCv_.notify_all();
    });
}

Harness::~Harness() {
    // Closing a second time after CloseAndWait only sets the same flag again. The join has no
    // timeout, so a server that never stops blocks here.
    in_.Close();
    runner_.join();
}

void Harness::Request(const Json& id, const std::string& method, Json params) {
    Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
}

void Harness::Notify(const std::string& method, Json params) {
    Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

Json Harness::Next() {
    auto message = out_.Next(kPatience);
    EXPECT_TRUE(message.has_value()) << "no message from the server";
    return message.value_or(Json());
}

Json Harness::Call(const Json& id, const std::string& method, Json params) {
    Request(id, method, std::move(params));
    Json response = Next();
    // Takes the very next message, whatever it is: a server request or an earlier call's answer
    // that arrives first fails this check.
    EXPECT_EQ(response.value("id", Json()), id) << response.dump();
    return response;
}

Json Harness::Initialize(const std::string& version, Json capabilities, bool notifyInitialized) {
    Json response = Call(0, "initialize",
                         {{"protocolVersion", version},
                          {"capabilities", std::move(capabilities)},
                          {"clientInfo", {{"name", "harness"}, {"version", "1"}}}});
    if (notifyInitialized) Notify("notifications/initialized");
    return response;
}

bool Harness::CloseAndWait(std::chrono::milliseconds timeout) {
    in_.Close();
    std::unique_lock lock(doneMu_);
    return doneCv_.wait_for(lock, timeout, [this] { return done_; });
}

std::vector<Json> Harness::Written() {
    std::vector<Json> out;
    for (const auto& line : out_.All()) out.push_back(Json::parse(line, nullptr, false));
    return out;
}

Json ModernMeta(Json capabilities, const std::string& version) {
    return {{"io.modelcontextprotocol/protocolVersion", version},
            {"io.modelcontextprotocol/clientCapabilities", std::move(capabilities)},
            {"io.modelcontextprotocol/clientInfo", {{"name", "harness"}, {"version", "1"}}}};
}

Json Modern(Json params, Json capabilities) {
    params["_meta"] = ModernMeta(std::move(capabilities));
    return params;
}

bool WaitFor(const std::atomic<int>& counter, int value) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (counter.load() < value) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace mcptest
