/*
 * Brings a game data file into memory, by mapping or by reading it, and gives bounds-checked
 * access to its contents. Each way of loading ends in IndexChunks, which checks the outer size and
 * lists the chunks or throws a GameDataError, so a returned object has a complete index.
 * GameDataFile's own checks measure against the whole file, those of GameDataChunkReader against
 * one chunk.
 */
#include "runner/core/gamedata/gamedata_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "runner/core/gamedata/gamedata_tags.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

void GameData_Fail(const char* format, ...) {
    // Longer messages are cut to 511 characters.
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
    // data_ points into bytes_, so it is set after the move has filled that vector.
    file.data_ = file.bytes_.data();
    file.size_ = file.bytes_.size();
    file.IndexChunks();
    return file;
}

// Returns nullopt when the file cannot be opened or read, but still throws when its contents fail
// the chunk walk.
std::optional<GameDataFile> GameDataFile::Map(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    const size_t length = size_t(info.st_size);
    // Private and writable: link ids patched in place stay in this process (copy on write).
    void* at = length ? ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (at == MAP_FAILED) {
        // An empty file fails the size check below; a file system that refuses mapping is read instead.
        if (length == 0) return FromBytes({});
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::vector<uint8_t> bytes(length);
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(length));
        // A short read is refused here, as the rest of the vector would be zeros rather than file
        // contents.
        if (size_t(in.gcount()) != length) return std::nullopt;
        return FromBytes(std::move(bytes));
    }
    GameDataFile file;
    // The mapping has an owner before IndexChunks runs, so it is unmapped even when that throws.
    // munmap needs the length, hence the capture.
    file.mapping_ = std::shared_ptr<uint8_t>(static_cast<uint8_t*>(at), [length](uint8_t* p) { ::munmap(p, length); });
    file.data_ = file.mapping_.get();
    file.size_ = length;
    file.IndexChunks();
    return file;
}

void GameDataFile::TouchPages() const {
    if (!mapping_) return;
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    uint8_t sum = 0;
    // Reading one byte per page brings the whole mapping into memory now; volatile keeps the
    // compiler from dropping the reads.
    for (size_t at = 0; at < size_; at += page) sum ^= *static_cast<const volatile uint8_t*>(data_ + at);
    (void)sum;
}

// Dropped pages of a private file mapping are read from the file again at the next access, losing
// changes made in them. Ordinary memory would come back as zeros, so the range must lie in a
// mapped file.
void GameDataFile::DropReadPages(const void* p, size_t length) {
    const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<uintptr_t>(p);
    // Only pages wholly inside: the bytes around them may be another item's, patched in place.
    const uintptr_t begin = (at + page - 1) & ~(page - 1), end = (at + length) & ~(page - 1);
    // With 4096-byte pages, address 5000 and length 10000 give begin 8192 and end 12288, so one
    // page is dropped.
    if (p && end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

void GameDataFile::IndexChunks() {
    const uint64_t length = size_;
    // A block of 4 GB or more cannot be addressed by the file's 32-bit offsets.
    const uint32_t form = length >= 8 ? U32(4) : 0;
    // The size stored at byte 4 leaves out the 8-byte header: a file of 108 bytes must hold 100
    // there.
    if (length < 8 || length > UINT32_MAX || uint64_t(form) + 8 != length)
        GameData_Fail("Error attempting to load wad file with unexpected size %d szFORM %d\n", int(length),
                      int(form));
    for (uint64_t at = 8; at < length;) {
        if (length - at < 8)
            GameData_Fail("Game data: chunk header at %llu runs past the end of the file (%llu bytes)\n",
                          (unsigned long long)at, (unsigned long long)length);
        GameDataChunk chunk{U32(at), uint32_t(at + 8), U32(at + 4)};
        // Added in 64 bits, so a huge size cannot wrap round and pass.
        if (uint64_t(chunk.offset) + chunk.size > length)
            GameData_Fail("Game data: chunk %s at %llu of size %u runs past the end of the file (%llu bytes)\n",
                          GameData_TagName(chunk.tag).c_str(), (unsigned long long)at, chunk.size,
                          (unsigned long long)length);
        chunks_.push_back(chunk);
        // The next header follows the body without padding: a chunk at 8 of size 20 has its body
        // at 16 and its successor at 36. Even an empty chunk moves on by 8.
        at = uint64_t(chunk.offset) + chunk.size;
    }
}

GameDataFile GameDataFile::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) GameData_Fail("FAILED to load File %s\n", path.string().c_str());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end is normal here; bad() picks out a real read error.
    if (in.bad()) GameData_Fail("FAILED to load File %s\n", path.string().c_str());
    return FromBytes(std::move(bytes));
}

const GameDataChunk* GameDataFile::Find(uint32_t tag) const {
    // With duplicate tags the first in file order wins.
    for (const auto& c : chunks_)
        if (c.tag == tag) return &c;
    return nullptr;
}

void GameDataFile::Require(uint64_t offset, uint64_t length, const char* what) const {
    // Subtracting instead of adding avoids overflow. In a 100-byte file, offset 90 with length 20
    // fails because 20 exceeds 10.
    if (offset > size_ || length > size_ - offset)
        GameData_Fail("Game data: %s at %llu (%llu bytes) lies outside the file (%zu bytes)\n", what,
                      (unsigned long long)offset, (unsigned long long)length, size_);
}

void GameDataFile::RequireArray(uint64_t offset, uint64_t count, uint64_t entrySize, const char* what) const {
    // The division comes first so that count * entrySize below cannot overflow.
    if (entrySize != 0 && count > size_ / entrySize)
        GameData_Fail("Game data: %s count %llu at %llu does not fit in the file (%zu bytes)\n", what,
                      (unsigned long long)count, (unsigned long long)offset, size_);
    Require(offset, count * entrySize, what);
}

const char* GameDataFile::String(uint32_t offset) const {
    // Offset 0 stands for no string.
    if (offset == 0) return nullptr;
    Require(offset, 1, "string");
    const void* end = std::memchr(data_ + offset, 0, size_ - offset);
    if (!end) GameData_Fail("Game data: string at %u has no terminator inside the file\n", offset);
    // Points into the file's own bytes, so the text lasts no longer than they do.
    return reinterpret_cast<const char*>(data_ + offset);
}

std::vector<uint32_t> GameDataFile::CountedList(uint64_t offset, const char* what) const {
    const uint32_t count = U32(offset);
    // Checked before the vector is sized, so a corrupt count cannot ask for gigabytes.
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
    // Positions are relative to the chunk's body, so its offset is added for the file.
    return file_.U32(chunk_.offset + at);
}

std::vector<uint32_t> GameDataChunkReader::CountedList(uint64_t at, const char* what) const {
    const uint32_t count = U32(at);
    // U32 has shown that at + 4 fits, so the subtraction cannot wrap. In a 20-byte chunk with at
    // 4, three entries fit and a count of 4 throws.
    if (count > (chunk_.size - at - 4) / 4) Require(at + 4, uint64_t(count) * 4, what);
    std::vector<uint32_t> list(count);
    for (uint32_t i = 0; i < count; ++i) list[i] = file_.U32(chunk_.offset + at + 4 + 4ull * i);
    return list;
}
