#pragma once
// Skins: named sets of attachments, each for a slot index and a name.
#include <map>
#include <string>
#include <utility>
#include <vector>

struct spAttachment;
struct spBoneData;
struct spIkConstraintData;
struct spTransformConstraintData;
struct spPathConstraintData;

struct spSkinEntry {
    int slotIndex = 0;                   // the slot it is shown on
    std::string name;                    // the key slots and attachment timelines use
    spAttachment* attachment = nullptr;  // one reference held by the skin
    spSkinEntry* next = nullptr;         // the entry added after this one
};

// Entries are kept both as a list, because engines walk them in the order added, and in a map,
// because poses look them up by slot and name every time an attachment changes.
struct spSkin {
    std::string name;                // unique in the skeleton; "default" for the default skin
    spSkinEntry* entries = nullptr;  // in the order they were added
    spSkinEntry* last = nullptr;     // where the next entry is linked
    std::map<std::pair<int, std::string>, spSkinEntry*> index;  // by slot index and name
    // The skin-only bones and constraints this skin switches on (not owned).
    std::vector<spBoneData*> bones;
    std::vector<spIkConstraintData*> ikConstraints;
    std::vector<spTransformConstraintData*> transformConstraints;
    std::vector<spPathConstraintData*> pathConstraints;
};

spSkin* spSkin_create(const char* name);
// Releases the skin's references to its attachments.
void spSkin_dispose(spSkin* skin);
// The skin takes its own reference; an attachment already there under the key is released.
void spSkin_setAttachment(spSkin* skin, int slotIndex, const char* name, spAttachment* attachment);
spAttachment* spSkin_getAttachment(const spSkin* skin, int slotIndex, const char* name);
// Adds (or replaces) every entry of other, and its bones and constraints; adding a skin to itself
// changes nothing.
void spSkin_addSkin(spSkin* skin, const spSkin* other);
// The first entry; entries link through next.
spSkinEntry* spSkin_getAttachments(const spSkin* skin);
