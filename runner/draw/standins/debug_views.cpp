#include "runner/draw/standins/debug_views.h"

#include <utility>

namespace {
DebugViewService* g_service = nullptr;
std::vector<DebugFontGlyphs> g_glyphFiles;
}  // namespace

void DebugViews_Install(DebugViewService* service) { g_service = service; }

int32_t DebugRef_Create(const char* name, QBObjectBase* owner, int32_t slot, int32_t index) {
    return g_service ? g_service->RefCreate(name, owner, slot, index) : -1;
}
int32_t DebugRef_CreateIndexedByRef(const char* name, QBObjectBase* owner, int32_t slot, int32_t indexRef) {
    return g_service ? g_service->RefCreateIndexedByRef(name, owner, slot, indexRef) : -1;
}
int32_t DebugRef_CreateElement(int32_t base, int32_t index) {
    return g_service ? g_service->RefCreateElement(base, index) : -1;
}
int32_t DebugRef_CreateMember(int32_t base, int32_t slot, int32_t index) {
    return g_service ? g_service->RefCreateMember(base, slot, index) : -1;
}
int32_t DebugRef_CreateFromRef(int32_t base, int32_t indexRef) {
    return g_service ? g_service->RefCreateElementByRef(base, indexRef) : -1;
}
int32_t DebugRef_Count() { return g_service ? g_service->RefCount() : 0; }

void* DebugView_CreateView(const char* name, bool visible, int32_t x, int32_t y, int32_t width, int32_t height) {
    return g_service ? g_service->AddView(name, visible, x, y, width, height) : nullptr;
}
void* DebugView_CreateSection(const char* name, bool open) { return g_service ? g_service->AddSection(name, open) : nullptr; }
bool DebugView_DeleteView(const void* view) { return g_service && g_service->DeleteView(view); }
bool DebugView_DeleteSection(const void* section) { return g_service && g_service->DeleteSection(section); }
bool DebugView_ViewExists(const void* view) { return g_service && g_service->ViewExists(view); }
bool DebugView_SectionExists(const void* section) { return g_service && g_service->SectionExists(section); }

void DebugView_AddButton(const char* label, int32_t ref, int32_t width, int32_t height) {
    if (g_service) g_service->AddButton(label, ref, width, height);
}
void DebugView_AddCheckBox(const char* label, int32_t ref) {
    if (g_service) g_service->AddCheckBox(label, ref);
}
void DebugView_AddColour(const char* label, int32_t ref) {
    if (g_service) g_service->AddColour(label, ref);
}
void DebugView_AddDropDown(const char* label, int32_t ref, const char* choices) {
    if (g_service) g_service->AddDropDown(label, ref, choices);
}
void DebugView_AddDropDownValues(const char* label, int32_t ref, int32_t count, const std::string* names,
                                 const RValue* values) {
    if (g_service) g_service->AddDropDownValues(label, ref, count, names, values);
}
void DebugView_AddSameLine() {
    if (g_service) g_service->AddSameLine();
}
void DebugView_AddSlider(const char* label, int32_t ref, double min, double max, double step) {
    if (g_service) g_service->AddSlider(label, ref, min, max, step);
}
void DebugView_AddSliderInt(const char* label, int32_t ref, double min, double max, double step) {
    if (g_service) g_service->AddSliderInt(label, ref, min, max, step);
}
void DebugView_AddSprite(const char* label, int32_t spriteRef, int32_t frameRef, int32_t width, int32_t height) {
    if (g_service) g_service->AddSprite(label, spriteRef, frameRef, width, height);
}
void DebugView_AddSpriteButton(const char* label, int32_t callableRef, int32_t spriteRef, int32_t frameRef,
                               int32_t width, int32_t height, int32_t left, int32_t top, int32_t partWidth,
                               int32_t partHeight, uint32_t background, uint32_t tint) {
    if (g_service)
        g_service->AddSpriteButton(label, callableRef, spriteRef, frameRef, width, height, left, top, partWidth,
                                   partHeight, background, tint);
}
void DebugView_AddText(const char* label, int32_t ref) {
    if (g_service) g_service->AddText(label, ref);
}
void DebugView_AddTextInput(const char* label, int32_t ref, const char* type) {
    if (g_service) g_service->AddTextInput(label, ref, type);
}
void DebugView_AddTextSeparator(const char* label, int32_t ref, int32_t alignment) {
    if (g_service) g_service->AddTextSeparator(label, ref, alignment);
}
void DebugView_AddWatch(const char* label, int32_t ref) {
    if (g_service) g_service->AddWatch(label, ref);
}

void DebugView_AddFontGlyphs(const void* data, int32_t length, int32_t size, int32_t range) {
    DebugFontGlyphs f;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes && length > 0) f.data.assign(bytes, bytes + length);
    f.size = size;
    f.range = range;
    g_glyphFiles.push_back(std::move(f));
}

const std::vector<DebugFontGlyphs>& DebugView_FontGlyphs() { return g_glyphFiles; }
std::vector<DebugFontGlyphs> DebugView_TakeFontGlyphs() { return std::exchange(g_glyphFiles, {}); }

void DebugView_Reset() {
    if (g_service) g_service->Reset();
    g_glyphFiles.clear();
}
