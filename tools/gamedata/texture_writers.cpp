/*
 * Serialises texture records, page entries, embedded images and texture groups into a
 * ChunkBuilder. Each chunk writer puts out a count, then a table of references to fresh labels,
 * then the records, binding each label just before the record it stands for, so a reference can
 * precede its target. The order of calls on the builder is the order of the data.
 */
#include "tools/gamedata/texture_writers.h"

namespace {
// The order of this list is the stored order. The fields must share one type, or the braced list
// does not deduce.
void writeTpe(ChunkBuilder& out, const TpeRecord& t) {
    for (int16_t v : {t.x, t.y, t.w, t.h, t.xOffset, t.yOffset, t.cropWidth, t.cropHeight, t.originalWidth,
                      t.originalHeight, t.texture})
        out.I16(v);
}

void writeList(ChunkBuilder& out, const std::vector<int32_t>& ids) {
    out.U32(uint32_t(ids.size()));
    for (int32_t id : ids) out.I32(id);
}
}  // namespace

void GameData_WriteTextures(ChunkBuilder& out, const std::vector<TextureWrite>& textures) {
    std::vector<ChunkBuilder::Label> records, images;
    out.U32(uint32_t(textures.size()));
    for (size_t i = 0; i < textures.size(); ++i) out.Ref(records.emplace_back(out.NewLabel()));
    for (size_t i = 0; i < textures.size(); ++i) {
        const TextureRecord& r = textures[i].record;
        out.Bind(records[i]);
        out.U32(r.flags);
        out.U32(r.mipCount);
        out.U32(uint32_t(textures[i].image.size()));
        out.U32(r.width);
        out.U32(r.height);
        out.U32(r.fileNumber);
        // A label is made even for an empty image, so that images[i] keeps matching textures[i].
        // Such a label is neither referenced nor bound, and a zero word takes the reference's
        // place.
        images.push_back(out.NewLabel());
        if (textures[i].image.empty()) out.U32(0);
        else out.Ref(images.back());
    }
    for (size_t i = 0; i < textures.size(); ++i) {
        if (textures[i].image.empty()) continue;
        // Aligning has to come before binding, or the reference would point at the padding instead
        // of the first image byte.
        out.Align(4);
        out.Bind(images[i]);
        out.Raw(textures[i].image.data(), textures[i].image.size());
    }
}

void GameData_WriteTpes(ChunkBuilder& out, const std::vector<TpeRecord>& tpes) {
    std::vector<ChunkBuilder::Label> labels;
    out.U32(uint32_t(tpes.size()));
    for (size_t i = 0; i < tpes.size(); ++i) out.Ref(labels.emplace_back(out.NewLabel()));
    for (size_t i = 0; i < tpes.size(); ++i) {
        out.Bind(labels[i]);
        writeTpe(out, tpes[i]);
    }
}

// Mirrors the layout of GameData_WriteTpes and must change with it: a 4-byte count, 4 bytes per
// reference, then fixed-size records. With 3 entries, entry 1 is at 16 + kTpeRecordSize.
uint32_t GameData_TpePosition(size_t count, size_t index) { return uint32_t(4 + 4 * count + kTpeRecordSize * index); }

void GameData_WriteEmbeddedImages(ChunkBuilder& out, const std::vector<EmbeddedImageWrite>& images) {
    std::vector<ChunkBuilder::Label> labels;
    out.U32(1);
    out.U32(uint32_t(images.size()));
    for (const EmbeddedImageWrite& e : images) {
        out.String(e.name);
        out.Ref(labels.emplace_back(out.NewLabel()));
    }
    for (size_t i = 0; i < images.size(); ++i) {
        out.Bind(labels[i]);
        writeTpe(out, images[i].tpe);
    }
}

void GameData_WriteTextureGroups(ChunkBuilder& out, const std::vector<TextureGroupRecord>& groups) {
    std::vector<ChunkBuilder::Label> labels;
    out.U32(1);
    out.U32(uint32_t(groups.size()));
    for (size_t i = 0; i < groups.size(); ++i) out.Ref(labels.emplace_back(out.NewLabel()));
    for (size_t i = 0; i < groups.size(); ++i) {
        const TextureGroupRecord& g = groups[i];
        out.Bind(labels[i]);
        out.String(g.name);
        out.String(g.directory);
        out.String(g.extension);
        out.U32(g.type);
        ChunkBuilder::Label lists[4] = {out.NewLabel(), out.NewLabel(), out.NewLabel(), out.NewLabel()};
        // The four references follow the order of `ids` below, since both are indexed by k. An
        // empty list is still bound and written as a count of 0.
        for (auto l : lists) out.Ref(l);
        const std::vector<int32_t>* ids[4] = {&g.textures, &g.sprites, &g.fonts, &g.tilesets};
        for (int k = 0; k < 4; ++k) {
            out.Bind(lists[k]);
            writeList(out, *ids[k]);
        }
    }
}
