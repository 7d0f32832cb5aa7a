/*
 * Sends both output streams through one loop that goes on until the whole text is out or an error
 * other than an interruption comes. Input takes one successful read, so a caller may get fewer
 * bytes than it asked for.
 */
#include <cerrno>
#include <csignal>
#include <mutex>
#include <unistd.h>

#include "platform/oserror.h"
#include "platform/stdio.h"

namespace platform {

namespace {

// A reader that went away must show up as EPIPE on the write, not end the
// process through SIGPIPE.
void ignoreBrokenPipe() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

errs::Error writeAll(int fd, const char* name, std::string_view data) {
    ignoreBrokenPipe();
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return osError("write", name, errno);
        }
        // A pipe may take only part: if 4 of 10 bytes went, the next turn starts at the fifth.
        data.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

}  // namespace

errs::Result<size_t> ReadStandardInput(char* buf, size_t size) {
    for (;;) {
        ssize_t n = ::read(STDIN_FILENO, buf, size);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) return osError("read", "stdin", errno);
    }
}

errs::Error WriteStandardOutput(std::string_view data) { return writeAll(STDOUT_FILENO, "stdout", data); }

errs::Error WriteStandardError(std::string_view data) { return writeAll(STDERR_FILENO, "stderr", data); }

}  // namespace platform
