#include "helpers.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

#include "support/process.h"

namespace fstest {

uint64_t inodeOf(const std::string& path) {
    struct stat st {};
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
        fn();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

filestore::StepHook at(filestore::Step step, int n, std::function<errs::Error()> act) {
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
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    struct rlimit lim = old_;
    lim.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lim), 0);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace fstest
