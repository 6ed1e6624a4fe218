#pragma once
// The sounds of the content folder: placeholder images of silence, one WAV file per length, and the
// audio groups they load with.
#include <json-c/json.h>

#include <filesystem>
#include <vector>

// Checks every sound entry (throws ManifestError naming it); writes nothing.
void ContentSounds_Check(const std::vector<json_object*>& sounds, const std::vector<json_object*>& groups);
// Writes the silent images into `work` and adds the sounds and audio groups sections to `out`.
void ContentSounds_Build(const std::vector<json_object*>& sounds, const std::vector<json_object*>& groups,
                         const std::filesystem::path& work, json_object* out);
