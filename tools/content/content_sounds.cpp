#include "tools/content/content_sounds.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "tools/content/content_files.h"
#include "tools/gamedata/manifest.h"

namespace {
// A placeholder is silence: the length is what the game's timing reads (a voice line's length
// sets the mouth's alarm), so the image stays small at 8 kHz mono 8-bit.
constexpr int kRate = 8000;
constexpr double kDefaultLength = 0.05;

json_object* member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

[[noreturn]] void fail(json_object* entry, const std::string& what) {
    throw ManifestError("content: " + ContentFile_Where(kContentKinds[1], entry) + ": " + what);
}

int lengthMs(json_object* e) {
    json_object* v = member(e, "length");
    return int(std::lround((v ? json_object_get_double(v) : kDefaultLength) * 1000));
}

std::vector<uint8_t> silence(int ms) {
    const uint32_t samples = uint32_t(kRate) * uint32_t(ms) / 1000;
    std::vector<uint8_t> wav(44 + samples, 0x80);
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) wav[at + i] = uint8_t(v >> (8 * i)); };
    auto put16 = [&](size_t at, uint16_t v) { wav[at] = uint8_t(v), wav[at + 1] = uint8_t(v >> 8); };
    std::memcpy(&wav[0], "RIFF", 4), put32(4, uint32_t(36 + samples)), std::memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16), put16(20, 1), put16(22, 1), put32(24, kRate), put32(28, kRate), put16(32, 1), put16(34, 8);
    std::memcpy(&wav[36], "data", 4), put32(40, samples);
    return wav;
}
}  // namespace

void ContentSounds_Check(const std::vector<json_object*>& sounds, const std::vector<json_object*>& groups) {
    std::set<std::string> groupNames;
    for (json_object* g : groups) groupNames.insert(json_object_get_string(member(g, "name")));
    for (json_object* e : sounds) {
        json_object_object_foreach(e, key, value) {
            (void)value;
            if (std::strcmp(key, "index") && std::strcmp(key, "name") && std::strcmp(key, "note") &&
                std::strcmp(key, "group") && std::strcmp(key, "length") && std::strcmp(key, "gain"))
                fail(e, std::string("unknown member \"") + key + "\"");
        }
        if (json_object* g = member(e, "group"); g && !groupNames.count(json_object_get_string(g)))
            fail(e, std::string("no audio group named \"") + json_object_get_string(g) + "\"");
        const int ms = lengthMs(e);
        if (ms < 1 || ms > 60000) fail(e, "length must lie within 0.001..60 seconds");
    }
}

void ContentSounds_Build(const std::vector<json_object*>& sounds, const std::vector<json_object*>& groups,
                         const std::filesystem::path& work, json_object* out) {
    json_object* groupList = json_object_new_array();
    for (json_object* g : groups) json_object_array_add(groupList, json_object_new_string(json_object_get_string(member(g, "name"))));
    std::set<int> written;
    json_object* list = json_object_new_array();
    for (json_object* e : sounds) {
        const int ms = lengthMs(e);
        const std::filesystem::path file = work / ("silence_" + std::to_string(ms) + "ms.wav");
        if (written.insert(ms).second) {
            const std::vector<uint8_t> wav = silence(ms);
            std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
        }
        json_object* r = json_object_new_object();
        json_object_object_add(r, "name", json_object_get(member(e, "name")));
        json_object_object_add(r, "file", json_object_new_string(file.c_str()));
        for (const char* key : {"group", "gain"})
            if (json_object* v = member(e, key)) json_object_object_add(r, key, json_object_get(v));
        json_object_array_add(list, r);
    }
    if (!groups.empty()) json_object_object_add(out, "audio_groups", groupList);
    else json_object_put(groupList);
    json_object_object_add(out, "sounds", list);
}
