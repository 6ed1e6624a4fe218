#include "runner/assets/skeleton_sprite.h"

#include <climits>
#include <cstring>
#include <set>

#include "platform/skeleton/atlas.h"
#include "platform/skeleton/skeleton_clipping.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skeleton_json.h"
#include "platform/skeleton/skin.h"
#include "runner/assets/assets_state.h"
#include "runner/assets/skeleton_pages.h"
#include "runner/assets/skeleton_text_scramble.h"
#include "runner/assets/sprite.h"
#include "runner/gfx/texture_table.h"

namespace {

uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

TexturePageEntry* SpriteEntry(const CSprite* sprite, int32_t i) {
    return sprite && sprite->tpes && i >= 0 && i < sprite->numTPEs ? sprite->tpes[i] : nullptr;
}

}  // namespace

const char* CSkeletonSprite::LastError() { return Assets_State().skeletonError.c_str(); }
void CSkeletonSprite::SetLastError(const char* text) { Assets_State().skeletonError = text ? text : ""; }

CSkeletonSprite::~CSkeletonSprite() { Clear(); }

// Disposing the atlas frees the textures the pages made for themselves (never the sprite's).
void CSkeletonSprite::Clear() {
    spSkeletonData_dispose(data);
    spSkeletonJson_dispose(reader);
    spSkeletonClipping_dispose(clipper);
    SkeletonPages_SetDisposingTextures(true);
    spAtlas_dispose(atlas);
    SkeletonPages_SetDisposingTextures(false);
    data = nullptr;
    reader = nullptr;
    clipper = nullptr;
    atlas = nullptr;
    premultiplied = false;
}

// One premultiplied page is enough for the sprite to say so; drawing still asks each page.
void CSkeletonSprite::UseAtlas(spAtlas* read) {
    atlas = read;
    premultiplied = false;
    for (const spAtlasPage* p = atlas ? atlas->pages : nullptr; p; p = p->next) premultiplied |= p->pma;
}

// A record of the game data: each atlas page takes the size and entry of its 12-byte page record.
void CSkeletonSprite::LoadFromDataPaged(const uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength,
                                        int32_t pageRecords, const CSprite* sprite) {
    Clear();
    SkeletonPages_Begin(pageRecords);
    const uint8_t* records = texts + jsonLength + atlasLength;
    for (int32_t i = 0; i < pageRecords; ++i)
        SkeletonPages_Set(i, int32_t(LittleEndian32(records + 12 * i)), int32_t(LittleEndian32(records + 12 * i + 4)),
                          SpriteEntry(sprite, i));
    Read(texts, jsonLength, atlasLength, "");
}

void CSkeletonSprite::LoadFromData(const uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength, int32_t width,
                                   int32_t height, const CSprite* sprite) {
    Clear();
    SkeletonPages_Begin(1);
    // The single page lies on the sprite's first entry.
    SkeletonPages_Set(0, width, height, SpriteEntry(sprite, 0));
    Read(texts, jsonLength, atlasLength, "");
}

// The texts are stored scrambled; the atlas is read first, as the skeleton's attachments resolve
// their regions in it. A failure leaves the kit's error text for LastError.
void CSkeletonSprite::Read(const uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength, const char* directory) {
    if (jsonLength > uint32_t(INT_MAX) || atlasLength > uint32_t(INT_MAX)) {
        SetLastError("skeleton texts are too long");
        return;
    }
    std::string json(reinterpret_cast<const char*>(texts), jsonLength);
    std::string atlasText(reinterpret_cast<const char*>(texts) + jsonLength, atlasLength);
    SkeletonText_Descramble(reinterpret_cast<uint8_t*>(json.data()), json.size());
    SkeletonText_Descramble(reinterpret_cast<uint8_t*>(atlasText.data()), atlasText.size());
    SkeletonPages_InstallCallbacks();
    UseAtlas(spAtlas_create(atlasText.data(), int(atlasText.size()), directory, nullptr));
    if (!atlas) {
        SetLastError(spAtlas_getError());
        return;
    }
    reader = spSkeletonJson_create(atlas);
    data = spSkeletonJson_readSkeletonDataLength(reader, json.data(), int(json.size()));
    if (!data) SetLastError(reader->error.c_str());
}

int CSkeletonSprite::GetAtlasPageCount() const {
    int count = 0;
    for (const spAtlasPage* p = atlas ? atlas->pages : nullptr; p; p = p->next) ++count;
    return count;
}

// The texture of page n: a page past the last answers with the first page's.
int CSkeletonSprite::GetAtlasPageTexture(int n) const {
    if (!atlas || !atlas->pages) return -1;
    const spAtlasPage* page = atlas->pages;
    for (int i = 0; i < n && page->next; ++i) page = page->next;
    if (n > 0 && n >= GetAtlasPageCount()) page = atlas->pages;
    const auto* texture = static_cast<const SkeletonPageTexture*>(page->rendererObject);
    if (!texture) return -1;
    return texture->entry ? texture->entry->texture : texture->textureId;
}

std::vector<std::string> CSkeletonSprite::GetSlotAttachmentNames(const char* slot) const {
    const spSlotData* slotData = data ? spSkeletonData_findSlot(data, slot) : nullptr;
    if (!slotData) return {};
    std::set<std::string> names;
    for (const spSkin* skin : data->skins)
        for (const spSkinEntry* e = spSkin_getAttachments(skin); e; e = e->next)
            if (e->slotIndex == slotData->index) names.insert(e->name);
    return {names.begin(), names.end()};
}
