/*
 * Writes a table of shader offsets, then each record followed at once by its vertex and pixel
 * stage blocks. Record references are absolute and go through labels, while a stage description
 * counts its offsets from its own start and patches them by hand. A stage's label is bound only if
 * the stage has content, by the same test that decides whether the record refers to it.
 */
#include "tools/gamedata/shader_writers.h"

namespace {

// Names inside a description are offsets from its start, so they are written inline after it.
void WriteDescription(ChunkBuilder& out, const ShaderStageInfo& info) {
    // Base of all offsets in the description; patch and the name loop subtract it.
    const uint32_t start = out.Size();
    out.U32(info.word0);
    out.I32(int32_t(info.buffers.size()));
    out.I32(int32_t(info.constants.size()));
    out.I32(int32_t(info.samplers.size()));
    out.I32(0);
    out.I32(int32_t(info.inputs.size()));
    out.I32(int32_t(info.code.size()));
    // A slot that is not patched stays 0, which marks an empty table.
    const uint32_t tableSlots = out.Zeros(6 * 4);  // five table offsets and the code offset
    std::vector<std::pair<uint32_t, std::string>> names;
    // Writes a zero placeholder and remembers its position, so table rows keep a fixed size while
    // the texts wait until the end.
    auto name = [&](const std::string& n) { names.push_back({out.U32(0), n}); };
    auto patch = [&](int slot, uint32_t at) { out.PatchU32(tableSlots + 4 * slot, at - start); };
    if (!info.buffers.empty()) patch(0, out.Size());
    for (const auto& b : info.buffers) {
        name(b.name);
        out.I32(b.reg), out.I32(b.unused1), out.I32(b.unused2), out.I32(b.size);
    }
    if (!info.constants.empty()) patch(1, out.Size());
    for (const auto& c : info.constants) {
        name(c.name);
        out.I32(c.buffer), out.I32(c.offset), out.I32(c.size), out.I32(c.type), out.I32(c.columns), out.I32(c.rows);
        out.I32(c.elements);
    }
    if (!info.samplers.empty()) patch(2, out.Size());
    for (const auto& s : info.samplers) {
        name(s.name);
        out.I32(s.reg), out.I32(s.unused);
    }
    // Inputs use slot 4; slot 3 stays 0, like the fourth count above.
    if (!info.inputs.empty()) patch(4, out.Size());
    for (const auto& in : info.inputs) {
        name(in.semantic);
        out.I32(in.index), out.I32(in.unused[0]), out.I32(in.unused[1]), out.I32(in.unused[2]);
    }
    if (!info.code.empty()) {
        patch(5, out.Size());
        out.Raw(info.code.data(), info.code.size());
    }
    // With start at 100 and a text landing at 180, its placeholder becomes 80. The extra byte is
    // the terminating NUL.
    for (const auto& [at, text] : names) {
        out.PatchU32(at, out.Size() - start);
        out.Raw(text.c_str(), text.size() + 1);
    }
    out.Align(4);
}

void WriteStage(ChunkBuilder& out, const ShaderStageWrite& stage, ChunkBuilder::Label label) {
    // Must agree with hasVertex and hasPixel below, so that a referenced label is also bound.
    if (!stage.described && stage.text.empty()) return;
    out.Bind(label);
    if (stage.described) WriteDescription(out, stage.info);
    else {
        out.Raw(stage.text.c_str(), stage.text.size() + 1);
        out.Align(4);
    }
}

}  // namespace

void GameData_WriteShaders(ChunkBuilder& out, const std::vector<ShaderWrite>& shaders) {
    out.U32(uint32_t(shaders.size()));
    std::vector<ChunkBuilder::Label> records;
    for (const ShaderWrite& s : shaders) {
        // An absent shader gets a label too, which keeps records[i] matched to shaders[i].
        records.push_back(out.NewLabel());
        if (s.present) out.Ref(records.back());
        else out.U32(0);
    }
    for (size_t i = 0; i < shaders.size(); ++i) {
        const ShaderWrite& s = shaders[i];
        if (!s.present) continue;
        out.Bind(records[i]);
        out.String(s.name);
        out.U32(s.kind);
        out.Zeros(6 * 4);
        const ChunkBuilder::Label vertex = out.NewLabel(), pixel = out.NewLabel();
        const bool hasVertex = s.vertex.described || !s.vertex.text.empty();
        const bool hasPixel = s.pixel.described || !s.pixel.text.empty();
        if (hasVertex) out.Ref(vertex);
        else out.U32(0);
        if (hasPixel) out.Ref(pixel);
        else out.U32(0);
        out.I32(int32_t(s.attributes.size()));
        for (const auto& a : s.attributes) out.String(a);
        // The tail is the word 1 and 32 zero bytes, four blocks of eight, and belongs before the
        // stage blocks.
        if (s.kind & 0x80000000u) {
            out.I32(1);
            out.Zeros(4 * 8);
        }
        WriteStage(out, s.vertex, vertex);
        WriteStage(out, s.pixel, pixel);
    }
}
