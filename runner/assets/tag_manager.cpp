#include "runner/assets/tag_manager.h"

#include <memory>
#include <vector>

#include "runner/assets/assets_state.h"
#include "runner/builtins/asset_names.h"
#include "runner/core/containers/chash_map.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/core/memory_manager.h"
#include "runner/shell/asset_chunk_readers.h"

namespace {

void FreeList(AssetTagList* list) {
    VH_FREE(list->tags);
    delete list;
}

std::unique_ptr<TagMaps>& Held() { return Assets_State().tags; }

bool LoadTags(const GameDataFile& file, const GameDataChunk& chunk) { return TagManager::LoadChunk(file, chunk); }

[[maybe_unused]] const bool g_readerInstalled = AssetChunkReaders_Register(
    {GameData_Tag("TAGS"), TagManager::Init, [](const GameDataFile& f, const GameDataChunk& c) { LoadTags(f, c); },
     TagManager::Finalise, nullptr});

// The maps, made on first write.
TagMaps& Maps() {
    std::unique_ptr<TagMaps>& maps = Held();
    if (!maps) maps = std::make_unique<TagMaps>();
    return *maps;
}

// The asset's list; null when it has none or no maps exist yet.
AssetTagList* FindList(int32_t index, int32_t kind) {
    TagMaps* maps = Held().get();
    if (!maps) return nullptr;
    auto* e = maps->assets.Find(TagManager::AssetKey(index, kind));
    return e ? e->value : nullptr;
}

// Tags compare by address: they are interned.
bool Holds(const AssetTagList& list, const char* tag) {
    for (int32_t i = 0; i < list.count; ++i)
        if (list.tags[i] == tag) return true;
    return false;
}

// The interned tags of the texts (a copy: the caller's array is left as it is).
std::vector<const char*> Interned(const char* const* texts, int n, bool create) {
    std::vector<const char*> tags(texts, texts + (n > 0 ? n : 0));
    tags.resize(size_t(TagManager::Intern(tags.data(), int(tags.size()), create)));
    return tags;
}

// Calls add(key) once per asset holding any of the texts' tags, in the asset map's slot order.
template <typename Add>
void ForEachTagged(const char* const* texts, int n, Add add) {
    const std::vector<const char*> tags = Interned(texts, n, false);
    TagMaps* maps = Held().get();
    if (tags.empty() || !maps) return;
    maps->assets.ForEach([&](const auto& e) {
        for (const char* tag : tags) {
            if (Holds(*e.value, tag)) {
                add(e.key);
                return;
            }
        }
    });
}

}  // namespace

int TagManager::Intern(const char** texts, int n, bool create) {
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const char* text = texts[i];
        if (!text) continue;
        if (TagMaps* maps = Held().get()) {
            if (auto* e = maps->names.Find(text)) {
                texts[kept++] = e->value;
                continue;
            }
        }
        if (!create || !*text) continue;
        char* copy = MemoryManager::StrDup(text);
        Maps().ownedTexts.push_back(copy);
        Maps().names.Insert(copy, copy);
        texts[kept++] = copy;
    }
    return kept;
}

bool TagManager::AddTags(int32_t index, int32_t kind, const char* const* texts, int n) {
    if (index < 0) return false;
    AssetTagList* list = FindList(index, kind);
    if (!list) {
        list = new AssetTagList();
        Maps().assets.Insert(AssetKey(index, kind), list);
    }
    const std::vector<const char*> tags = Interned(texts, n, true);
    if (list->count + int32_t(tags.size()) > list->capacity) {
        list->capacity = list->count + int32_t(tags.size());
        list->tags = static_cast<const char**>(VH_REALLOC(list->tags, sizeof(const char*) * uint64_t(list->capacity)));
    }
    bool added = false;
    for (const char* tag : tags) {
        if (Holds(*list, tag)) continue;
        list->tags[list->count++] = tag;
        added = true;
    }
    return added;
}

bool TagManager::RemoveTags(int32_t index, int32_t kind, const char* const* texts, int n) {
    AssetTagList* list = index < 0 ? nullptr : FindList(index, kind);
    if (!list) return false;
    bool removed = false;
    for (const char* tag : Interned(texts, n, false)) {
        for (int32_t i = 0; i < list->count; ++i) {
            if (list->tags[i] != tag) continue;
            list->tags[i] = list->tags[--list->count];
            removed = true;
            break;
        }
    }
    return removed;
}

bool TagManager::ClearTags(int32_t index, int32_t kind) {
    AssetTagList* list = index < 0 ? nullptr : FindList(index, kind);
    if (!list) return false;
    list->count = 0;
    return true;
}

// A text that is no tag at all fails "all" at once.
bool TagManager::HasTags(int32_t index, int32_t kind, const char* const* texts, int n, bool all) {
    const AssetTagList* list = FindList(index, kind);
    if (!list) return false;
    const std::vector<const char*> tags = Interned(texts, n, false);
    if (all && int(tags.size()) < n) return false;
    if (tags.empty()) return all;
    for (const char* tag : tags)
        if (Holds(*list, tag) != all) return !all;
    return all;
}

const AssetTagList* TagManager::GetTags(int32_t index, int32_t kind) { return FindList(index, kind); }

std::vector<const char*> TagManager::GetAssets(const char* const* texts, int n) {
    std::vector<const char*> names;
    names.reserve(256);
    ForEachTagged(texts, n, [&](int32_t key) {
        if (const char* name = Asset_GetName(key & 0xFFFFFF, key >> 24)) names.push_back(name);
    });
    return names;
}

std::vector<int32_t> TagManager::GetAssetIds(const char* const* texts, int32_t kind, int n) {
    std::vector<int32_t> ids;
    ids.reserve(256);
    ForEachTagged(texts, n, [&](int32_t key) {
        if (kind == -1 || (key >> 24) == kind) ids.push_back(key & 0xFFFFFF);
    });
    return ids;
}

// The file's texts live as long as the game data: they are entered as they are, not copied.
const char* TagManager::EnterTag(const char* text) {
    TagMaps& maps = Maps();
    if (auto* e = maps.names.Find(text)) return e->value;
    maps.names.Insert(text, text);
    return text;
}

// A record may name a text by another offset than the tag list did: it is entered through the map,
// so the list's pointers are always the map's.
void TagManager::SetLoadedTags(int32_t key, const std::vector<const char*>& texts) {
    TagMaps& maps = Maps();
    if (auto* e = maps.assets.Find(key)) {
        FreeList(e->value);
        maps.assets.Delete(key);
    }
    auto* list = new AssetTagList();
    list->count = list->capacity = int32_t(texts.size());
    list->tags = static_cast<const char**>(VH_ALLOC(sizeof(const char*) * (texts.size() + 1)));
    for (size_t i = 0; i < texts.size(); ++i) list->tags[i] = EnterTag(texts[i]);
    maps.assets.Insert(key, list);
}

// Lists and run-time texts are the memory manager's; the file's texts are not freed.
TagMaps::~TagMaps() {
    assets.ForEach([](const auto& e) { FreeList(e.value); });
    for (char* text : ownedTexts) VH_FREE(text);
}

void TagManager::Init() { Held().reset(); }
void TagManager::Finalise() { Held().reset(); }
