#pragma once
// Shared by the content build's tests: the project's texts copied into a test folder, and a build of a
// content folder that must be refused.
#include <filesystem>
#include <string>

namespace vhtest {
// Copies the project's texts/*.json into `texts`; the Hindi lines stay unshaped unless `shapeHindi`
// (shaping needs a font that draws them); `upgrades` copies texts/upgrades/ too.
void CopyProjectTexts(const std::filesystem::path& texts, bool shapeHindi, bool upgrades);
// Builds `dir` and expects a ManifestError whose text holds `message` and no data file written beside
// it; `name` labels the case in failures.
void ExpectContentRefused(const std::filesystem::path& dir, const std::string& name, const std::string& message);
}  // namespace vhtest
