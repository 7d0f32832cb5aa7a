// The request states the server hands out with its input requests on the
// newer revision. The client echoes a state with its answers, so a state is
// the only proof that answers reply to a request of ours: it is random (128
// bits), bound to the tool and arguments of the call that asked, valid for a
// limited time, and taken back when it is presented. Without a valid state an
// answer is not an answer.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "errs/errs.h"
#include "mcp/call.h"

namespace mcp {

class RequestStates {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // At most capacity states are kept; issuing one more forgets the oldest.
    RequestStates(size_t capacity, std::chrono::milliseconds lifetime,
                  Clock clock = std::chrono::steady_clock::now);

    // What a state stands for: the keys of the input requests it went out
    // with, and the handler's own state to hand back with the answers.
    struct Issued {
        std::vector<std::string> keys;
        std::optional<std::string> handlerState;
    };

    // A new state for call; an error when the random source fails.
    errs::Result<std::string> Issue(const CallRequest& call, Issued issued);
    // The issue behind state, which is used up by this; nullopt when state is
    // unknown, expired, already used or was issued for another call.
    std::optional<Issued> Redeem(const std::string& state, const CallRequest& call);

private:
    struct Entry {
        Issued issued;
        std::string tool;
        size_t argumentsDigest = 0;
        std::chrono::steady_clock::time_point at;
    };
    void dropExpiredLocked(std::chrono::steady_clock::time_point now);

    size_t capacity_;
    std::chrono::milliseconds lifetime_;
    Clock clock_;
    std::mutex mu_;
    std::unordered_map<std::string, Entry> entries_;
    std::deque<std::string> order_;  // oldest first; may name states already redeemed
};

// The answers of a call that count: those under the keys its state was
// issued for, and only when it carried a valid state. Everything else the
// client sent is dropped, so no handler ever sees an answer it did not ask for.
void AdmitInputResponses(RequestStates& states, CallRequest& call);

}  // namespace mcp
