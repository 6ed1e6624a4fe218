/*
 * Forwards the debug overlay calls to one DebugViewService, whose pointer sits in the shared
 * draw-area state, so this layer needs no knowledge of the overlay's own types. A call made before
 * a service is installed is dropped and not replayed later. Font glyph files are the exception:
 * they are queued here whether or not a service exists, and stay until they are taken or a reset
 * clears them. Handles and reference indices pass through unchecked and unrecorded.
 */
#include "runner/draw/standins/debug_views.h"

#include <utility>

#include "runner/draw/draw_area_state.h"

// Each call goes to the installed service, or does nothing (answering -1, 0, null or false) without one.
namespace {
// Looked up afresh for each forwarded call, so installing or removing a service takes effect from
// the next one.
DebugViewService* DebugService() { return DrawArea_State().debugViews.service; }
// Returned by reference, so that adding, taking and clearing all act on the one shared queue.
std::vector<DebugFontGlyphs>& GlyphFiles() { return DrawArea_State().debugViews.glyphFiles; }
}  // namespace

// Only stores the pointer: the previous service is neither reset nor deleted, and the new one has
// to outlive its installation. Null puts the forwarders back on their fallback answers.
void DebugViews_Install(DebugViewService* service) { DrawArea_State().debugViews.service = service; }

int32_t DebugRef_Create(const char* name, QBObjectBase* owner, int32_t slot, int32_t index) {
    return DebugService() ? DebugService()->RefCreate(name, owner, slot, index) : -1;
}
int32_t DebugRef_CreateIndexedByRef(const char* name, QBObjectBase* owner, int32_t slot, int32_t indexRef) {
    return DebugService() ? DebugService()->RefCreateIndexedByRef(name, owner, slot, indexRef) : -1;
}
// The base is itself a reference index, so references can be built on one another; here the
// element index is a plain number.
int32_t DebugRef_CreateElement(int32_t base, int32_t index) {
    return DebugService() ? DebugService()->RefCreateElement(base, index) : -1;
}
int32_t DebugRef_CreateMember(int32_t base, int32_t slot, int32_t index) {
    return DebugService() ? DebugService()->RefCreateMember(base, slot, index) : -1;
}
// Like DebugRef_CreateElement, except that the element's index is given by a second reference and
// not as a number.
int32_t DebugRef_CreateFromRef(int32_t base, int32_t indexRef) {
    return DebugService() ? DebugService()->RefCreateElementByRef(base, indexRef) : -1;
}
int32_t DebugRef_Count() { return DebugService() ? DebugService()->RefCount() : 0; }

// The handle belongs to the service. Callers keep it to pass to the exists and delete calls, and
// must expect null.
void* DebugView_CreateView(const char* name, bool visible, int32_t x, int32_t y, int32_t width, int32_t height) {
    return DebugService() ? DebugService()->AddView(name, visible, x, y, width, height) : nullptr;
}
void* DebugView_CreateSection(const char* name, bool open) {
    return DebugService() ? DebugService()->AddSection(name, open) : nullptr;
}
// The && stops before the call when there is no service, so false can mean either that nothing is
// installed or that the service refused.
bool DebugView_DeleteView(const void* view) { return DebugService() && DebugService()->DeleteView(view); }
bool DebugView_DeleteSection(const void* section) { return DebugService() && DebugService()->DeleteSection(section); }
bool DebugView_ViewExists(const void* view) { return DebugService() && DebugService()->ViewExists(view); }
bool DebugView_SectionExists(const void* section) { return DebugService() && DebugService()->SectionExists(section); }

