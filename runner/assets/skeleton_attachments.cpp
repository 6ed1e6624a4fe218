// What a live skeleton's slots show: attachments from its skins, and custom region attachments built
// from sprite frames on one-page atlases whose page texture is borrowed from the sprite.
#include <string>

#include "platform/skeleton/atlas.h"
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/attachment_loader.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skin.h"
#include "runner/assets/skeleton_animation.h"
#include "runner/assets/skeleton_pages.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/assets/sprite.h"
#include "runner/core/base/console.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/texture_table.h"

namespace {

// Names for messages: null shows as "".
const char* Text(const char* s) { return s ? s : ""; }

// The index of the custom attachment of the name, or -1.
int FindCustom(const std::vector<spRegionAttachment*>& custom, const char* name) {
    for (size_t i = 0; i < custom.size(); ++i)
        if (custom[i]->name == Text(name)) return int(i);
    return -1;
}

}  // namespace

spSlot* CSkeletonAnimation::Slot(const char* name) const {
    return skeleton && name ? spSkeleton_findSlot(skeleton, name) : nullptr;
}

// The skin's attachment of that name for the slot, then every other skin's in data order, then the
// custom attachment of that name.
spAttachment* CSkeletonAnimation::LookUp(int slotIndex, const char* name, bool customOnly) const {
    if (!customOnly) {
        if (skeleton->skin)
            if (spAttachment* a = spSkin_getAttachment(skeleton->skin, slotIndex, name)) return a;
        for (const spSkin* skin : data->skins)
            if (skin != skeleton->skin)
                if (spAttachment* a = spSkin_getAttachment(skin, slotIndex, name)) return a;
    }
    const int i = FindCustom(customAttachments, name);
    return i >= 0 ? customAttachments[size_t(i)] : nullptr;
}

// Null hides the slot's attachment. A name the skins and custom attachments lack changes nothing.
void CSkeletonAnimation::SetAttachment(const char* slot, const char* attachment, bool customOnly) {
    if (!skeleton) {
        Console_PrintfDebug("Skeleton instance invalid - attempting to set attachment \"%s\" on slot \"%s\"\n",
                            Text(attachment), Text(slot));
        return;
    }
    if (!skeleton->skin) {
        Console_PrintfDebug("Skeleton instance has no skin set so cannot set attachment \"%s\" on slot \"%s\"\n",
                            Text(attachment), Text(slot));
        return;
    }
    spSlot* s = Slot(slot);
    if (!s) return;
    if (!attachment) {
        spSlot_setAttachment(s, nullptr);
        return;
    }
    if (spAttachment* a = LookUp(s->data->index, attachment, customOnly)) spSlot_setAttachment(s, a);
}

// The name when some skin has it for the slot (any slot for a null slot), or a custom attachment
// does; null otherwise.
const char* CSkeletonAnimation::FindAttachment(const char* slot, const char* attachment, bool customOnly) const {
    if (!attachment) return nullptr;
    if (!customOnly && data) {
        const int index = slot && skeleton ? spSkeleton_findSlotIndex(skeleton, slot) : -1;
        for (const spSkin* skin : data->skins)
            if (spSkin_getAttachment(skin, index, attachment)) return attachment;
    }
    return FindCustom(customAttachments, attachment) >= 0 ? attachment : nullptr;
}

const char* CSkeletonAnimation::GetAttachmentName(const char* slot) const {
    const spSlot* s = Slot(slot);
    return s && s->attachment ? s->attachment->name.c_str() : "";
}

