#pragma once
// Shared by the content build's tests: a build of a content folder that must be refused.
#include <filesystem>
#include <string>

namespace vhtest {
// Builds `dir` and expects a ManifestError whose text holds `message` and no data file written beside
// it; `name` labels the case in failures.
void ExpectContentRefused(const std::filesystem::path& dir, const std::string& name, const std::string& message);
}  // namespace vhtest
