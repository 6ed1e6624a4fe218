#pragma once
// Stand-in for the debug overlay's script-built panels: views, their sections, the controls added to
// them and the debug references the controls are bound to, kept in plain tables. Nothing is drawn,
// no control reads or writes its reference, and queued glyph files are only kept.
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kDebugNoIndex = -1;

// A handle naming a variable of an owner (an instance or a struct), a member or element of what
// another reference names, or the element whose index a second reference holds. Owners are kept as
// given and never dereferenced here.
struct DebugRef {
    enum class Kind { Variable, Element, Member, FromRef };
    Kind kind = Kind::Variable;
    std::string name;
    const void* owner = nullptr;
    int32_t variable = -1;
    int32_t index = kDebugNoIndex;  // Variable, Element, Member
    int32_t parent = -1;            // Element, Member, FromRef
    int32_t indexRef = -1;          // FromRef, and a Variable indexed by a reference
};

int32_t DebugRef_Create(const char* name, const void* owner, int32_t variable, int32_t index);
int32_t DebugRef_CreateIndexed(const char* name, const void* owner, int32_t variable, int32_t indexRef);
int32_t DebugRef_CreateElement(int32_t ref, int32_t index);
int32_t DebugRef_CreateMember(int32_t ref, int32_t variable, int32_t index);
int32_t DebugRef_CreateFromRef(int32_t ref, int32_t indexRef);
int32_t DebugRef_Count();
const DebugRef* DebugRef_Get(int32_t ref);  // null outside the table

struct DBGView;
struct DBGSection;

enum class DbgControlKind {
    Slider, SliderInt, CheckBox, Colour, Watch, TextInput, Text, TextSeparator, SameLine, Sprite, Button,
    SpriteButton, DropDown, DropDownValues
};

struct DBGControl {
    DbgControlKind kind = DbgControlKind::SameLine;
    DBGView* view = nullptr;        // the current view and section when it was added
    DBGSection* section = nullptr;
    bool hasLabel = false;          // without one the overlay shows the reference's own label
    std::string label;
    int32_t ref = -1;               // sprite and sprite button: the sprite reference
    int32_t ref2 = -1;              // sprite and sprite button: the frame reference
    double min = 0, max = 0, step = 0;
    std::string text;               // text input type, text, separator text, drop-down choices text
    std::vector<int64_t> numbers;   // separator alignment, sizes, the sprite button's trailing integers
    std::vector<std::string> names; // drop-down with values: the names and the values' texts
    std::vector<std::string> values;
};

struct DBGSection {
    std::string name;
    bool open = true;
    DBGView* view = nullptr;
};

struct DBGView {
    std::string name;
    bool visible = true;
    int32_t x = -1, y = -1, width = 500, height = 400;
};

DBGView* DebugView_CreateView(const char* name, bool visible, int32_t x, int32_t y, int32_t width, int32_t height);
DBGSection* DebugView_CreateSection(const char* name, bool open);
// Only a view or section the tables still hold is deleted (with its sections and controls); any other
// pointer value is ignored.
void DebugView_DeleteView(const void* view);
void DebugView_DeleteSection(const void* section);
bool DebugView_ViewExists(const void* view);
bool DebugView_SectionExists(const void* section);
// Adds to the current view and section.
void DebugView_AddControl(DBGControl control);
// The drop-down builders: choices from a specification text, or `count` names with their values'
// texts; a null label leaves the reference's own. A reference outside the table adds nothing.
void DebugView_AddDropDown(const char* label, int32_t ref, const char* text);
void DebugView_AddDropDownValues(const char* label, int32_t ref, int32_t count, const std::string* names,
                                 const std::string* values);
const std::vector<DBGControl>& DebugView_Controls();
// A font file for the overlay's glyph atlas.
struct DebugFontGlyphs {
    std::vector<uint8_t> data;
    int32_t size = 8, range = -1;
};
void DebugView_AddFontGlyphs(const void* data, int32_t length, int32_t size, int32_t range);
const std::vector<DebugFontGlyphs>& DebugView_FontGlyphs();
// The queued files, handed over once (the overlay merges them into its atlas).
std::vector<DebugFontGlyphs> DebugView_TakeFontGlyphs();
// The views in creation order, for the overlay's "Views" menu.
int DebugView_ViewCount();
DBGView* DebugView_ViewAt(int index);
// Empties every table (a new run).
void DebugView_Reset();
