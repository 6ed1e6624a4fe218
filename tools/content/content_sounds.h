#pragma once
// The sounds of the content folder, made at build time from the family recipes of
// sound_recipes.json (the first recipe whose "match" starts the name): WAV images, or streamed Ogg
// Vorbis for the recipes marked "ogg". A name no recipe matches is silence. Also the audio groups.
#include <json-c/json.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Checks every sound entry (throws ManifestError naming it); writes nothing.
void ContentSounds_Check(const std::vector<json_object*>& sounds, const std::vector<json_object*>& groups);
// Writes the images into `work` and adds the sounds and audio groups sections to `out`.
void ContentSounds_Build(const std::vector<json_object*>& sounds, const std::vector<json_object*>& groups,
                         const std::filesystem::path& folder, const std::filesystem::path& work, json_object* out);
// The samples the build makes for a sound of this name and length (its recipe's, or silence).
std::vector<int16_t> ContentSounds_Samples(const std::filesystem::path& folder, const std::string& name, double seconds);
