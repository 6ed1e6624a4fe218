#pragma once
// The varnholt executable of this build. The build folder also holds Kavrasto's data.win, beside
// which "-debug" has no effect (a shipped game is not debugged), so tests that debug run a copy of
// it from a folder of their own.
#include <filesystem>
#include <string>

namespace vhtest {

// build/varnholt, found from the running test program (build/tests/<program>).
std::filesystem::path VarnholtBuilt();
// A copy of it in the scratch folder `name`/bin, with no data.win beside it.
std::filesystem::path VarnholtAlone(const std::string& name);

}  // namespace vhtest
