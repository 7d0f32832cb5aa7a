/*
 * Keeps the one-time states that go out with input requests. Issue stores what was asked under a
 * random name, Redeem gives it back once for the same tool and arguments, and AdmitInputResponses
 * uses this to filter a client's answers. entries_ holds the live states and order_ their names in
 * order of issue; mu_ guards both.
 */
#include "mcp/request_states.h"

#include <array>

#include "platform/random.h"

namespace mcp {

namespace {

// Written out by hex, this makes a name of 32 characters.
constexpr size_t kStateBytes = 16;

std::string hex(const unsigned char* bytes, size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// The retry repeats the call's arguments; a digest of them is enough to tell
// another call apart, since the state itself cannot be guessed.
size_t digest(const CallRequest& call) { return std::hash<std::string>{}(call.arguments.dump()); }

}  // namespace

RequestStates::RequestStates(size_t capacity, std::chrono::milliseconds lifetime, Clock clock)
    : capacity_(capacity == 0 ? 1 : capacity), lifetime_(lifetime), clock_(std::move(clock)) {}

// The caller must hold mu_. The walk goes from the oldest name and stops at the first live state,
// since those behind it were issued later; names already redeemed are dropped on the way.
void RequestStates::dropExpiredLocked(std::chrono::steady_clock::time_point now) {
    while (!order_.empty()) {
        auto it = entries_.find(order_.front());
        if (it != entries_.end() && now - it->second.at < lifetime_) break;
        if (it != entries_.end()) entries_.erase(it);
        order_.pop_front();
    }
}

errs::Result<std::string> RequestStates::Issue(const CallRequest& call, Issued issued) {
    std::array<unsigned char, kStateBytes> bytes{};
    if (auto err = platform::RandomBytes(bytes.data(), bytes.size())) {
        return errs::Errorf("nem készíthető kérésállapot: %w", err);
    }
    std::string state = hex(bytes.data(), bytes.size());
    const auto now = clock_();
    std::lock_guard lock(mu_);
    dropExpiredLocked(now);
    // The front name may be redeemed already, and erasing it then frees nothing, so the loop runs
    // until a live entry has gone.
    while (entries_.size() >= capacity_ && !order_.empty()) {
        entries_.erase(order_.front());
        order_.pop_front();
    }
    // Redeemed states leave their names behind in order_; sweep them out
    // before they outnumber the live ones.
    if (order_.size() >= 2 * capacity_) {
        // With a capacity of 256 the sweep starts at 512 names and leaves at most 255.
        std::erase_if(order_, [this](const std::string& name) { return !entries_.count(name); });
    }
    entries_[state] = Entry{std::move(issued), call.name, digest(call), now};
    order_.push_back(state);
    return state;
}

std::optional<RequestStates::Issued> RequestStates::Redeem(const std::string& state, const CallRequest& call) {
    const auto now = clock_();
    std::lock_guard lock(mu_);
    dropExpiredLocked(now);
    auto it = entries_.find(state);
    if (it == entries_.end()) return std::nullopt;
    // Moved out first, because erase destroys the entry that the comparison still needs.
    Entry entry = std::move(it->second);
    // Used up whoever presents it: a state shown with another call is burnt too.
    entries_.erase(it);
    if (entry.tool != call.name || entry.argumentsDigest != digest(call)) return std::nullopt;
    return std::move(entry.issued);
}

void AdmitInputResponses(RequestStates& states, CallRequest& call) {
    Json offered = std::move(call.inputResponses);
    std::optional<std::string> state = std::move(call.requestState);
    // The call loses the client's answers and state before any check, so each early return leaves
    // it with neither.
    call.inputResponses = Json::object();
    call.requestState.reset();
    if (!state) return;
    auto issued = states.Redeem(*state, call);
    if (!issued) return;
    // Only answers to the keys asked for are let through; a key left unanswered is simply absent.
    // The handler then finds its own stored state in requestState instead of the client's token.
    for (const std::string& key : issued->keys) {
        auto answer = offered.find(key);
        if (answer != offered.end()) call.inputResponses[key] = std::move(*answer);
    }
    call.requestState = std::move(issued->handlerState);
}

}  // namespace mcp
