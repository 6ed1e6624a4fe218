/*
 * Writes the audio chunks as a count, a table of references and then the entries in the same
 * order. The chunk writers leave offsets to the builder's labels, while the group file is built in
 * a plain byte vector with offsets counted from the file's start.
 */
#include "tools/gamedata/sound_writers.h"

#include <cstring>

#include "tools/gamedata/chunk_builder.h"

void GameData_WriteSounds(ChunkBuilder& c, const std::vector<std::optional<SoundRecord>>& sounds) {
    c.U32(uint32_t(sounds.size()));
    std::vector<ChunkBuilder::Label> labels;
    for (const auto& s : sounds) {
        if (!s) {
            c.U32(0);
            // Keeps labels[i] matched to sounds[i]; an empty slot's label is not bound.
            labels.push_back(0);
            continue;
        }
        labels.push_back(c.NewLabel());
        c.Ref(labels.back());
    }
    for (size_t i = 0; i < sounds.size(); ++i) {
        const auto& s = sounds[i];
        if (!s) continue;
        c.Bind(labels[i]);
        c.String(s->name);
        c.I32(s->kind);
        c.U32(0);
        // Only kind 100 stores its file name; for other kinds a name set in the record is dropped
        // and a null text goes out.
        c.String(s->kind == 100 ? s->file.c_str() : nullptr);
        c.U32(0);
        c.F32(s->gain);
        c.F32(1.0f);
        c.I32(s->groupId);
        c.I32(s->groupIndex);
        c.F32(s->duration);
    }
}

void GameData_WriteAudioGroups(ChunkBuilder& c, const std::vector<std::string>& names) {
    c.U32(uint32_t(names.size()));
    std::vector<ChunkBuilder::Label> labels;
    for (size_t i = 0; i < names.size(); ++i) {
        labels.push_back(c.NewLabel());
        c.Ref(labels.back());
    }
    for (size_t i = 0; i < names.size(); ++i) {
        c.Bind(labels[i]);
        c.String(names[i]);
    }
}

void GameData_WriteAudioData(ChunkBuilder& c, const std::vector<std::vector<uint8_t>>& images) {
    c.U32(uint32_t(images.size()));
    std::vector<ChunkBuilder::Label> labels;
    for (size_t i = 0; i < images.size(); ++i) {
        labels.push_back(c.NewLabel());
        c.Ref(labels.back());
    }
    for (size_t i = 0; i < images.size(); ++i) {
        // Aligned before binding, so the offset points at the length word and not at the padding.
        c.Align(4);
        c.Bind(labels[i]);
        c.U32(uint32_t(images[i].size()));
        c.Raw(images[i].data(), images[i].size());
    }
}

std::vector<uint8_t> GameData_AudioGroupFile(const std::vector<std::vector<uint8_t>>& images) {
    // The first 20 bytes are two tags with their sizes and the entry count; the offset table
    // follows.
    std::vector<uint8_t> out(20 + 4 * images.size());
    size_t size = out.size();
    // Repeats the rounding of the loop below to reserve the final size. One image of 5 bytes gives
    // 24 + 4 + 5 = 33.
    for (const std::vector<uint8_t>& image : images) size = (size + 3) / 4 * 4 + 4 + image.size();
    out.reserve(size);
    auto put = [&](size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
    std::memcpy(out.data(), "FORM", 4);
    std::memcpy(out.data() + 8, "AUDO", 4);
    put(16, uint32_t(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        while (out.size() % 4) out.push_back(0);
        put(20 + 4 * i, uint32_t(out.size()));
        const uint32_t n = uint32_t(images[i].size());
        out.insert(out.end(), reinterpret_cast<const uint8_t*>(&n), reinterpret_cast<const uint8_t*>(&n) + 4);
        out.insert(out.end(), images[i].begin(), images[i].end());
    }
    // Both sizes are known only now, and each leaves out the bytes up to its own end: a 33-byte
    // file stores 25 here and 17 below.
    put(4, uint32_t(out.size() - 8));
    put(12, uint32_t(out.size() - 16));
    return out;
}
