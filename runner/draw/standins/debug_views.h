#pragma once
// The debug overlay's script-built views as the dbg_* built-ins and ref_create reach them. The
// overlay sits above this area and installs its views and reference table (`DebugViews_Install`);
// without it nothing is made: makers give -1, builders add nothing, views and sections are null.
// The glyph files queued for the overlay's font atlas are kept here.
#include <cstdint>
#include <string>
#include <vector>

class QBObjectBase;
struct RValue;

// No array index: the whole variable.
constexpr int32_t kDebugNoIndex = INT32_MIN;

// What the overlay installs. Labels may be null (the reference's own label is used); reference
// arguments are indices into the reference table. Views and sections are opaque handles.
class DebugViewService {
public:
    virtual ~DebugViewService() = default;
    virtual int32_t RefCreate(const char* name, QBObjectBase* owner, int32_t slot, int32_t index) = 0;
    virtual int32_t RefCreateIndexedByRef(const char* name, QBObjectBase* owner, int32_t slot, int32_t indexRef) = 0;
    virtual int32_t RefCreateElement(int32_t base, int32_t index) = 0;
    virtual int32_t RefCreateMember(int32_t base, int32_t slot, int32_t index) = 0;
    virtual int32_t RefCreateElementByRef(int32_t base, int32_t indexRef) = 0;
    virtual int32_t RefCount() const = 0;

    virtual void* AddView(const char* name, bool visible, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void* AddSection(const char* name, bool open) = 0;
    virtual bool DeleteView(const void* view) = 0;
    virtual bool DeleteSection(const void* section) = 0;
    virtual bool ViewExists(const void* view) const = 0;
    virtual bool SectionExists(const void* section) const = 0;

    virtual void AddButton(const char* label, int32_t ref, int32_t width, int32_t height) = 0;
    virtual void AddCheckBox(const char* label, int32_t ref) = 0;
    virtual void AddColour(const char* label, int32_t ref) = 0;
    virtual void AddDropDown(const char* label, int32_t ref, const char* choices) = 0;
    virtual void AddDropDownValues(const char* label, int32_t ref, int32_t count, const std::string* names,
                                   const RValue* values) = 0;
    virtual void AddSameLine() = 0;
    virtual void AddSlider(const char* label, int32_t ref, double min, double max, double step) = 0;
    virtual void AddSliderInt(const char* label, int32_t ref, double min, double max, double step) = 0;
    virtual void AddSprite(const char* label, int32_t spriteRef, int32_t frameRef, int32_t width, int32_t height) = 0;
    virtual void AddSpriteButton(const char* label, int32_t callableRef, int32_t spriteRef, int32_t frameRef,
                                 int32_t width, int32_t height, int32_t left, int32_t top, int32_t partWidth,
                                 int32_t partHeight, uint32_t background, uint32_t tint) = 0;
    virtual void AddText(const char* label, int32_t ref) = 0;
    virtual void AddTextInput(const char* label, int32_t ref, const char* type) = 0;
    virtual void AddTextSeparator(const char* label, int32_t ref, int32_t alignment) = 0;
    virtual void AddWatch(const char* label, int32_t ref) = 0;

    // A new run: every view, section, control and reference dropped.
    virtual void Reset() = 0;
};

// Installed once, from the overlay's static initialiser; null takes it out.
void DebugViews_Install(DebugViewService* service);

// --- references (the table only grows) ---
int32_t DebugRef_Create(const char* name, QBObjectBase* owner, int32_t slot, int32_t index);
int32_t DebugRef_CreateIndexedByRef(const char* name, QBObjectBase* owner, int32_t slot, int32_t indexRef);
int32_t DebugRef_CreateElement(int32_t base, int32_t index);
int32_t DebugRef_CreateMember(int32_t base, int32_t slot, int32_t index);
int32_t DebugRef_CreateFromRef(int32_t base, int32_t indexRef);
int32_t DebugRef_Count();

// --- views and sections ---
void* DebugView_CreateView(const char* name, bool visible, int32_t x, int32_t y, int32_t width, int32_t height);
void* DebugView_CreateSection(const char* name, bool open);
bool DebugView_DeleteView(const void* view);
bool DebugView_DeleteSection(const void* section);
bool DebugView_ViewExists(const void* view);
bool DebugView_SectionExists(const void* section);

// --- controls, added to the current section of the current view ---
void DebugView_AddButton(const char* label, int32_t ref, int32_t width, int32_t height);
void DebugView_AddCheckBox(const char* label, int32_t ref);
void DebugView_AddColour(const char* label, int32_t ref);
void DebugView_AddDropDown(const char* label, int32_t ref, const char* choices);
void DebugView_AddDropDownValues(const char* label, int32_t ref, int32_t count, const std::string* names,
                                 const RValue* values);
void DebugView_AddSameLine();
void DebugView_AddSlider(const char* label, int32_t ref, double min, double max, double step);
void DebugView_AddSliderInt(const char* label, int32_t ref, double min, double max, double step);
void DebugView_AddSprite(const char* label, int32_t spriteRef, int32_t frameRef, int32_t width, int32_t height);
void DebugView_AddSpriteButton(const char* label, int32_t callableRef, int32_t spriteRef, int32_t frameRef,
                               int32_t width, int32_t height, int32_t left, int32_t top, int32_t partWidth,
                               int32_t partHeight, uint32_t background, uint32_t tint);
void DebugView_AddText(const char* label, int32_t ref);
void DebugView_AddTextInput(const char* label, int32_t ref, const char* type);
void DebugView_AddTextSeparator(const char* label, int32_t ref, int32_t alignment);
void DebugView_AddWatch(const char* label, int32_t ref);

// A font file for the overlay's glyph atlas.
struct DebugFontGlyphs {
    std::vector<uint8_t> data;  // the TrueType or OpenType file's bytes
    // Pixel size, and the glyph range number (0 Greek .. 7 Vietnamese; other values Latin).
    int32_t size = 8, range = -1;
};
void DebugView_AddFontGlyphs(const void* data, int32_t length, int32_t size, int32_t range);
const std::vector<DebugFontGlyphs>& DebugView_FontGlyphs();
// The queued files, handed over once (the overlay merges them into its atlas).
std::vector<DebugFontGlyphs> DebugView_TakeFontGlyphs();

// A new run: the views and references dropped, the glyph queue emptied.
void DebugView_Reset();
