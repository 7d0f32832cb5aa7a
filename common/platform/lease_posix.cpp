#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/lease.h"

namespace platform {

namespace {

#ifdef F_SETLEASE

// The kernel tells a lease holder with SIGIO that an open is waiting; its
// default action would end the process. The lease is released at the end of
// the write phase anyway, so the signal is not needed.
void ignoreBreakSignal() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction now {};
        if (::sigaction(SIGIO, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return;
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset(&ignore.sa_mask);
        (void)::sigaction(SIGIO, &ignore, nullptr);
    });
}

// The system's lease-break time; the default when it cannot be read.
std::chrono::seconds leaseBreakTime() {
    constexpr std::chrono::seconds kDefault{45};
    int fd = ::open("/proc/sys/fs/lease-break-time", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kDefault;
    char buf[32] = {};
    ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return kDefault;
    char* end = nullptr;
    long v = std::strtol(buf, &end, 10);
    if (end == buf || v < 0) return kDefault;
    return std::chrono::seconds(v);
}

bool setLease(int fd, int type) {
    int r;
    do {
        r = ::fcntl(fd, F_SETLEASE, type);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

#endif

}  // namespace

WriteLease WriteLease::Take(const File& file) {
    WriteLease lease;
#ifdef F_SETLEASE
    ignoreBreakSignal();
    const auto now = std::chrono::steady_clock::now();
    if (setLease(file.descriptor(), F_WRLCK)) {
        lease.fd_ = file.descriptor();
        lease.state_ = LeaseState::Held;
        lease.forcedAt_ = now + leaseBreakTime();
    } else if (errno == EAGAIN || errno == EBUSY) {
        lease.state_ = LeaseState::OthersOpen;
    }
#else
    (void)file;
#endif
    return lease;
}

bool WriteLease::Release() {
    if (state_ != LeaseState::Held) return true;
    state_ = LeaseState::Unavailable;
#ifdef F_SETLEASE
    // A lease broken by force is gone already; releasing it again fails
    // harmlessly.
    (void)setLease(std::exchange(fd_, -1), F_UNLCK);
#endif
    return std::chrono::steady_clock::now() < forcedAt_;
}

bool OpenForWritingElsewhere(const File& file) {
#ifdef F_SETLEASE
    // A read lease is refused exactly while someone has the file open for
    // writing.
    ignoreBreakSignal();
    if (setLease(file.descriptor(), F_RDLCK)) {
        (void)setLease(file.descriptor(), F_UNLCK);
        return false;
    }
    return errno == EAGAIN || errno == EBUSY;
#else
    (void)file;
    return false;
#endif
}

}  // namespace platform
