/*
 * Tracks when the client was last asked for its folders and passes its answers, turned from URIs
 * into paths, on to the shared Roots object.
 */
#include "roots/client_roots.h"

namespace roots {

void ClientRoots::kliensValaszFeldolgoz(const std::vector<std::string>& uris) {
    if (off_) return;
    std::vector<std::string> paths;
    for (const auto& uri : uris) {
        auto path = PathFromFileURI(uri);
        if (path.ok()) paths.push_back(std::move(path.value()));
    }
    {
        std::lock_guard lock(mu_);
        kliensValaszolt_ = true;
    }
    // Runs for an empty list too, so an answer without one usable URI clears the folders learned
    // before.
    roots_.SetClient(paths);
}

bool ClientRoots::kliensGyokeret(bool clientSupportsRoots) {
    if (off_ || !clientSupportsRoots) return false;
    std::lock_guard lock(mu_);
    const auto now = clock_();
    // Once answered, an ask at 10 s blocks another at 14 s but not at 15 s.
    if (rootsKerdeztunk_ && (!kliensValaszolt_ || now - rootsKerdezve_ < kRootsAskInterval)) return false;
    rootsKerdeztunk_ = true;
    rootsKerdezve_ = now;
    return true;
}

void ClientRoots::rootsValtozott() {
    {
        std::lock_guard lock(mu_);
        rootsKerdeztunk_ = false;
        rootsKerdezve_ = {};
    }
    roots_.SetClient({});
}

}  // namespace roots
