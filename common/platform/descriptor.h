// One open file descriptor (on Windows a C runtime descriptor over a handle)
// and its single owner: closed when the owner dies unless given up before.
// File and WriteHandle hold one each.
#pragma once

#include <utility>

namespace platform {

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            closeQuietly();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { closeQuietly(); }

    // The descriptor; -1 when none is held.
    int get() const { return fd_; }
    // Gives the descriptor up to the caller, who closes it and sees the
    // failure; -1 from then on.
    int release() { return std::exchange(fd_, -1); }

private:
    // Closes a held descriptor; a failure has no one to go to.
    void closeQuietly();

    int fd_ = -1;
};

}  // namespace platform
