/*
 * Starts a program with its three standard streams on pipes, feeds it the input and gathers both
 * outputs until they end. The order matters: the parent drops the child's pipe ends right after
 * the spawn, writes and closes the input, drains the outputs and reaps the child last. Failing to
 * make a pipe or to spawn throws; a child that ends badly is reported in the result.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace testsupport {

ProcessResult runProcess(const std::string& exe, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, const std::string& input) {
    int outPipe[2], errPipe[2], inPipe[2];
    // Close-on-exec: tests start programs from several threads at once, and a
    // pipe end inherited by another test's child would hold that pipe open
    // (no end of input, no end of output) until the other child ends. The
    // dup2 of the spawn clears the flag on the child's own 0, 1 and 2.
    if (pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC) || pipe2(inPipe, O_CLOEXEC))
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The actions run in the order they are added: the ends are copied to 0, 1 and 2 before the
    // originals are closed.
    posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], inPipe[0], inPipe[1]})
        posix_spawn_file_actions_addclose(&fa, fd);

    std::vector<std::string> argStore{exe};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argStore, which must not change until the spawn is done.
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    for (const auto& e : env) {
        std::string name = e.substr(0, e.find('='));
        // An entry of env replaces the inherited one: A=2 first erases A=1, as a duplicate name
        // would leave the winner open.
        envStore.erase(std::remove_if(envStore.begin(), envStore.end(),
                                      [&](const std::string& s) { return s.rfind(name + "=", 0) == 0; }),
                       envStore.end());
        envStore.push_back(e);
    }
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid;
    int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // With these copies open in the parent, the reads below would not see the end of output.
    close(outPipe[1]);
    close(errPipe[1]);
    close(inPipe[0]);
    // posix_spawn returns the error number itself.
    if (rc != 0) throw std::runtime_error("spawn " + exe + ": " + std::strerror(rc));

    // A child that ends without reading its input then makes write fail instead of killing the
    // test process. The setting is process-wide and stays.
    signal(SIGPIPE, SIG_IGN);
    if (!input.empty()) {
        size_t off = 0;
        while (off < input.size()) {
            ssize_t n = write(inPipe[1], input.data() + off, input.size() - off);
            if (n <= 0) break;
            off += static_cast<size_t>(n);
        }
    }
    // Gives the child its end of input, also when there was nothing to write.
    close(inPipe[1]);

    ProcessResult res;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buf[65536];
    // Both outputs are drained in one loop, so a child that fills one pipe is not stuck while the
    // other is being read.
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                // poll skips negative descriptors, so the other stream goes on alone.
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? res.out : res.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    res.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return res;
}

}  // namespace testsupport
