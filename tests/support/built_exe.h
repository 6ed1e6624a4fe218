#pragma once
// The executables of this build, run by tests as a player or a developer runs them. The build folder
// also holds Kavrasto's data.win, beside which "-debug" has no effect (a shipped game is not
// debugged), so tests that debug run a copy of varnholt from a folder of its own.
#include <filesystem>
#include <string>

namespace vhtest {

// build/<name>, found from the running test program (build/tests/<program>).
std::filesystem::path BuiltExe(const std::string& name);
inline std::filesystem::path VarnholtBuilt() { return BuiltExe("varnholt"); }
// A copy of build/varnholt in the scratch folder `name`/bin, with no data.win beside it.
std::filesystem::path VarnholtAlone(const std::string& name);

struct ExeResult {
    int code = -1;        // the exit code; -1 when it did not exit (killed by a signal)
    std::string output;   // what it printed on standard output and error
};
// Runs a shell command with both outputs sent to `log`, and reads them back.
ExeResult RunLogged(const std::string& command, const std::filesystem::path& log);

}  // namespace vhtest
