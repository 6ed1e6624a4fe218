/*
 * Runs one child process at a time and gathers what it prints. Start opens a pipe and spawns the
 * child; the owner then either calls Poll repeatedly or blocks in Wait, and both use Drain to
 * empty the pipe. A positive m_pid means the child has not been reaped yet, and the exit code is
 * meaningful after that has happened.
 */
#include "platform/window/helper_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

HelperProcess::~HelperProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        // Reaping follows the signal so that no zombie process is left behind.
        waitpid(m_pid, nullptr, 0);
    }
    if (m_fd >= 0) close(m_fd);
}

bool HelperProcess::Start(const std::vector<std::string>& argv) {
    if (argv.empty() || m_pid > 0) return false;
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child's program; the copy made onto standard
    // output does not inherit the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or its reads would never meet end of file and Wait would
    // hang.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    m_pid = pid;
    m_fd = fds[0];
    m_output.clear();
    m_exitCode = -1;
    return true;
}

void HelperProcess::Drain(bool block) {
    if (m_fd < 0) return;
    char chunk[4096];
    for (;;) {
        if (block) {
            pollfd p{m_fd, POLLIN, 0};
            poll(&p, 1, -1);
        }
        const ssize_t n = read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
            m_output.append(chunk, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The descriptor is non-blocking even for Wait, so an empty pipe sends the blocking mode
        // back to poll; it leaves on end of file or another error.
        if (n < 0 && errno == EAGAIN && block) continue;
        if (n == 0) {
            close(m_fd);
            m_fd = -1;
        }
        return;
    }
}

bool HelperProcess::Poll() {
    if (m_pid <= 0) return true;
    Drain(false);
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
    // The helper may have written between the first drain and its exit, so the rest is collected
    // here.
    Drain(false);
    m_pid = -1;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

void HelperProcess::Wait() {
    if (m_pid <= 0) return;
    // The pipe is emptied before waiting for the exit: a helper blocked on a full pipe would never
    // end.
    Drain(true);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Platform_FindProgram(const std::vector<std::string>& names) {
    const char* path = std::getenv("PATH");
    if (!path) return "";
    for (const std::string& name : names) {
        std::string dirs = path;
        size_t start = 0;
        // The <= gives a trailing empty entry its turn: "/bin:" has size 5, and the pass at start
        // 5 looks in the current directory, as an empty PATH entry means.
        while (start <= dirs.size()) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
            const std::string candidate = dir + "/" + name;
            // The order of names outranks the order of directories. The bare name is returned, so
            // Start searches the PATH again.
            if (access(candidate.c_str(), X_OK) == 0) return name;
            start = end + 1;
        }
    }
    return "";
}
