#include "platform/skeleton/skin.h"

#include "platform/skeleton/attachment.h"

#include <algorithm>
#include <vector>

namespace {
template <typename T>
void AddMissing(std::vector<T*>& to, const std::vector<T*>& from) {
    for (T* item : from)
        if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
}
}  // namespace

spSkin* spSkin_create(const char* name) {
    spSkin* skin = new spSkin();
    skin->name = name ? name : "";
    return skin;
}

void spSkin_dispose(spSkin* skin) {
    if (!skin) return;
    for (spSkinEntry* e = skin->entries; e;) {
        spSkinEntry* next = e->next;
        spAttachment_dispose(e->attachment);
        delete e;
        e = next;
    }
    delete skin;
}

void spSkin_setAttachment(spSkin* skin, int slotIndex, const char* name, spAttachment* attachment) {
    const std::string key = name ? name : "";
    // Each skin holds its own reference, as skins share attachments (addSkin). Taken before the old
    // one is dropped, so setting the attachment already there does not free it.
    spAttachment_reference(attachment);
    auto found = skin->index.find({slotIndex, key});
    if (found != skin->index.end()) {
        spAttachment_dispose(found->second->attachment);
        found->second->attachment = attachment;
        return;
    }
    // The list keeps the order attachments were set in for getAttachments; the index only finds them.
    spSkinEntry* entry = new spSkinEntry();
    entry->slotIndex = slotIndex;
    entry->name = key;
    entry->attachment = attachment;
    if (skin->last)
        skin->last->next = entry;
    else
        skin->entries = entry;
    skin->last = entry;
    skin->index.emplace(std::make_pair(slotIndex, key), entry);
}

spAttachment* spSkin_getAttachment(const spSkin* skin, int slotIndex, const char* name) {
    if (!skin || !name) return nullptr;
    auto found = skin->index.find({slotIndex, std::string(name)});
    return found == skin->index.end() ? nullptr : found->second->attachment;
}

void spSkin_addSkin(spSkin* skin, const spSkin* other) {
    if (!skin || !other || skin == other) return;
    for (const spSkinEntry* e = other->entries; e; e = e->next)
        spSkin_setAttachment(skin, e->slotIndex, e->name.c_str(), e->attachment);
    // A combined skin switches on what either part does.
    AddMissing(skin->bones, other->bones);
    AddMissing(skin->ikConstraints, other->ikConstraints);
    AddMissing(skin->transformConstraints, other->transformConstraints);
    AddMissing(skin->pathConstraints, other->pathConstraints);
}

spSkinEntry* spSkin_getAttachments(const spSkin* skin) { return skin ? skin->entries : nullptr; }
