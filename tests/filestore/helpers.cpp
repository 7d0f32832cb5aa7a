/*
 * Sets up conditions on real files that the storage tests cannot get by plain calls: large
 * contents, failures and kills at a chosen step, a user without write access to a directory, a cap
 * on file size. A hook from at() is handed to a save, often with killSelf() as its action. Such a
 * save runs in a forked child, so the kill spares the test process, which then examines the files
 * left on disk. The child reports through its wait status and, from inReadOnlyDir(), also through
 * a pipe.
 */
#include "helpers.h"

#include <fcntl.h>
#include <grp.h>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

#include "support/process.h"

namespace fstest {

// The string is built on the first call, so a namespace-scope reference in another source file can
// bind to it during static initialisation, whatever the order of the files.
const std::string& bigOld() {
    static const std::string content = "# régi\n" + std::string(2'500'000, 'o') + "\nvége\n";
    return content;
}

const std::string& bigNew() {
    static const std::string content = "# új!\n" + std::string(2'400'000, 'n') + "\nvége\n";
    return content;
}

uint64_t inodeOf(const std::string& path) {
    struct stat st {};
    // EXPECT is used because ASSERT returns without a value and fits void functions only; after a
    // failed stat the zeroed struct yields 0.
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

uint32_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

std::vector<std::string> tempFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& name : testsupport::listDir(dir))
        if (name.starts_with(".") && name.ends_with(".tmp")) out.push_back(name);
    return out;
}

std::string aclGrantingUser(uint32_t uid) {
    std::string out;
    // Appends the low bytes of v, least significant first: put(6, 2) adds 06 00.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto entry = [&](uint16_t tag, uint16_t perm, uint32_t id) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    };
    const uint32_t none = 0xFFFFFFFF;
    put(2, 4);  // version
    // Entries stand in ascending tag order, as the kernel demands. The named user's effective
    // right is its own 4 limited by the mask's 4, so read.
    entry(0x01, 6, none);  // owner
    entry(0x02, 4, uid);   // named user
    entry(0x04, 0, none);  // owning group
    entry(0x10, 4, none);  // mask
    entry(0x20, 0, none);  // others
    return out;
}

int inChild(const std::function<void()>& fn) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // Leaving through _exit skips exit handlers and the flushing of stdio buffers inherited
        // from the parent, which would otherwise run or print twice.
        fn();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

HeldOpen::HeldOpen(const std::string& path, int flags) : fd_(::open(path.c_str(), flags | O_CLOEXEC)) {}

HeldOpen::~HeldOpen() {
    if (fd_ >= 0) ::close(fd_);
}

std::string noLeaseReason(const std::string& dir) {
    const std::string probe = dir + "/.lease-probe";
    int fd = ::open(probe.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return "cannot create a probe file";
    std::string reason;
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) != 0)
        reason = std::string("no write lease here: ") + std::strerror(errno);
    else
        (void)::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    ::unlink(probe.c_str());
    return reason;
}

std::string inReadOnlyDir(const std::string& path, const std::string& stateHome,
                          const std::function<std::string()>& fn) {
    constexpr uid_t kNobody = 65534;
    const bool root = ::geteuid() == 0;
    // The path must contain a slash: "/t/app.yaml" gives "/t".
    const std::string dir = path.substr(0, path.rfind('/'));
    struct stat before {};
    ::stat(dir.c_str(), &before);
    if (root) {
        if (::chown(path.c_str(), kNobody, kNobody) != 0 || ::chown(stateHome.c_str(), kNobody, kNobody) != 0 ||
            ::chmod(dir.c_str(), 0755) != 0)
            return "setup failed";
    } else if (::chmod(dir.c_str(), 0555) != 0) {
        return "setup failed";
    }
    int out[2];
    if (::pipe(out) != 0) return "setup failed";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        // Groups go first and the user id last, because a process that has given up root may no
        // longer change its groups.
        if (root && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                     ::setresuid(kNobody, kNobody, kNobody) != 0))
            ::_exit(2);
        ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
        const std::string said = fn();
        (void)!::write(out[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string said;
    char buf[4096];
    // The pipe is drained before waiting, since a child with more output than the pipe holds would
    // block and never exit. End of file comes once the child's write end is gone too.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod(dir.c_str(), before.st_mode & 07777);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return said + "killed";
    // A raw wait status is reported, so the child's exit code 2 shows as 512.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + std::to_string(status);
    return said;
}

filestore::StepHook at(filestore::Step step, int n, std::function<errs::Error()> act) {
    // The counter sits behind a shared pointer, so copies of the hook count together. With n = 2
    // the first matching step passes, the second acts and later ones pass again.
    auto seen = std::make_shared<int>(0);
    return [=](filestore::Step s) -> errs::Error {
        if (s == step && ++*seen == n) return act();
        return {};
    };
}

errs::Error killSelf() {
    ::kill(::getpid(), SIGKILL);
    return {};
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    // By default SIGXFSZ ends the process; once ignored, the write past the limit returns an error
    // instead.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    struct rlimit lim = old_;
    // Only the soft limit is lowered, so the destructor can raise it again without privileges.
    lim.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lim), 0);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace fstest
