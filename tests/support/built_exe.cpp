/*
 * Finds built programs from the running test's own path, copies one to a separate folder, and runs
 * shell commands with their output caught in a log.
 */
#include "tests/support/built_exe.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace vhtest {

fs::path BuiltExe(const std::string& name) { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / name; }

fs::path VarnholtAlone(const std::string& name) {
    const fs::path bin = ScratchDir(name) / "bin";
    fs::create_directories(bin);
    fs::copy_file(VarnholtBuilt(), bin / "varnholt", fs::copy_options::overwrite_existing);
    return bin / "varnholt";
}

ExeResult RunLogged(const std::string& command, const fs::path& log) {
    // The quotes let the log path hold spaces. 2>&1 has to follow the file redirection, or errors
    // would miss the log.
    const int status = std::system((command + " > '" + log.string() + "' 2>&1").c_str());
    ExeResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    r.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

}  // namespace vhtest
