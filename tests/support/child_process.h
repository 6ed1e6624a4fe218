#pragma once
// A program a test starts as the other end of what it tests (a standard library's server, say):
// its standard output is read line by line, its standard error goes to the test's. The program is
// ended (by its id) and waited for when the object goes.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vhtest {

class ChildProcess {
public:
    // argv[0] is the program's path; Started() tells whether it could be started.
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // The next whole line of its output, without the line end; nothing when none came within ms
    // milliseconds or the program has ended.
    std::optional<std::string> ReadLine(int ms);

private:
    pid_t pid_ = -1;
    int out_ = -1;        // the read end of the program's standard output
    std::string buffer_;  // output read and not yet taken as lines
};

}  // namespace vhtest
