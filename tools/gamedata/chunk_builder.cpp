/*
 * Appends values to a byte buffer and lists the places whose final value depends on the file
 * layout. Put does the appending for the typed writers, while String, Ref and RefChunk write a
 * zero word and record its position for later patching. Positions count from the payload start and
 * stay valid, since bytes are only added at the end or overwritten in place.
 */
#include "tools/gamedata/chunk_builder.h"

#include <cstring>
#include <stdexcept>

uint32_t ChunkBuilder::Put(const void* data, size_t size) {
    const uint32_t at = Size();
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
    return at;
}

uint32_t ChunkBuilder::Zeros(size_t count) {
    const uint32_t at = Size();
    bytes_.resize(bytes_.size() + count, 0);
    return at;
}

// Pads relative to the payload start: at size 6, Align(4) adds two zeros. `to` must not be 0.
void ChunkBuilder::Align(uint32_t to) {
    while (bytes_.size() % to) bytes_.push_back(0);
}

uint32_t ChunkBuilder::String(const char* text) {
    const uint32_t at = U32(0);
    if (text) strings_.push_back({at, text});
    return at;
}

void ChunkBuilder::StringAt(uint32_t at, const char* text) {
    PatchU32(at, 0);
    if (text) strings_.push_back({at, text});
}

ChunkBuilder::Label ChunkBuilder::NewLabel() {
    labels_.push_back(-1);
    return Label(labels_.size() - 1);
}

void ChunkBuilder::Bind(Label label) { labels_.at(label) = Size(); }

// The label may still be unbound here, which allows references to records written later.
uint32_t ChunkBuilder::Ref(Label label) {
    const uint32_t at = U32(0);
    refs_.push_back({at, label});
    return at;
}

uint32_t ChunkBuilder::RefChunk(uint32_t tag, uint32_t position) {
    const uint32_t at = U32(0);
    chunkRefs_.push_back({at, tag, position});
    return at;
}

void ChunkBuilder::RefChunkAt(uint32_t at, uint32_t tag, uint32_t position) {
    PatchU32(at, 0);
    chunkRefs_.push_back({at, tag, position});
}

uint32_t ChunkBuilder::ReadU32(uint32_t at) const {
    // Widened to 64 bits because at 0xFFFFFFFE a 32-bit sum would wrap to 2 and pass the check.
    if (uint64_t(at) + 4 > bytes_.size()) throw std::out_of_range("ChunkBuilder::ReadU32 past the end");
    uint32_t v;
    std::memcpy(&v, bytes_.data() + at, 4);
    return v;
}

void ChunkBuilder::PatchU32(uint32_t at, uint32_t v) {
    if (uint64_t(at) + 4 > bytes_.size()) throw std::out_of_range("ChunkBuilder::PatchU32 past the end");
    std::memcpy(bytes_.data() + at, &v, 4);
}

uint32_t ChunkBuilder::LabelPosition(Label label) const {
    if (label >= labels_.size() || labels_[label] < 0) throw std::logic_error("chunk label used but never bound");
    return uint32_t(labels_[label]);
}
