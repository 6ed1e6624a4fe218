/*
 * Walks the offset lists of three game data chunks and registers each entry with the audio
 * library. A zero offset marks an empty entry: sounds register a placeholder for it, sample data
 * passes null under its index, and groups skip it. Library errors are reported per entry and do
 * not end the loop, so the loaders return false only when audio is off.
 */
#include "runner/audio/gamedata_sound.h"

#include "runner/audio/audio_interface.h"
#include "runner/core/files/save_area.h"

namespace {
// The last field read is the duration at offset 36, four bytes long, hence 40.
constexpr uint32_t kSoundEntrySize = 40;
constexpr int32_t kKindExternalFile = 100;
}  // namespace

bool Audio_LoadSoundChunk(const GameDataFile& file, const GameDataChunk& chunk) {
    if (Audio_IsOff()) return false;
    for (uint32_t offset : file.CountedList(chunk.offset, "SOND")) {
        SoundAssetDesc d{"unused", nullptr, 102, 1.0f, -1, -1, -1.0f};
        // The description points into this buffer, so it must live until QBAL_AssetAdd has
        // returned.
        char path[1024];
        if (offset != 0) {
            file.Require(offset, kSoundEntrySize, "SOND entry");
            d.name = file.String(file.U32(offset));
            d.kind = file.I32(offset + 4);
            if (d.kind == kKindExternalFile) {
                const char* fileName = file.String(file.U32(offset + 12));
                // Without a file name the path stays an empty string, not null.
                path[0] = 0;
                if (fileName) SaveArea_ResolveReadPath(path, sizeof path, fileName);
                d.path = path;
            }
            d.gain = file.F32(offset + 20);
            d.groupId = file.I32(offset + 28);
            d.groupIndex = file.I32(offset + 32);
            d.duration = file.F32(offset + 36);
        }
        int slot = 0;
        Audio_ReportError(QBAL_AssetAdd(&d, &slot));
    }
    return true;
}

bool Audio_LoadGroupChunk(const GameDataFile& file, const GameDataChunk& chunk) {
    if (Audio_IsOff()) return false;
    for (uint32_t offset : file.CountedList(chunk.offset, "AGRP")) {
        if (offset == 0) continue;
        file.Require(offset, 4, "AGRP entry");
        const char* name = file.String(file.U32(offset));
        int id = 0;
        Audio_ReportError(QBAL_GroupCreate(name ? name : "", &id));
    }
    return true;
}

bool Audio_LoadAudioChunk(const GameDataFile& file, const GameDataChunk& chunk) {
    if (Audio_IsOff()) return false;
    int index = 0;
    for (uint32_t offset : file.CountedList(chunk.offset, "AUDO")) {
        const void* entry = nullptr;
        if (offset != 0) {
            // The library reads the byte count and that many bytes: both must lie in the file.
            file.Require(offset, 4, "AUDO entry");
            // The sum is made in 64 bits, since an offset of 0xFFFFFFFC plus 4 would wrap to 0 in
            // 32.
            file.Require(uint64_t(offset) + 4, file.U32(offset), "AUDO entry data");
            entry = file.Data() + offset;
        }
        // The index advances for empty entries too: with the second of three empty, the third
        // still gets index 2.
        Audio_ReportError(QBAL_GroupSetAssetData(0, index++, entry));
    }
    return true;
}
