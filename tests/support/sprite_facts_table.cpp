/*
 * Serves a hand-filled vector of shared sprites through a source of two function pointers, which
 * the first put installs over the current source and a clear swaps back.
 */
#include "tests/support/sprite_facts_table.h"

#include <memory>
#include <vector>

namespace {
std::vector<std::shared_ptr<SpriteFacts>> g_sprites;
const SpriteTableSource* g_previous = nullptr;
bool g_installed = false;

SpriteFacts* Get(int32_t index) {
    return index >= 0 && size_t(index) < g_sprites.size() ? g_sprites[size_t(index)].get() : nullptr;
}
int32_t Count() { return int32_t(g_sprites.size()); }
const SpriteTableSource kTable{Get, Count};
}  // namespace

void SpriteFacts_Set(int32_t index, const TestSprite& sprite) {
    SpriteFacts_Put(index, std::make_shared<TestSprite>(sprite));
}

void SpriteFacts_Put(int32_t index, std::shared_ptr<SpriteFacts> sprite) {
    if (index < 0) return;
    if (!g_installed) {
        g_previous = SpriteFacts_Source();
        SpriteFacts_Install(&kTable);
        g_installed = true;
    }
    // Skipped slots hold null: putting index 3 into an empty table makes four slots, and Get
    // returns null for 0 to 2.
    if (size_t(index) >= g_sprites.size()) g_sprites.resize(size_t(index) + 1);
    g_sprites[size_t(index)] = std::move(sprite);
}

void SpriteFacts_Clear() {
    g_sprites.clear();
    if (!g_installed) return;
    SpriteFacts_Install(g_previous);
    g_installed = false;
}
