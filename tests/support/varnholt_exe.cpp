/*
 * Locates the built executable and copies it into a scratch folder.
 */
#include "tests/support/varnholt_exe.h"

#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace vhtest {

fs::path VarnholtBuilt() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "varnholt"; }

fs::path VarnholtAlone(const std::string& name) {
    // ScratchDir empties the folder first, so reusing a name deletes the earlier copy.
    const fs::path bin = ScratchDir(name) / "bin";
    fs::create_directories(bin);
    fs::copy_file(VarnholtBuilt(), bin / "varnholt", fs::copy_options::overwrite_existing);
    return bin / "varnholt";
}

}  // namespace vhtest
