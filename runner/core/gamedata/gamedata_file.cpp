#include "runner/core/gamedata/gamedata_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "runner/core/gamedata/gamedata_tags.h"

void GameData_Fail(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    throw GameDataError(text);
}

GameDataFile GameDataFile::FromBytes(std::vector<uint8_t> bytes) {
    GameDataFile file;
    file.bytes_ = std::move(bytes);
    const uint64_t length = file.bytes_.size();
    // A block of 4 GB or more cannot be addressed by the file's 32-bit offsets.
    const uint32_t form = length >= 8 ? file.U32(4) : 0;
    if (length < 8 || length > UINT32_MAX || uint64_t(form) + 8 != length)
        GameData_Fail("Error attempting to load wad file with unexpected size %d szFORM %d\n", int(length),
                      int(form));
    for (uint64_t at = 8; at < length;) {
        if (length - at < 8)
            GameData_Fail("Game data: chunk header at %llu runs past the end of the file (%llu bytes)\n",
                          (unsigned long long)at, (unsigned long long)length);
        GameDataChunk chunk{file.U32(at), uint32_t(at + 8), file.U32(at + 4)};
        if (uint64_t(chunk.offset) + chunk.size > length)
            GameData_Fail("Game data: chunk %s at %llu of size %u runs past the end of the file (%llu bytes)\n",
                          GameData_TagName(chunk.tag).c_str(), (unsigned long long)at, chunk.size,
                          (unsigned long long)length);
        file.chunks_.push_back(chunk);
        at = uint64_t(chunk.offset) + chunk.size;
    }
    return file;
}

GameDataFile GameDataFile::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) GameData_Fail("FAILED to load File %s\n", path.string().c_str());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) GameData_Fail("FAILED to load File %s\n", path.string().c_str());
    return FromBytes(std::move(bytes));
}

const GameDataChunk* GameDataFile::Find(uint32_t tag) const {
    for (const auto& c : chunks_)
        if (c.tag == tag) return &c;
    return nullptr;
}

void GameDataFile::Require(uint64_t offset, uint64_t length, const char* what) const {
    if (offset > bytes_.size() || length > bytes_.size() - offset)
        GameData_Fail("Game data: %s at %llu (%llu bytes) lies outside the file (%zu bytes)\n", what,
                      (unsigned long long)offset, (unsigned long long)length, bytes_.size());
}

void GameDataFile::RequireArray(uint64_t offset, uint64_t count, uint64_t entrySize, const char* what) const {
    if (entrySize != 0 && count > bytes_.size() / entrySize)
        GameData_Fail("Game data: %s count %llu at %llu does not fit in the file (%zu bytes)\n", what,
                      (unsigned long long)count, (unsigned long long)offset, bytes_.size());
    Require(offset, count * entrySize, what);
}

const char* GameDataFile::String(uint32_t offset) const {
    if (offset == 0) return nullptr;
    Require(offset, 1, "string");
    const void* end = std::memchr(bytes_.data() + offset, 0, bytes_.size() - offset);
    if (!end) GameData_Fail("Game data: string at %u has no terminator inside the file\n", offset);
    return reinterpret_cast<const char*>(bytes_.data() + offset);
}

std::vector<uint32_t> GameDataFile::CountedList(uint64_t offset, const char* what) const {
    const uint32_t count = U32(offset);
    RequireArray(offset + 4, count, 4, what);
    std::vector<uint32_t> list(count);
    for (uint32_t i = 0; i < count; ++i) list[i] = U32(offset + 4 + 4ull * i);
    return list;
}

void GameDataChunkReader::Require(uint64_t at, uint64_t length, const char* what) const {
    if (at > chunk_.size || length > chunk_.size - at)
        GameData_Fail("Game data: %s at %llu (%llu bytes) runs past the end of chunk %s (%u bytes)\n", what,
                      (unsigned long long)at, (unsigned long long)length, GameData_TagName(chunk_.tag).c_str(),
                      chunk_.size);
}

uint32_t GameDataChunkReader::U32(uint64_t at) const {
    Require(at, 4, "value");
    return file_.U32(chunk_.offset + at);
}

std::vector<uint32_t> GameDataChunkReader::CountedList(uint64_t at, const char* what) const {
    const uint32_t count = U32(at);
    if (count > (chunk_.size - at - 4) / 4) Require(at + 4, uint64_t(count) * 4, what);
    std::vector<uint32_t> list(count);
    for (uint32_t i = 0; i < count; ++i) list[i] = file_.U32(chunk_.offset + at + 4 + 4ull * i);
    return list;
}
