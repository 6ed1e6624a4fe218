/*
 * Gives stdio-like access to a file held wholly in memory. Opening loads the contents into a
 * buffer, reads and writes move one shared position through it, and closing saves the buffer if
 * the mode allowed writing. Until LoadSave_fclose runs, nothing written is on disk. Several
 * results differ from their C namesakes: reads and writes count bytes, and seeking returns the new
 * position.
 */
#include "runner/core/files/loadsave_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/core/files/loadsave.h"

size_t LoadSaveBuffer::ReadBytes(void* out, size_t count) {
    // At or past the end nothing is copied and the position stays; nearer the end than count, the
    // read is cut to what is left.
    if (position < 0 || static_cast<size_t>(position) >= bytes.size()) return 0;
    size_t n = std::min(count, bytes.size() - static_cast<size_t>(position));
    std::memcpy(out, bytes.data() + position, n);
    position += static_cast<int64_t>(n);
    return n;
}

size_t LoadSaveBuffer::WriteBytes(const void* data, size_t count) {
    if (position < 0) position = 0;
    size_t end = static_cast<size_t>(position) + count;
    // The buffer only grows: writing 2 bytes at position 3 of 10 replaces those two and keeps the
    // size at 10.
    if (end > bytes.size()) bytes.resize(end);
    if (count) std::memcpy(bytes.data() + position, data, count);
    position = static_cast<int64_t>(end);
    return count;
}

int64_t LoadSaveBuffer::Seek(int origin, int64_t offset) {
    // Origins 0, 1 and 2 are start, current position and end, as in fseek; another value gives -1
    // and leaves the position alone.
    int64_t base = origin == 0 ? 0 : origin == 1 ? position : origin == 2 ? static_cast<int64_t>(bytes.size()) : -1;
    // With 10 bytes, offset -3 from the end gives 7, and offset 5 from the end is held at 10.
    if (base >= 0) position = std::clamp<int64_t>(base + offset, 0, static_cast<int64_t>(bytes.size()));
    return position;
}

