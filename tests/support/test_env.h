#pragma once
#include <filesystem>
#include <string>

namespace vhtest {

// A fresh, empty folder below the test scratch area, unique to this process and name. Tests run in
// parallel, so every test that writes files takes its own.
std::filesystem::path ScratchDir(const std::string& name);

// Removes the folders ScratchDir made in this process. Called when a test program passes, so a
// failing run keeps its files to look at and passing runs do not fill the disk.
void RemoveScratchDirs();

// The shared test data folder (real-world files: PNG conformance images and the like).
std::filesystem::path SharedDataDir();

}  // namespace vhtest
