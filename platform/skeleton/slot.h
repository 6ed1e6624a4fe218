#pragma once
// Slots: where a bone shows an attachment, with its colour, dark (tint-black) colour and blend mode.
#include "platform/skeleton/color.h"
#include <string>
#include <vector>

struct spBone;
struct spBoneData;
struct spAttachment;

enum spBlendMode { SP_BLEND_MODE_NORMAL = 0, SP_BLEND_MODE_ADDITIVE = 1, SP_BLEND_MODE_MULTIPLY = 2, SP_BLEND_MODE_SCREEN = 3 };

// A slot as the skeleton text sets it up: where one attachment at a time is drawn.
struct spSlotData {
    int index = 0;                   // place in the setup draw order (drawn first to last)
    std::string name;                // unique in the skeleton
    spBoneData* boneData = nullptr;  // the bone the attachment follows
    std::string attachmentName;      // shown in setup pose; empty for none
    spColor color;                   // setup tint, multiplied into the attachment's colour
    spColor darkColor{0, 0, 0, 0};   // setup dark tint for two-colour tinting, when hasDarkColor
    bool hasDarkColor = false;       // the slot is drawn with two-colour tinting
    spBlendMode blendMode = SP_BLEND_MODE_NORMAL;  // how the attachment's pixels meet what is under them
};

// A slot of one posed skeleton: the data's setup values, changed by animations.
struct spSlot {
    spSlotData* data = nullptr;  // shared, not owned
    spBone* bone = nullptr;      // the skeleton's bone for data->boneData
    spColor color;               // the current tint
    spColor darkColor{0, 0, 0, 0};  // the current dark tint, when hasDarkColor
    bool hasDarkColor = false;      // from the data: whether the draw uses two-colour tinting
    spAttachment* attachment = nullptr;  // not owned: skins and the engine's custom attachments own them
    // Deform offsets for the vertex attachment shown (spVertexAttachment); empty: its setup vertices.
    std::vector<float> deform;
    int attachmentState = 0;  // the animation state's mark of who keyed the attachment (unkeyedState)
};

// Shows the attachment; the deform offsets go unless the new one takes the same deform keys.
void spSlot_setAttachment(spSlot* slot, spAttachment* attachment);
// Colours from the data and the setup attachment looked up through the skeleton's skins.
void spSlot_setToSetupPose(spSlot* slot);
