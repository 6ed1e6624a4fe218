#pragma once
// Asset tags: short texts given to assets in the game's project ("TAGS") or by game code. Tags are
// interned, so a tag is identified by the address of its one text. Two maps: tag text -> interned
// text, and asset key ((kind << 24) | (index & 0xFFFFFF)) -> the asset's tag list in order of
// addition. A game data file without TAGS acts as empty maps.
#include <cstdint>
#include <vector>

#include "runner/core/containers/chash_map.h"

class GameDataFile;
struct GameDataChunk;

// One asset's tags, in order of addition.
struct AssetTagList {
    int32_t count = 0;            // tags in use
    int32_t capacity = 0;         // entries allocated
    const char** tags = nullptr;  // interned texts (not owned), in an array from the memory manager
};

// The two maps (held by the asset area's state, made on first use).
struct TagMaps {
    CHashMap<const char*, const char*> names{8};  // tag text -> its interned text
    CHashMap<int32_t, AssetTagList*> assets{8};   // asset key -> its list (owned)
    std::vector<char*> ownedTexts;  // run-time tags (memory manager), freed with the maps
    ~TagMaps();
};

class TagManager {
public:
    static int32_t AssetKey(int32_t index, int32_t kind) { return int32_t(uint32_t(kind) << 24 | (uint32_t(index) & 0xFFFFFF)); }

    // Replaces each text found in the tag-name map (or, with create and a non-empty text, copied and
    // entered) by its interned pointer, packed to the front; returns how many were kept.
    static int Intern(const char** texts, int n, bool create);
    // False for a negative index; true when at least one tag was appended (duplicates once).
    static bool AddTags(int32_t index, int32_t kind, const char* const* texts, int n);
    // Each tag found is removed by moving the list's last entry into its place.
    static bool RemoveTags(int32_t index, int32_t kind, const char* const* texts, int n);
    // False for a negative index or no list; else the list is emptied (its storage stays).
    static bool ClearTags(int32_t index, int32_t kind);
    // All: every text is a tag and in the list; any: one is. With no interned tag the result is `all`.
    static bool HasTags(int32_t index, int32_t kind, const char* const* texts, int n, bool all);
    static const AssetTagList* GetTags(int32_t index, int32_t kind);
    // Names (or indices, filtered by kind; -1 for all) of the assets holding any of the tags, in the
    // asset map's slot order.
    static std::vector<const char*> GetAssets(const char* const* texts, int n);
    static std::vector<int32_t> GetAssetIds(const char* const* texts, int32_t kind, int n);

    // "TAGS": version 1, tag texts, then asset records {key, n, n tag offsets}. Another version prints
    // "unknown TAGS_VERSION:%d expected:%d\n" and leaves the maps empty, as does a chunk that does
    // not fit the file (with a console line). False in both cases.
    static bool LoadChunk(const GameDataFile& file, const GameDataChunk& chunk);
    // Before the chunks and at shutdown: empty maps; run-time texts and lists are freed.
    static void Init();
    static void Finalise();

private:
    // The chunk's side: a text of the file entered in the tag-name map (the map's pointer when the
    // text is there already), and an asset's whole list (texts interned the same way).
    static const char* EnterTag(const char* text);
    static void SetLoadedTags(int32_t key, const std::vector<const char*>& texts);
};