// The controls return nothing, so a caller cannot tell whether one was added. The pointer is read
// once and tested before use.
void DebugView_AddButton(const char* label, int32_t ref, int32_t width, int32_t height) {
    if (DebugViewService* s = DebugService()) s->AddButton(label, ref, width, height);
}
void DebugView_AddCheckBox(const char* label, int32_t ref) {
    if (DebugViewService* s = DebugService()) s->AddCheckBox(label, ref);
}
void DebugView_AddColour(const char* label, int32_t ref) {
    if (DebugViewService* s = DebugService()) s->AddColour(label, ref);
}
void DebugView_AddDropDown(const char* label, int32_t ref, const char* choices) {
    if (DebugViewService* s = DebugService()) s->AddDropDown(label, ref, choices);
}
// The names and values come as bare pointers with count as their only length, so both arrays
// should hold that many entries.
void DebugView_AddDropDownValues(const char* label, int32_t ref, int32_t count, const std::string* names,
                                 const RValue* values) {
    if (DebugViewService* s = DebugService()) s->AddDropDownValues(label, ref, count, names, values);
}
void DebugView_AddSameLine() {
    if (DebugViewService* s = DebugService()) s->AddSameLine();
}
void DebugView_AddSlider(const char* label, int32_t ref, double min, double max, double step) {
    if (DebugViewService* s = DebugService()) s->AddSlider(label, ref, min, max, step);
}
// The limits and step stay doubles here too; any conversion to whole numbers is left to the
// service.
void DebugView_AddSliderInt(const char* label, int32_t ref, double min, double max, double step) {
    if (DebugViewService* s = DebugService()) s->AddSliderInt(label, ref, min, max, step);
}
void DebugView_AddSprite(const char* label, int32_t spriteRef, int32_t frameRef, int32_t width, int32_t height) {
    if (DebugViewService* s = DebugService()) s->AddSprite(label, spriteRef, frameRef, width, height);
}
// Nine int32_t arguments stand in a row, so two exchanged by mistake would still compile; keep the
// order equal to the interface's.
void DebugView_AddSpriteButton(const char* label, int32_t callableRef, int32_t spriteRef, int32_t frameRef,
                               int32_t width, int32_t height, int32_t left, int32_t top, int32_t partWidth,
                               int32_t partHeight, uint32_t background, uint32_t tint) {
    if (DebugViewService* s = DebugService())
        s->AddSpriteButton(label, callableRef, spriteRef, frameRef, width, height, left, top, partWidth,
                                   partHeight, background, tint);
}
void DebugView_AddText(const char* label, int32_t ref) {
    if (DebugViewService* s = DebugService()) s->AddText(label, ref);
}
void DebugView_AddTextInput(const char* label, int32_t ref, const char* type) {
    if (DebugViewService* s = DebugService()) s->AddTextInput(label, ref, type);
}
void DebugView_AddTextSeparator(const char* label, int32_t ref, int32_t alignment) {
    if (DebugViewService* s = DebugService()) s->AddTextSeparator(label, ref, alignment);
}
void DebugView_AddWatch(const char* label, int32_t ref) {
    if (DebugViewService* s = DebugService()) s->AddWatch(label, ref);
}

void DebugView_AddFontGlyphs(const void* data, int32_t length, int32_t size, int32_t range) {
    DebugFontGlyphs f;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The bytes are copied, so the caller may release its buffer afterwards. Null data or a length
    // of zero or less still queues an entry, with empty data.
    if (bytes && length > 0) f.data.assign(bytes, bytes + length);
    f.size = size;
    f.range = range;
    GlyphFiles().push_back(std::move(f));
}

// A view of the live queue, not a copy: adding, taking or resetting changes what it refers to.
const std::vector<DebugFontGlyphs>& DebugView_FontGlyphs() { return GlyphFiles(); }
// Swaps an empty vector in and returns the old contents, so a second call gives nothing until more
// files are added.
std::vector<DebugFontGlyphs> DebugView_TakeFontGlyphs() { return std::exchange(GlyphFiles(), {}); }

// The queue is cleared even when no service is installed, and an installed service stays in place.
void DebugView_Reset() {
    if (DebugViewService* s = DebugService()) s->Reset();
    GlyphFiles().clear();
}
