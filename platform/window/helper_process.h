#pragma once
// A helper program spawned with an argument vector (no shell), its standard output collected
// through a pipe. Used by the system dialog host for forms SDL does not have.
#include <string>
#include <vector>

class HelperProcess {
public:
    HelperProcess() = default;
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;
    // Kills and reaps a helper still running.
    ~HelperProcess();

    // False when the program could not be started.
    bool Start(const std::vector<std::string>& argv);
    bool Running() const { return m_pid > 0; }
    // Reads what is available without blocking; true once the helper has ended (exit code set).
    bool Poll();
    // Blocks until the helper ends.
    void Wait();
    int ExitCode() const { return m_exitCode; }
    const std::string& Output() const { return m_output; }

private:
    void Drain(bool block);
    int m_pid = -1;
    int m_fd = -1;
    int m_exitCode = -1;
    std::string m_output;
};

// The first of the names that is an executable file on the PATH, or "".
std::string Platform_FindProgram(const std::vector<std::string>& names);
