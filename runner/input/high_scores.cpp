/*
 * Keeps the ten best scores in one process-wide table and turns it into file bytes and back.
 * HighScore_Add keeps the entries in descending order and sets the changed flag, without which
 * HighScore_Save writes nothing. HighScore_Load hands the file's bytes to HighScore_Decode, which
 * overwrites entries one by one, so data that breaks off leaves the later entries as they were.
 */
#include "runner/input/high_scores.h"

#include <array>
#include <cstring>

#include "runner/core/files/loadsave.h"
#include "runner/core/memory_manager.h"

namespace {

constexpr char kFileName[] = "hiscore.dat";
constexpr char kNobody[] = "<nobody>";
constexpr uint32_t kMaxNameLength = 256;

struct Entry {
    std::string name = kNobody;
    // False for a null name, which is encoded with length 0 even though the name string itself is
    // empty too.
    bool hasName = true;
    int32_t value = 0;
};

struct Table {
    std::array<Entry, kHighScoreEntries> entries;
    bool changed = false;
};

Table& Scores() {
    static Table table;
    return table;
}

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

// Little-endian reads that stop at the end of what was read from the file.
struct Reader {
    const unsigned char* data;
    size_t size;
    size_t at = 0;
    bool U32(uint32_t* v) {
        // The offset never passes size, so this unsigned subtraction cannot wrap.
        if (size - at < 4) return false;
        *v = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
             uint32_t(data[at + 3]) << 24;
        at += 4;
        return true;
    }
};

}  // namespace

void HighScore_Clear() {
    for (Entry& e : Scores().entries) e = Entry{};
}

void HighScore_Add(const char* name, int32_t value) {
    auto& entries = Scores().entries;
    // With values 50, 30, 30, 10 and zeros after them, adding 30 passes both older 30s and stops
    // at index 3.
    int at = 0;
    while (at < kHighScoreEntries && entries[size_t(at)].value >= value) ++at;
    if (at == kHighScoreEntries) return;
    // Goes from the end upwards so each entry is moved on before it is overwritten; the last one
    // drops out.
    for (int i = kHighScoreEntries - 1; i > at; --i) entries[size_t(i)] = std::move(entries[size_t(i - 1)]);
    entries[size_t(at)] = Entry{name ? name : "", name != nullptr, value};
    Scores().changed = true;
}

std::string HighScore_GetName(int n) {
    if (n < 1 || n > kHighScoreEntries) return "";
    return Scores().entries[size_t(n - 1)].name;
}

int32_t HighScore_GetValue(int n) {
    if (n < 1 || n > kHighScoreEntries) return 0;
    return Scores().entries[size_t(n - 1)].value;
}

std::string HighScore_Encode() {
    std::string out = "HISC";
    // Holds the place of the total size, which is filled in at offset 4 once all entries are
    // written.
    PutU32(out, 0);
    for (const Entry& e : Scores().entries) {
        const uint32_t length = e.hasName ? uint32_t(e.name.size()) : 0;
        // The length is the unpadded one. Header and values are multiples of four bytes, so
        // padding the whole output pads just the name: "Bob" gets one filler byte, "<nobody>"
        // none.
        PutU32(out, length);
        out.append(e.name, 0, length);
        while (out.size() % 4) out.push_back(char(0xF0));
        PutU32(out, uint32_t(e.value));
    }
    const uint32_t total = uint32_t(out.size());
    for (int i = 0; i < 4; ++i) out[size_t(4 + i)] = char((total >> (8 * i)) & 0xFF);
    return out;
}

void HighScore_Decode(const char* bytes, size_t size) {
    Reader in{reinterpret_cast<const unsigned char*>(bytes), size};
    uint32_t total = 0;
    if (size < 8 || std::memcmp(bytes, "HISC", 4) != 0) return;
    in.at = 4;
    // Bytes beyond the stated total are tolerated; a total larger than what was read means a
    // shortened file and leaves the table alone.
    if (!in.U32(&total) || total > size) return;
    for (Entry& e : Scores().entries) {
        uint32_t length = 0;
        if (!in.U32(&length) || length > kMaxNameLength) return;
        // Rounds up to a multiple of four, matching the filler: 5 gives 8, and 8 stays 8.
        const size_t padded = (size_t(length) + 3) & ~size_t(3);
        // A name or value past the bytes read ends the reading; this and later entries keep theirs.
        if (in.size - in.at < padded + 4) return;
        std::string name(bytes + in.at, length);
        in.at += padded;
        uint32_t value = 0;
        // Cannot fail, as the check above left room for these four bytes.
        in.U32(&value);
        e.name = std::move(name);
        e.hasName = length > 0;
        e.value = int32_t(value);
    }
}

void HighScore_Load() {
    int32_t size = 0;
    if (char* bytes = File_LoadFromSave(kFileName, &size)) {
        HighScore_Decode(bytes, size_t(size));
        VH_FREE(bytes);
    }
    Scores().changed = false;
}

void HighScore_Save() {
    if (!Scores().changed) return;
    const std::string bytes = HighScore_Encode();
    LoadSave_WriteSaveFile(kFileName, bytes.data(), int32_t(bytes.size()));
    Scores().changed = false;
}
