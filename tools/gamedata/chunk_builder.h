#pragma once
// Builds the payload of one chunk. Values are little-endian. Texts and positions inside the chunk are
// written as 32-bit placeholders and patched to absolute file offsets when the whole file is laid out
// (GameDataWriter::Finish), so a builder never needs to know where its chunk will land.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ChunkBuilder {
public:
    using Label = uint32_t;

    explicit ChunkBuilder(uint32_t tag) : tag_(tag) {}
    uint32_t Tag() const { return tag_; }
    uint32_t Size() const { return uint32_t(bytes_.size()); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

    // Each writer appends and returns the payload position it wrote at.
    uint32_t U8(uint8_t v) { return Put(&v, 1); }
    uint32_t U16(uint16_t v) { return Put(&v, 2); }
    uint32_t I16(int16_t v) { return Put(&v, 2); }
    uint32_t U32(uint32_t v) { return Put(&v, 4); }
    uint32_t I32(int32_t v) { return Put(&v, 4); }
    uint32_t F32(float v) { return Put(&v, 4); }
    uint32_t U64(uint64_t v) { return Put(&v, 8); }
    uint32_t Raw(const void* data, size_t size) { return Put(data, size); }
    uint32_t Zeros(size_t count);
    void Align(uint32_t to);

    // A u32 string offset to the text in the file's string pool; null writes 0 (none).
    uint32_t String(const char* text);
    uint32_t String(const std::string& text) { return String(text.c_str()); }
    // The same for a u32 placeholder written before at payload position `at`.
    void StringAt(uint32_t at, const char* text);

    // Labels name payload positions; Ref writes a u32 that becomes the label's absolute offset.
    Label NewLabel();
    void Bind(Label label);
    uint32_t Ref(Label label);

    // A u32 that becomes the absolute offset of payload position `position` of the chunk with `tag`
    // (the first such chunk); laying out a file without that chunk fails.
    uint32_t RefChunk(uint32_t tag, uint32_t position);
    // The same for a u32 placeholder written before at payload position `at`.
    void RefChunkAt(uint32_t at, uint32_t tag, uint32_t position);

    // Reads and overwrites a value written before.
    uint32_t ReadU32(uint32_t at) const;
    void PatchU32(uint32_t at, uint32_t v);
    void PatchI32(uint32_t at, int32_t v) { PatchU32(at, uint32_t(v)); }

    struct StringFixup {
        uint32_t at;
        std::string text;
    };
    struct LabelFixup {
        uint32_t at;
        Label label;
    };
    struct ChunkFixup {
        uint32_t at;
        uint32_t tag;
        uint32_t position;
    };
    const std::vector<StringFixup>& StringFixups() const { return strings_; }
    const std::vector<ChunkFixup>& ChunkFixups() const { return chunkRefs_; }
    const std::vector<LabelFixup>& LabelFixups() const { return refs_; }
    // Payload position of a bound label; throws std::logic_error for an unbound one.
    uint32_t LabelPosition(Label label) const;

private:
    uint32_t Put(const void* data, size_t size);

    uint32_t tag_;
    std::vector<uint8_t> bytes_;
    std::vector<StringFixup> strings_;
    std::vector<LabelFixup> refs_;
    std::vector<ChunkFixup> chunkRefs_;
    std::vector<int64_t> labels_;  // -1 while unbound
};
