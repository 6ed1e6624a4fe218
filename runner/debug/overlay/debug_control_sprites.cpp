// Sprite images and sprite buttons: a frame of a sprite, or a part of it, from its texture page.
#include <algorithm>
#include <cstdio>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/async/queued_calls.h"
#include "runner/core/method_invoke.h"
#include "runner/core/rvalue_convert.h"
#include "runner/debug/overlay/debug_controls.h"
#include "runner/debug/overlay/debug_ref.h"
#include "runner/gfx/texture_table.h"

namespace {

// A frame's place on its texture page. Either pointer may be null, and callers draw only when both
// are set.
struct FrameImage {
    TexturePageEntry* tpe = nullptr;
    TexturePage* page = nullptr;
};

// Expects a frame number that is not negative, as Frame delivers it. The page is fetched only if
// its table entry is in use.
FrameImage ImageOf(CSprite* sprite, int32_t frame) {
    FrameImage image;
    if (!sprite->tpes || frame >= sprite->numTPEs || !sprite->tpes[frame]) return image;
    image.tpe = sprite->tpes[frame];
    const TexturePage* entry = GR_Texture_GetEntry(image.tpe->texture);
    if (entry && entry->inUse) image.page = GR_Texture_Fetch(image.tpe->texture, {.synchronous = true});
    // A page without a texture or with an empty side counts as missing, because the callers divide
    // by its width and height to get texture coordinates.
    if (image.page && (!image.page->texture || image.page->width <= 0 || image.page->height <= 0)) image.page = nullptr;
    return image;
}

// Red is in the lowest byte and alpha in the highest: 0xFF0000FF becomes (1, 0, 0, 1), opaque red.
ImVec4 Colour(uint32_t c) {
    return ImVec4(float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f,
                  float((c >> 24) & 0xFF) / 255.0f);
}

// The shown size: the control's when given, else the frame's (the height scaled with the width).
ImVec2 ShownSize(int32_t width, int32_t height, float frameWidth, float frameHeight) {
    // A 32 by 16 frame with only a width of 64 given is shown at 64 by 32. With only a height
    // given the width stays the frame's, and a frame of zero width skips the division.
    const float w = width > 0 ? float(width) : frameWidth;
    const float h = height > 0 ? float(height) : (frameWidth > 0 ? frameHeight * (w / frameWidth) : frameHeight);
    return ImVec2(w, h);
}

}  // namespace

DBGSprite::DBGSprite(const char* label, int32_t spriteRef, int32_t frameRef, int32_t width, int32_t height,
                     bool fullWidth)
    : DBGControl(label, spriteRef, fullWidth), spriteRef(spriteRef), frameRef(frameRef), width(width), height(height) {}

// Tells two failures apart: readable false means a reference could not be read, while false with
// readable true means there is no such sprite or it has no frames. The sprite and frame outputs
// are for use only when it returns true.
bool DBGSprite::Frame(CSprite** sprite, int32_t* frame, bool* readable) const {
    LocalValue spriteValue, frameValue;
    *readable = DebugRef_Get(spriteRef, spriteValue.get()) && DebugRef_Get(frameRef, frameValue.get());
    if (!*readable) return false;
    // These defaults stand if a conversion below does not complete.
    int32_t index = -1, number = 0;
    Debug_Quietly([&] {
        index = RValue_ToInt32(spriteValue.get());
        number = RValue_ToInt32(frameValue.get());
    });
    *sprite = Sprite_Get(index);
    // Rejecting a sprite without frames here also keeps the remainder below from dividing by zero.
    if (!*sprite || (*sprite)->numFrames < 1) return false;
    // A negative frame number counts from the end, so the index stays inside the frame list.
    const int32_t count = (*sprite)->numFrames;
    *frame = number % count;
    // With 4 frames, -1 leaves a remainder of -1 and becomes 3, while 9 becomes 1.
    if (*frame < 0) *frame += count;
    return true;
}