namespace {
bool Has(const char* mode, char letter) { return std::strchr(mode, letter) != nullptr; }

// Bytes a number's text can hold; strtod sees only this run, so it never reads past the buffer.
bool NumberByte(uint8_t c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.' || c == '(' || c == ')' || c == '_'; }
}  // namespace

LoadSaveFile* LoadSave_fopen(const char* name, const char* mode) {
    if (!name || !mode) return nullptr;
    const bool append = Has(mode, 'a');
    // "+" alone is enough to make the file writable, so "r+" is saved back on close too.
    const bool write = Has(mode, 'w') || append || Has(mode, '+');
    const bool text = Has(mode, 't');
    LoadSaveFile* file = nullptr;
    // "w" skips the load, so the file starts empty and its old contents are replaced on close.
    if (Has(mode, 'r') || append) {
        int32_t size = 0;
        if (char* bytes = File_LoadFromSaveOrRead(name, &size)) {
            file = new LoadSaveFile;
            file->buffer.bytes.assign(bytes, bytes + size);
            VH_FREE(bytes);
            const auto& b = file->buffer.bytes;
            // In text mode reading starts after a UTF-8 byte order mark. The mark stays in the
            // buffer, so saving the file keeps it.
            if (text && b.size() > 2 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) file->buffer.position = 3;
        }
    }
    if (write) {
        // A writable mode opens even when nothing was loaded; a plain read of a missing file
        // leaves file null.
        if (!file) file = new LoadSaveFile;
        // Comes after the byte order mark step, so appending starts at the end whatever position
        // that step chose.
        if (append) file->buffer.Seek(2, 0);
        // The name is kept unresolved and goes through the save rules on close, so appending to a
        // file found only by the read rules writes a whole copy under the save path.
        file->fileName = MemoryManager::StrDup(name);
        file->writeBack = true;
    }
    if (file) file->textMode = text;
    return file;
}

// False does not always mean failure: a file opened only for reading has nothing to write and
// gives false too. The handle is freed in either case.
bool LoadSave_fclose(LoadSaveFile* file) {
    if (!file) return false;
    bool written = false;
    if (file->writeBack && file->fileName) {
        written = LoadSave_WriteSaveFile(file->fileName, file->buffer.bytes.data(), static_cast<int32_t>(file->buffer.Size()));
    }
    VH_FREE(file->fileName);
    delete file;
    return written;
}

size_t LoadSave_fread(void* buffer, size_t size, size_t count, LoadSaveFile* file) {
    if (!file || !buffer) return 0;
    // Gives bytes, not items: size 4 and count 3 with 10 bytes left returns 10, where C fread
    // would return 2.
    return file->buffer.ReadBytes(buffer, size * count);
}

size_t LoadSave_fwrite(const void* buffer, size_t size, size_t count, LoadSaveFile* file) {
    if (!file || !buffer) return 0;
    return file->buffer.WriteBytes(buffer, size * count);
}

size_t LoadSave_fputs(LoadSaveFile* file, const char* text) {
    if (!file || !text) return 0;
    const size_t length = std::strlen(text);
    std::string converted;
    converted.reserve(length + 16);
    for (size_t i = 0; i < length; ++i) {
        // Only a bare line feed gets a carriage return: "a\nb\r\n" is 5 bytes and becomes
        // "a\r\nb\r\n", 6 bytes, which is the count returned.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) converted += '\r';
        converted += text[i];
    }
    return file->buffer.WriteBytes(converted.data(), converted.size());
}

char LoadSave_fgetc(LoadSaveFile* file) {
    if (!file) return static_cast<char>(0xFF);
    uint8_t byte = 0;
    if (file->buffer.ReadBytes(&byte, 1) == 1) return static_cast<char>(byte);
    // One past the end marks a failed read. A stored 0xFF byte returns the same value, but leaves
    // the position at most at the end.
    file->buffer.position = static_cast<int64_t>(file->buffer.Size()) + 1;
    return static_cast<char>(0xFF);
}

// Leading white space, line breaks included, is skipped and stays skipped even when no number
// follows.
bool LoadSave_ReadReal(LoadSaveFile* file, double* value) {
    if (value) *value = 0.0;
    if (!file) return false;
    LoadSaveBuffer& b = file->buffer;
    const int64_t size = static_cast<int64_t>(b.Size());
    while (b.position >= 0 && b.position < size && std::isspace(b.bytes[b.position])) ++b.position;
    if (b.position < 0 || b.position >= size) return false;
    int64_t end = b.position;
    while (end < size && NumberByte(b.bytes[end])) ++end;
    // The copy supplies the terminating NUL that strtod needs and the buffer does not promise.
    std::string token(reinterpret_cast<const char*>(b.bytes.data()) + b.position, static_cast<size_t>(end - b.position));
    char* stop = nullptr;
    double parsed = std::strtod(token.c_str(), &stop);
    if (stop == token.c_str()) return false;
    // Moves only past what strtod used: for "12.5abc" the token is all 7 bytes, but the position
    // advances by 4.
    b.position += stop - token.c_str();
    if (value) *value = parsed;
    return true;
}

bool LoadSave_AtLineEnd(LoadSaveFile* file) {
    if (!file) return true;
    const LoadSaveBuffer& b = file->buffer;
    // The end of the data counts as a line end, so a loop that waits for one stops on a last line
    // without a break.
    if (b.position < 0 || static_cast<size_t>(b.position) >= b.Size()) return true;
    uint8_t next = b.bytes[b.position];
    return next == '\r' || next == '\n';
}

int64_t LoadSave_fseek(LoadSaveFile* file, int64_t offset, int origin) {
    // The position after clamping is returned, not the 0 that C fseek gives for success.
    return file ? file->buffer.Seek(origin, offset) : 0;
}

int64_t LoadSave_ftell(LoadSaveFile* file) { return file ? file->buffer.position : 0; }

bool LoadSave_feof(LoadSaveFile* file) {
    // True as soon as the last byte has been read, without a failed read first, and at once for an
    // empty file.
    return !file || file->buffer.position >= static_cast<int64_t>(file->buffer.Size());
}
