#pragma once
#include <filesystem>
#include <string>

namespace vhtest {

// Built with a sanitizer, whose allocator and shadow memory stand in for the C library's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A fresh, empty folder below the test scratch area, unique to this process and name. Tests run in
// parallel, so every test that writes files takes its own.
std::filesystem::path ScratchDir(const std::string& name);

// Removes the folders ScratchDir made in this process. Called when a test program passes, so a
// failing run keeps its files to look at and passing runs do not fill the disk.
void RemoveScratchDirs();

}  // namespace vhtest