void DBGSprite::Draw() {
    LabelColumn();
    CSprite* sprite = nullptr;
    int32_t frame = 0;
    bool readable = false;
    const bool found = Frame(&sprite, &frame, &readable);
    // Greyed only when a reference cannot be read; a missing sprite shows an empty text instead.
    greyed = !readable;
    ImGui::BeginDisabled(greyed);
    if (!found) {
        ImGui::TextUnformatted(readable ? "" : "Unable to evaluate");
        KeepRect();
    } else {
        // The number shown is the wrapped index counted from 0, so the last of 4 frames reads 3/4.
        ImGui::Text("%s - frame %d/%d", sprite->name ? sprite->name : "", frame, sprite->numFrames);
        const FrameImage image = ImageOf(sprite, frame);
        if (image.tpe && image.page) {
            const TexturePageEntry& t = *image.tpe;
            const ImVec2 size = ShownSize(width, height, float(t.w), float(t.h));
            const float pw = float(image.page->width), ph = float(image.page->height);
            const ImVec2 start = ImGui::GetCursorPos();
            // Shifts the image by the entry's offsets within the frame. The offsets are in texels
            // and are not scaled with the shown size.
            ImGui::SetCursorPos(ImVec2(start.x + float(t.x_offset), start.y + float(t.y_offset)));
            // Corners as fractions of the page: an entry at x 64, 32 wide, on a page 256 wide
            // spans 0.25 to 0.375.
            ImGui::Image(static_cast<ImTextureID>(image.page->texture), size, ImVec2(float(t.x) / pw, float(t.y) / ph),
                         ImVec2(float(t.x + t.w) / pw, float(t.y + t.h) / ph));
            KeepRect();
            // Measured from the saved start, so the entry's offset does not push later items
            // along.
            ImGui::SetCursorPos(ImVec2(start.x + size.x, start.y + size.y));
        } else {
            KeepRect();
        }
    }
    ImGui::EndDisabled();
    NextColumn();
}

DBGSpriteButton::DBGSpriteButton(const char* label, int32_t callableRef, int32_t spriteRef, int32_t frameRef,
                                 int32_t width, int32_t height, int32_t left, int32_t top, int32_t partWidth,
                                 int32_t partHeight, uint32_t background, uint32_t tint)
    : DBGSprite(label, spriteRef, frameRef, width, height, true), callableRef(callableRef), left(left), top(top),
      partWidth(partWidth), partHeight(partHeight), background(background), tint(tint) {
    SetHasValue(false);
}

// Works without the label and value columns the other controls draw. The button is enabled only if
// the sprite, the frame and the callable can all be read and the last is something that can be
// called; the picture is still drawn when just the callable fails.
void DBGSpriteButton::Draw() {
    CSprite* sprite = nullptr;
    int32_t frame = 0;
    bool readable = false;
    const bool found = Frame(&sprite, &frame, &readable);
    LocalValue callable;
    bool callableNow = false;
    if (readable && DebugRef_Get(callableRef, callable.get()))
        Debug_Quietly([&] { callableNow = RValue_IsCallable(callable.get()); });
    greyed = !callableNow;
    const FrameImage image = found ? ImageOf(sprite, frame) : FrameImage{};
    if (!image.tpe || !image.page) {
        // Nothing is drawn, so the rectangle of an earlier frame must not remain.
        rect = ImVec4(0, 0, 0, 0);
        return;
    }
    const TexturePageEntry& t = *image.tpe;
    // The part is taken in the frame's texels and cut at its right and bottom edges.
    const int32_t l = std::clamp<int32_t>(left, 0, t.w), tp = std::clamp<int32_t>(top, 0, t.h);
    // With a frame 64 wide, left 48 and a part width of 32, only 16 texels remain and w is 16. A
    // left of 64 or more leaves 0, and the button is not drawn.
    const int32_t w = std::min<int32_t>(partWidth > 0 ? partWidth : t.w, t.w - l);
    const int32_t h = std::min<int32_t>(partHeight > 0 ? partHeight : t.h, t.h - tp);
    if (w <= 0 || h <= 0) return;
    // Based on the whole frame, not the part: without a given size, a smaller part is stretched to
    // the frame's size.
    const ImVec2 size = ShownSize(width, height, float(t.w), float(t.h));
    const float pw = float(image.page->width), ph = float(image.page->height);
    const ImVec2 start = ImGui::GetCursorPos();
    ImGui::SetCursorPos(ImVec2(start.x + float(t.x_offset + l), start.y + float(t.y_offset + tp)));
    ImGui::BeginDisabled(greyed);
    // Buttons may draw from the same texture page; the label in the ID keeps those with different
    // labels apart.
    ImGui::PushID(label.c_str());
    const bool clicked = ImGui::ImageButton(static_cast<ImTextureID>(image.page->texture), size,
                                            ImVec2(float(t.x + l) / pw, float(t.y + tp) / ph),
                                            ImVec2(float(t.x + l + w) / pw, float(t.y + tp + h) / ph), -1,
                                            Colour(background), Colour(tint));
    ImGui::PopID();
    KeepRect();
    ImGui::EndDisabled();
    // Handed to the call queue instead of being invoked here, in the middle of drawing the window.
    if (clicked && !greyed) Async_QueueCall(callable.get(), nullptr);
    ImGui::SetCursorPos(ImVec2(start.x + size.x, start.y + size.y));
}
