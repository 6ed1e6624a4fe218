/*
 * Runs a program with its standard output on a pipe and hands that output back line by line. The
 * constructor spawns it and keeps the read end, ReadLine gathers bytes in buffer_ until a newline
 * is there, and the destructor kills and reaps the child.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

extern char** environ;

namespace vhtest {

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    int fds[2];
    if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The program's copy is now the last write end here, so its exit shows as end of file instead
    // of a wait for the full timeout.
    close(fds[1]);
    out_ = fds[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
}

std::optional<std::string> ChildProcess::ReadLine(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Buffered lines go first: "a\nb\nc" read at once gives "a", then "b" without a poll; "c"
        // waits for its newline.
        const size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{out_, POLLIN, 0};
        // A negative timeout would make poll wait forever, hence the floor of 0.
        if (out_ < 0 || poll(&p, 1, int(std::max<long>(0, left.count()))) != 1) return std::nullopt;
        char b[512];
        const ssize_t got = read(out_, b, sizeof b);
        if (got <= 0) return std::nullopt;
        buffer_.append(b, size_t(got));
    }
}

}  // namespace vhtest
