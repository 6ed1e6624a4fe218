/*
 * Assembles the chunks into one FORM file and replaces the target on disk in a single step. Finish
 * gathers the strings, orders the chunks, computes where every payload starts, copies the bytes
 * and last patches the references, which need the final positions. Strings are shared across all
 * chunks through one pool.
 */
#include "tools/gamedata/gamedata_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "runner/core/gamedata/gamedata_tags.h"

ChunkBuilder& GameDataWriter::Add(uint32_t tag) {
    if (tag == GameData_Tag("STRG")) throw std::invalid_argument("the STRG chunk is made by the writer");
    return chunks_.emplace_back(tag);
}

namespace {
// Overwrites four bytes in the host's byte order; `out` must already reach at + 4.
void put32(std::vector<uint8_t>& out, uint64_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); }

// The string pool: every distinct text once, in order of first use.
struct StringPool {
    // Borrowed from the writer's chunks and placed texts, which must outlive the pool.
    std::vector<const std::string*> texts;
    std::map<std::string, uint32_t> index;
    std::vector<uint32_t> offsets;  // absolute, after layout

    void Collect(const ChunkBuilder& chunk) {
        for (const auto& f : chunk.StringFixups()) Add(f.text);
    }
    void Add(const std::string& text) {
        // emplace fails for a known text, so duplicates share the first one's index.
        if (index.emplace(text, uint32_t(texts.size())).second) texts.push_back(&text);
    }
    uint64_t PayloadSize() const {
        // A count, an offset per text, then each text with its ending zero: "a" and "bcd" take 4 +
        // 8 + 2 + 4 = 18 bytes.
        uint64_t size = 4 + 4ull * texts.size();
        for (const auto* t : texts) size += t->size() + 1;
        return size;
    }
    void Write(std::vector<uint8_t>& out, uint64_t payload) {
        put32(out, payload, uint32_t(texts.size()));
        uint64_t at = payload + 4 + 4ull * texts.size();
        for (size_t i = 0; i < texts.size(); ++i) {
            offsets.push_back(uint32_t(at));
            put32(out, payload + 4 + 4 * i, uint32_t(at));
            std::memcpy(out.data() + at, texts[i]->data(), texts[i]->size());
            // Steps over the ending zero, which is there because the output starts zero-filled.
            at += texts[i]->size() + 1;
        }
    }
};
}  // namespace

std::vector<uint8_t> GameDataWriter::Finish() const {
    std::vector<const ChunkBuilder*> order;
    for (const auto& c : chunks_) order.push_back(&c);
    StringPool pool;
    // Placed texts go in first and so take the lowest pool indices.
    for (const std::string& text : placed_) pool.Add(text);
    for (const auto* c : order) pool.Collect(*c);
    // An empty marker recognised by its address; its size and bytes come from the pool.
    static const ChunkBuilder strg(GameData_Tag("STRG"));
    if (!pool.texts.empty()) order.push_back(&strg);
    if (!keepOrder_) {
        auto rank = [](const ChunkBuilder* c) {
            const int r = GameData_ChunkRank(c->Tag());
            // Tags without a rank go to the end, where the stable sort keeps the order they were
            // added in.
            return r < 0 ? INT32_MAX : r;
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](const ChunkBuilder* a, const ChunkBuilder* b) { return rank(a) < rank(b); });
    }
    // Layout: payload offset of every chunk.
    std::vector<uint64_t> payload(order.size());
    // The FORM tag and size take 8 bytes, and so does each chunk's header. Payloads of 20 and 12
    // bytes start at 16 and 44, the file ends at 56 and FORM's size is 48.
    uint64_t at = 8;
    for (size_t i = 0; i < order.size(); ++i) {
        payload[i] = at + 8;
        at += 8 + (order[i] == &strg ? pool.PayloadSize() : order[i]->Size());
    }
    // Every offset and size in the file is 32 bits wide.
    if (at > UINT32_MAX) throw std::length_error("game data file would exceed 4 GB");
    std::vector<uint8_t> out(at, 0);
    std::memcpy(out.data(), "FORM", 4);
    put32(out, 4, uint32_t(at - 8));
    for (size_t i = 0; i < order.size(); ++i) {
        const ChunkBuilder& c = *order[i];
        const uint64_t size = &c == &strg ? pool.PayloadSize() : c.Size();
        put32(out, payload[i] - 8, c.Tag());
        put32(out, payload[i] - 4, uint32_t(size));
        if (&c == &strg) pool.Write(out, payload[i]);
        else if (size)
            std::memcpy(out.data() + payload[i], c.Bytes().data(), size);
    }
    // Runs after the copy loop: copying would overwrite patched words, and the pool's offsets are
    // known only once it is written.
    for (size_t i = 0; i < order.size(); ++i) {
        for (const auto& f : order[i]->StringFixups())
            put32(out, payload[i] + f.at, pool.offsets[pool.index.at(f.text)]);
        // Label positions count from the chunk's start, so the payload offset makes them absolute.
        for (const auto& f : order[i]->LabelFixups())
            put32(out, payload[i] + f.at, uint32_t(payload[i] + order[i]->LabelPosition(f.label)));
        for (const auto& f : order[i]->ChunkFixups()) {
            // With several chunks of one tag, the first in file order is the target.
            const auto target = std::find_if(order.begin(), order.end(), [&](const ChunkBuilder* c) { return c->Tag() == f.tag; });
            if (target == order.end())
                throw std::logic_error("a reference into chunk " + GameData_TagName(f.tag) + ", which the file lacks");
            put32(out, payload[i] + f.at, uint32_t(payload[size_t(target - order.begin())] + f.position));
        }
    }
    return out;
}

void GameDataWriter::WriteFile(const std::filesystem::path& path) const {
    GameData_WriteFileAtomically(path, Finish());
}

void GameData_WriteFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // Beside the target, so the rename stays on one file system; the process id keeps two
    // processes from sharing a temporary file.
    const std::filesystem::path temp = path.string() + ".tmp." + std::to_string(::getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + temp.string());
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write, and its result
    // counts because buffered bytes may fail only then.
    if (std::fclose(f) != 0 || !ok) {
        std::filesystem::remove(temp);
        throw std::runtime_error("cannot write " + temp.string());
    }
    std::error_code ec;
    // On POSIX this replaces an existing file in one step, so a reader finds either the old
    // content or the whole new one.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp);
        throw std::runtime_error("cannot rename " + temp.string() + " to " + path.string());
    }
}
