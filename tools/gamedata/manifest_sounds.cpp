/*
 * Builds the sound, audio-group and audio-data chunks in three passes over one list of entries.
 * The first checks the manifest in order, the second reads files on the workers, and the third
 * goes in order again, placing each image in its group and recording its index and duration.
 * Workers store their exceptions in their own entry instead of letting them out, so the failure
 * reported does not depend on thread timing. Group 0 ends up in the main file and the other groups
 * in extra files.
 */
#include "tools/gamedata/manifest_sounds.h"

#include <cstring>
#include <exception>
#include <optional>
#include <map>

#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/build_workers.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/manifest_json.h"
#include "tools/gamedata/sound_writers.h"

namespace {

// Seconds of sound in a PCM WAV image; -1 when the image is not one.
float wavDuration(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return -1.0f;
    uint32_t bytesPerSecond = 0;
    // Each chunk has an eight-byte header, a four-byte tag and then the size of its body; the loop
    // needs a whole header to go on.
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size;
        std::memcpy(&size, b.data() + at + 4, 4);
        // The byte rate lies 8 bytes into the body, which is 16 from the chunk's start, so 20
        // bytes must be there.
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && at + 20 <= b.size())
            std::memcpy(&bytesPerSecond, b.data() + at + 16, 4);
        // 176400 bytes at 88200 a second give 2.0. The rate has to be known by now: a "data" chunk
        // met before "fmt " gives -1.
        if (std::memcmp(b.data() + at, "data", 4) == 0)
            return bytesPerSecond ? float(double(size) / bytesPerSecond) : -1.0f;
        at += 8 + size + (size & 1);
    }
    return -1.0f;
}

// The size test comes first because the subtraction would wrap on a shorter string. Case counts,
// so "a.OGG" does not end with ".ogg".
bool endsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

void GameData_BuildSoundChunks(const ManifestNode& root, const std::filesystem::path& base, GameDataWriter& w,
                               std::vector<GameDataExtraFile>& files) {
    const ManifestNode soundList = root["sounds"], groupList = root["audio_groups"];
    if (!soundList.Present() && !groupList.Present()) return;
    std::vector<std::string> groups;
    for (size_t i = 0; i < groupList.Length(); ++i) groups.push_back(groupList.At(i).Text(""));
    // At least one group must exist: `data[0]` and `groups.size() - 1` below rely on it.
    if (groups.empty()) groups.push_back("audiogroup_default");
    std::map<std::string, int32_t> groupNames;
    // When two groups share a name, the later index wins.
    for (size_t i = 0; i < groups.size(); ++i) groupNames[groups[i]] = int32_t(i);

    // The entries are checked in order first; then the workers read the sound files; then each
    // entry takes its image in order. A refusal is the one the entries in order would meet first.
    struct Entry {
        std::optional<ManifestNode> file;  // absent for a null entry
        SoundRecord record;
        std::vector<uint8_t> image;
        std::exception_ptr unread;
    };
    std::vector<Entry> entries;
    std::exception_ptr refused;
    for (size_t i = 0; i < soundList.Length() && !refused; ++i) try {
            const ManifestNode s = soundList.At(i);
            Entry entry;
            if (!s.IsNull()) {
                s.CheckKeys({"name", "file", "kind", "gain", "group", "duration"});
                SoundRecord& r = entry.record;
                const char* name = s["name"].Text(nullptr);
                if (!name) s["name"].Fail("a sound needs a name");
                r.name = name;
                const char* file = s["file"].Text(nullptr);
                if (!file) s["file"].Fail("a sound needs a file");
                r.file = file;
                // Ogg images are decoded whole when their group loads; WAV images become buffers as they are.
                r.kind = int32_t(s["kind"].Int(endsWith(r.file, ".ogg") ? 103 : 0));
                r.gain = float(s["gain"].Number(1.0));
                const int64_t group = s["group"].IntOrName(0, groupNames, "audio group");
                // The group may be given as a number, which the name map does not vet, and it
                // later indexes `data`. With two groups only 0 and 1 pass.
                if (group < 0 || group >= int64_t(groups.size())) s["group"].Fail("no audio group " + std::to_string(group));
                r.groupId = int32_t(group);
                // The node is kept so that a failed read is reported on the sound's "file" member.
                entry.file = s["file"];
            }
            entries.push_back(std::move(entry));
        } catch (...) {
            refused = std::current_exception();  // the entries before it are still read, and may fail first
        }
    BuildWorkers_ForEach(entries.size(), [&](size_t i) {
        Entry& entry = entries[i];
        // Kind 100 has its file name recorded but no image read.
        if (!entry.file || entry.record.kind == 100) return;
        try {
            entry.image = entry.file->ReadFile(base / entry.record.file);
        } catch (...) {
            entry.unread = std::current_exception();
        }
    });
    std::vector<std::optional<SoundRecord>> sounds;
    std::vector<std::vector<std::vector<uint8_t>>> data(groups.size());
    for (Entry& entry : entries) {
        // If entry 2 cannot be read and entry 4 is malformed, this throws for entry 2 before
        // `refused` is looked at.
        if (entry.unread) std::rethrow_exception(entry.unread);
        if (!entry.file) {
            sounds.emplace_back();
            continue;
        }
        SoundRecord& r = entry.record;
        // Each turn adds exactly one element to `sounds`, null entries included, so its size is
        // the index of the current entry.
        const ManifestNode s = soundList.At(sounds.size());
        if (r.kind == 100) {
            // No image is stored for this kind, hence no index into a group.
            r.groupIndex = -1;
            r.duration = float(s["duration"].Number(-1.0));
        } else {
            // A given duration wins over the measured one. The measuring has to happen before the
            // image is moved away below.
            r.duration = float(s["duration"].Number(wavDuration(entry.image)));
            // The index is the group's size before the push, so a group's third image gets 2.
            r.groupIndex = int32_t(data[size_t(r.groupId)].size());
            data[size_t(r.groupId)].push_back(std::move(entry.image));
        }
        sounds.push_back(r);
    }
    if (refused) std::rethrow_exception(refused);
    if (soundList.Present()) GameData_WriteSounds(w.Add(GameData_Tag("SOND")), sounds);
    GameData_WriteAudioGroups(w.Add(GameData_Tag("AGRP")), groups);
    GameData_WriteAudioData(w.Add(GameData_Tag("AUDO")), data[0]);
    std::vector<std::vector<uint8_t>> groupFiles(groups.size());
    // Group 0 is already written, so `k` is shifted by one. Each worker touches only its own group
    // and frees the images once they are packed.
    BuildWorkers_ForEach(groups.size() - 1, [&](size_t k) {
        groupFiles[k + 1] = GameData_AudioGroupFile(data[k + 1]);
        data[k + 1] = {};
    });
    for (size_t g = 1; g < groups.size(); ++g)
        files.emplace_back("audiogroup" + std::to_string(g) + ".dat", std::move(groupFiles[g]));
}
