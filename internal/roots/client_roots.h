// The client's folders as write roots: asked for lazily, from a write that no
// root covers, taken over from the answer the repeated call carries, and
// forgotten when the client says they changed.
//
// The negotiation state has its own lock, never held while the roots
// themselves change (they take their own lock).
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "roots/roots.h"

namespace roots {

// After an answer, the client is asked again only this much later.
inline constexpr std::chrono::seconds kRootsAskInterval{5};

class ClientRoots {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // off: --no-client-roots, the whole negotiation switched off.
    ClientRoots(Roots& r, bool off, Clock clock = std::chrono::steady_clock::now)
        : roots_(r), off_(off), clock_(std::move(clock)) {}

    // Takes over the client's answer: the URIs of its folders, in its order.
    // Those that are no file URI are dropped; so are those that name no
    // existing folder.
    void kliensValaszFeldolgoz(const std::vector<std::string>& uris);
    // Whether a refused write asks the client now (and marks the ask): never
    // when off or without the client's roots capability, not again while an
    // earlier ask is unanswered, and at most once every kRootsAskInterval.
    bool kliensGyokeret(bool clientSupportsRoots);
    // The client says its folders changed: forget them until the next ask.
    void rootsValtozott();

private:
    Roots& roots_;
    const bool off_;
    Clock clock_;
    std::mutex mu_;
    std::chrono::steady_clock::time_point rootsKerdezve_{};
    bool rootsKerdeztunk_ = false;
    bool kliensValaszolt_ = false;
};

}  // namespace roots
