#pragma once
// The game data file held in one memory block for the whole run (the file mapped copy-on-write, or
// bytes handed over). Opening it checks the outer header
// and every chunk's extent, so a walk only ever sees chunks that lie inside the block. Every read
// below is bounds-checked against the block and goes through memcpy (no alignment is promised).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "runner/core/gamedata/gamedata_error.h"

// One chunk: its tag, the absolute offset of its payload and the payload's size.
struct GameDataChunk {
    uint32_t tag = 0;  // four ASCII characters, the first in the low byte ("FORM", "OBJT", ...)
    uint32_t offset = 0;  // absolute file offset of the payload (after the 8-byte chunk header)
    uint32_t size = 0;    // payload bytes
    uint32_t End() const { return offset + size; }
};

class GameDataFile {
public:
    // Takes the bytes of a whole file. Throws GameDataError when the outer size is wrong
    // ("Error attempting to load wad file with unexpected size %d szFORM %d\n") or a chunk runs
    // past the end of the block.
    static GameDataFile FromBytes(std::vector<uint8_t> bytes);
    // Reads a file whole; throws GameDataError when it cannot be read or is not a valid file.
    static GameDataFile Load(const std::filesystem::path& path);
    // Maps a file: pages are read as they are first touched, and nothing is copied. Empty when the
    // file cannot be opened (or read, where mapping is refused); throws GameDataError when it is not
    // a valid file.
    static std::optional<GameDataFile> Map(const std::filesystem::path& path);

    GameDataFile(GameDataFile&&) = default;
    GameDataFile& operator=(GameDataFile&&) = default;
    GameDataFile(const GameDataFile&) = delete;
    GameDataFile& operator=(const GameDataFile&) = delete;

    // Reads one byte of every page of a mapped file, so the pages are resident for the thread that
    // parses the chunks next (nothing to do for handed-over bytes). Safe on any thread while the
    // file lives.
    void TouchPages() const;

    // Keeps a mapped file's bytes alive past this object (a reader on another thread); empty for
    // handed-over bytes, which go with it.
    std::shared_ptr<const void> Holder() const { return mapping_; }
    // Bytes of a mapped file that this process never writes and has read for now (a texture page
    // once decoded): their whole memory pages leave the process's resident memory, and the next read
    // maps them from the file again. Only for memory a Holder keeps: handed-over bytes would be lost.
    static void DropReadPages(const void* p, size_t length);

    const uint8_t* Data() const { return data_; }
    uint32_t Size() const { return uint32_t(size_); }
    const std::vector<GameDataChunk>& Chunks() const { return chunks_; }
    // The first chunk with the tag, or null.
    const GameDataChunk* Find(uint32_t tag) const;

    // Throws unless [offset, offset + length) lies inside the block; `what` names the item.
    void Require(uint64_t offset, uint64_t length, const char* what) const;
    // Throws unless `count` entries of `entrySize` bytes from `offset` lie inside the block.
    void RequireArray(uint64_t offset, uint64_t count, uint64_t entrySize, const char* what) const;

    uint8_t U8(uint64_t offset) const { return Read<uint8_t>(offset); }
    uint16_t U16(uint64_t offset) const { return Read<uint16_t>(offset); }
    int16_t I16(uint64_t offset) const { return Read<int16_t>(offset); }
    uint32_t U32(uint64_t offset) const { return Read<uint32_t>(offset); }
    int32_t I32(uint64_t offset) const { return Read<int32_t>(offset); }
    uint64_t U64(uint64_t offset) const { return Read<uint64_t>(offset); }
    float F32(uint64_t offset) const { return Read<float>(offset); }
    // Link ids are patched into the loaded block in place; throws like the reads when outside it.
    void WriteU32(uint64_t offset, uint32_t value) {
        Require(offset, 4, "value");
        std::memcpy(data_ + offset, &value, 4);
    }

    // The zero-terminated UTF-8 text at a string offset; null for offset 0. Throws when the offset
    // lies outside the block or the text has no terminator inside it.
    const char* String(uint32_t offset) const;
    // Reads "u32 count, then count u32 entries" at an absolute offset, checked against the block.
    std::vector<uint32_t> CountedList(uint64_t offset, const char* what) const;

private:
    GameDataFile() = default;
    // Checks the outer header and lists the chunks of the block at data_.
    void IndexChunks();
    template <typename T>
    T Read(uint64_t offset) const;

    std::vector<uint8_t> bytes_;         // handed-over bytes; empty for a mapped file
    std::shared_ptr<uint8_t> mapping_;   // the mapped file, unmapped with the last holder
    uint8_t* data_ = nullptr;            // the file's bytes, from bytes_ or mapping_
    size_t size_ = 0;                    // bytes at data_
    std::vector<GameDataChunk> chunks_;  // the chunks in file order, from IndexChunks
};

template <typename T>
T GameDataFile::Read(uint64_t offset) const {
    Require(offset, sizeof(T), "value");
    T value;
    std::memcpy(&value, data_ + offset, sizeof(T));
    return value;
}

// Reads inside one chunk's payload: offsets are relative to the payload and checked against its end.
class GameDataChunkReader {
public:
    GameDataChunkReader(const GameDataFile& file, const GameDataChunk& chunk) : file_(file), chunk_(chunk) {}
    const GameDataFile& File() const { return file_; }
    const GameDataChunk& Chunk() const { return chunk_; }
    uint32_t Size() const { return chunk_.size; }
    // Throws unless [at, at + length) lies inside the payload.
    void Require(uint64_t at, uint64_t length, const char* what) const;
    uint32_t U32(uint64_t at) const;
    int32_t I32(uint64_t at) const { return int32_t(U32(at)); }
    // Reads "u32 count, then count u32 entries" from payload offset `at`, checked against the payload.
    std::vector<uint32_t> CountedList(uint64_t at, const char* what) const;

private:
    const GameDataFile& file_;    // the file read from; outlives the reader
    const GameDataChunk& chunk_;  // the chunk whose payload bounds every read
};

// Records may share lists, so a hostile file could expand a small block into a huge table; a real file
// never holds more list entries than it has 4-byte words, and readers spend this budget per entry.
class GameDataBudget {
public:
    explicit GameDataBudget(const GameDataFile& file) : left_(file.Size() / 4) {}
    void Spend(uint64_t count, const char* what) {
        if (count > left_) GameData_Fail("Game data: %s exceed the size of the file\n", what);
        left_ -= count;
    }

private:
    uint64_t left_;  // list entries still allowed
};

// Reads a chunk of "u32 count, then count record offsets": entry i is read by `read(offset, budget)`,
// and left empty where the offset is 0.
template <typename T, typename Read>
std::vector<std::optional<T>> GameData_ReadRecordList(const GameDataFile& file, const GameDataChunk& chunk,
                                                      const char* what, Read read) {
    const std::vector<uint32_t> offsets = GameDataChunkReader(file, chunk).CountedList(0, what);
    std::vector<std::optional<T>> records(offsets.size());
    GameDataBudget budget(file);
    for (size_t i = 0; i < offsets.size(); ++i)
        if (offsets[i] != 0) records[i] = read(offsets[i], budget);
    return records;
}
