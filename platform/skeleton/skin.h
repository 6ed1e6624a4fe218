#pragma once
// Skins: named sets of attachments, each for a slot index and a name.
#include <map>
#include <string>
#include <utility>

struct spAttachment;

struct spSkinEntry {
    int slotIndex = 0;
    std::string name;
    spAttachment* attachment = nullptr;
    spSkinEntry* next = nullptr;
};

struct spSkin {
    std::string name;
    spSkinEntry* entries = nullptr;  // in the order they were added
    spSkinEntry* last = nullptr;
    std::map<std::pair<int, std::string>, spSkinEntry*> index;
};

spSkin* spSkin_create(const char* name);
// Releases the skin's references to its attachments.
void spSkin_dispose(spSkin* skin);
// The skin takes its own reference; an attachment already there under the key is released.
void spSkin_setAttachment(spSkin* skin, int slotIndex, const char* name, spAttachment* attachment);
spAttachment* spSkin_getAttachment(const spSkin* skin, int slotIndex, const char* name);
// Adds (or replaces) every entry of other; adding a skin to itself changes nothing.
void spSkin_addSkin(spSkin* skin, const spSkin* other);
// The first entry; entries link through next.
spSkinEntry* spSkin_getAttachments(const spSkin* skin);
