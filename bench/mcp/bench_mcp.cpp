// Load on the MCP framework: many tools/call requests mixed with pings, sent
// without waiting for answers, through the same line framing as standard
// input and output. Checks that every request gets exactly its own response,
// each a whole JSON line, and reports calls per second and peak memory.
//
// Runs, in order: a windowed load (at most `window` requests unanswered) of
// 10,000 and then of 100,000 calls, whose equal peaks show that memory does
// not grow with the number of calls; then 10,000 calls sent all at once.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "mcp/mcp.h"

namespace {

using mcp::Json;
using Clock = std::chrono::steady_clock;

constexpr size_t kCallsPerPing = 9;  // a ping after every ninth call

// A value of /proc/self/status in KiB (VmRSS, VmHWM).
long statusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    }
    return -1;
}

// Counts and checks the responses as the server writes them: calls have the
// ids 0, 1, …, pings the ids "p0", "p1", ….
class CheckingOutput : public mcp::LineOutput {
public:
    CheckingOutput(size_t calls, size_t pings) : calls_(calls, 0), pings_(pings, 0) {}

    errs::Error WriteLine(std::string_view line) override {
        Json message = Json::parse(line, nullptr, false);
        bool good = !message.is_discarded() && message.is_object() && message.value("jsonrpc", "") == "2.0" &&
                    message.contains("result");
        const Json& id = good ? message["id"] : Json();
        if (id == "init") return {};
        unsigned char* seen = nullptr;
        if (id.is_number_integer() && id.get<long>() >= 0 && id.get<size_t>() < calls_.size() &&
            message["result"] == expectedCall(id.get<size_t>())) {
            seen = &calls_[id.get<size_t>()];
        } else if (id.is_string() && id.get<std::string>().rfind('p', 0) == 0 && message["result"] == Json::object()) {
            size_t k = std::stoul(id.get<std::string>().substr(1));
            if (k < pings_.size()) seen = &pings_[k];
        }
        {
            std::lock_guard lock(mu_);
            if (!seen) {
                ++bad_;
            } else if ((*seen)++ == 0) {
                ++answered_;
            } else {
                ++duplicates_;
            }
        }
        cv_.notify_all();
        return {};
    }

    // Waits until fewer than window of the first sent requests are unanswered.
    bool WaitBelow(size_t sent, size_t window, std::chrono::seconds patience) {
        std::unique_lock lock(mu_);
        return cv_.wait_for(lock, patience, [&] { return sent - answered_ < window; });
    }

    size_t answered() { std::lock_guard lock(mu_); return answered_; }
    size_t duplicates() { std::lock_guard lock(mu_); return duplicates_; }
    size_t bad() { std::lock_guard lock(mu_); return bad_; }

    static Json expectedCall(size_t id) {
        return Json::parse(R"({"content":[{"type":"text","text":")" + std::to_string(id) + R"("}],"isError":false})");
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<unsigned char> calls_, pings_;
    size_t answered_ = 0, duplicates_ = 0, bad_ = 0;
};

// The client's side of standard input: the handshake, then the requests,
// then it waits for the last answer before closing, as a client would.
class LoadInput : public mcp::LineInput {
public:
    LoadInput(size_t calls, size_t window, CheckingOutput& out)
        : requests_(calls + calls / kCallsPerPing), window_(window), out_(out) {}

    std::optional<mcp::InputLine> ReadLine() override {
        if (step_ < 2) {
            return mcp::InputLine{step_++ == 0 ? R"({"jsonrpc":"2.0","id":"init","method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})"
                                               : R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
                                  false};
        }
        size_t sent = nextCall_ + nextPing_;
        if (sent == requests_) {
            out_.WaitBelow(requests_, 1, std::chrono::seconds(60));
            return std::nullopt;
        }
        if (window_ && !out_.WaitBelow(sent, window_, std::chrono::seconds(60))) return std::nullopt;
        if (nextCall_ == (nextPing_ + 1) * kCallsPerPing) {
            return mcp::InputLine{R"({"jsonrpc":"2.0","id":"p)" + std::to_string(nextPing_++) + R"(","method":"ping"})", false};
        }
        std::string id = std::to_string(nextCall_++);
        return mcp::InputLine{R"({"jsonrpc":"2.0","id":)" + id +
                                  R"(,"method":"tools/call","params":{"name":"echo","arguments":{"text":")" + id +
                                  R"("}}})",
                              false};
    }

private:
    size_t requests_, window_;
    CheckingOutput& out_;
    size_t step_ = 0, nextCall_ = 0, nextPing_ = 0;
};

bool run(const mcp::Server& server, size_t calls, size_t window) {
    size_t pings = calls / kCallsPerPing;
    CheckingOutput out(calls, pings);
    LoadInput in(calls, window, out);
    auto start = Clock::now();
    errs::Error err = server.Run(in, out);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    bool ok = !err && out.answered() == calls + pings && out.duplicates() == 0 && out.bad() == 0;
    std::printf("%-16s %6zu calls + %5zu pings: %7.0f calls/s (%.2f s); answered %zu, duplicated %zu, wrong %zu; "
                "peak RSS %ld KiB%s\n",
                window ? ("window " + std::to_string(window)).c_str() : "all at once", calls, pings,
                static_cast<double>(calls) / seconds, seconds, out.answered(), out.duplicates(), out.bad(),
                statusKiB("VmHWM"), ok ? "" : "  FAILED");
    return ok;
}

}  // namespace

int main() {
    mcp::Server server({"bench", "1", "", "", "", {}});
    Json schema = {{"type", "object"}, {"properties", {{"text", {{"type", "string"}}}}}};
    auto err = server.AddTool({"echo", "", "", schema, std::nullopt, {}}, [](const mcp::CallRequest& call) -> mcp::ToolOutcome {
        return mcp::ToolResult{call.arguments.value("text", ""), false};
    });
    if (err) return 1;
    bool ok = true;
    ok &= run(server, 10'000, 1000);
    ok &= run(server, 100'000, 1000);
    ok &= run(server, 10'000, 0);
    return ok ? 0 : 1;
}