// A custom attachment over a frame of a bitmap sprite: the frame's region of its page, placed at
// (x, y) less the frame's trim offset. Cropped frames are warned of: the kit expects whole ones.
bool CSkeletonAnimation::CreateAttachment(const char* name, const CSprite* sprite, int frame, float x, float y,
                                          float xscale, float yscale, float rotation, uint32_t colour, float alpha,
                                          bool replace) {
    if (!sprite->tpes || sprite->numTPEs <= 0) {
        Console_Printf("ERROR: Sprite '%s' is not valid for use as an attachment\n", Text(sprite->name));
        return false;
    }
    const TexturePageEntry* e = sprite->tpes[frame % sprite->numTPEs];
    const TexturePage* page = e ? GR_Texture_Fetch(e->texture, {.viaGroup = true}) : nullptr;
    if (!e || !page) return false;
    const float u = float(e->x) * page->texelWidth, v = float(e->y) * page->texelHeight;
    const float u2 = float(e->x + e->crop_width) * page->texelWidth, v2 = float(e->y + e->crop_height) * page->texelHeight;
    if (e->crop_width != e->original_width || e->crop_height != e->original_height)
        Console_PrintfDebug("WARNING: Sprite '%s' is cropped, sprites used by Spine must be uncropped\n",
                            Text(sprite->name));
    const spColor c{float(colour & 255) / 255.0f, float((colour >> 8) & 255) / 255.0f,
                    float((colour >> 16) & 255) / 255.0f, alpha};
    AddCustomAttachment(name, Text(sprite->name), e->texture, e->crop_width, e->crop_height, u, v, u2, v2,
                        x - float(e->x_offset), y - float(e->y_offset), xscale, yscale, rotation, c, replace);
    return true;
}

void CSkeletonAnimation::AddCustomAttachment(const char* name, const char* pageName, int textureId, int width,
                                             int height, float u, float v, float u2, float v2, float x, float y,
                                             float xscale, float yscale, float rotation, const spColor& colour,
                                             bool replace) {
    if (!data) return;
    const int existing = FindCustom(customAttachments, name);
    if (existing >= 0 && !replace) {
        Error_Raise("Custom attachment with name '%s' already exists", Text(name));
        return;
    }
    // A one-page atlas made by hand: the page shows the sprite's texture, which it only borrows.
    SkeletonPages_InstallCallbacks();  // the page record goes with the page
    spAtlas* atlas = spAtlas_createEmpty(nullptr);
    spAtlasPage* page = spAtlasPage_create(atlas, pageName);
    page->width = int(GR_Texture_GetWidth(textureId));
    page->height = int(GR_Texture_GetHeight(textureId));
    auto* record = new SkeletonPageTexture();
    record->textureId = textureId;
    record->borrowed = true;
    page->rendererObject = record;
    spAtlasRegion* region = spAtlasRegion_create(page, name);
    region->width = region->originalWidth = width;
    region->height = region->originalHeight = height;
    region->u = u, region->v = v, region->u2 = u2, region->v2 = v2;

    spAttachmentLoader* loader = spAtlasAttachmentLoader_create(atlas);
    spSkin* firstSkin = data->skins.empty() ? nullptr : data->skins[0];
    auto* attachment = static_cast<spRegionAttachment*>(
        spAttachmentLoader_createAttachment(loader, firstSkin, SP_ATTACHMENT_REGION, name, name));
    spAttachmentLoader_dispose(loader);
    if (!attachment) {
        spAtlas_dispose(atlas);
        return;
    }
    attachment->x = x, attachment->y = y, attachment->scaleX = xscale, attachment->scaleY = yscale;
    attachment->rotation = rotation;
    attachment->width = float(width), attachment->height = float(height);
    attachment->color = colour;
    spRegionAttachment_updateOffset(attachment);

    if (existing >= 0) {
        const size_t i = size_t(existing);
        ReplaceAttachment(customAttachments[i], attachment);
        spAtlas_dispose(customAtlases[i]);
        spAttachment_dispose(customAttachments[i]);
        customAttachments[i] = attachment;
        customAtlases[i] = atlas;
    } else {
        customAttachments.push_back(attachment);
        customAtlases.push_back(atlas);
    }
}

bool CSkeletonAnimation::DestroyAttachment(const char* name) {
    const int i = FindCustom(customAttachments, name);
    if (i < 0) return false;
    ReplaceAttachment(customAttachments[size_t(i)], nullptr);
    spAtlas_dispose(customAtlases[size_t(i)]);
    spAttachment_dispose(customAttachments[size_t(i)]);
    customAttachments.erase(customAttachments.begin() + i);
    customAtlases.erase(customAtlases.begin() + i);
    return true;
}

void CSkeletonAnimation::ReplaceAttachment(const spAttachment* from, spAttachment* to) {
    if (!skeleton) return;
    for (spSlot* slot : skeleton->slots)
        if (slot->attachment == from) spSlot_setAttachment(slot, to);
}
