#pragma once
// The controls of the debug views that game code builds: each is bound to a debug reference and
// reads and writes the game's value through it every frame it is drawn. Two-column controls draw
// their label in the first column and their widget in the second; full-width controls use the row.
// A control whose reference cannot be read is drawn greyed and does not react for that frame.
#include <imgui.h>
#include <json-c/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runner/core/rvalue_local.h"

class DBGControl {
public:
    DBGControl(const char* label, int32_t ref, bool fullWidth);
    DBGControl(const DBGControl&) = delete;
    DBGControl& operator=(const DBGControl&) = delete;
    virtual ~DBGControl() = default;
    virtual void Draw() = 0;
    // The reference's value under its label; controls without a value write nothing.
    virtual void SaveValue(json_object* object);
    // Writes value through the reference when key is its label.
    virtual void LoadValue(const char* key, json_object* value);

    // Intrusive links: a control is in one list at a time (a section's, a view's or the window's)
    // and removing it from the middle must not walk the list.
    DBGControl* next = nullptr;
    DBGControl* prev = nullptr;
    bool fullWidth;  // drawn across the row rather than in the widget column
    int id;          // unique for the run: the UI's id, so controls with the same label stay apart
    bool enabled = true;  // always: no built-in disables a control
    std::string label;  // as given, else the reference's label
    int32_t ref;        // the debug reference read and written; -1 for none
    // As last drawn: greyed (unreadable), and the widget's rectangle in UI pixels.
    bool greyed = false;
    ImVec4 rect{0, 0, 0, 0};

protected:
    // Reads the reference into value; false (and the widget greyed until EndWidget) when it cannot.
    bool BeginWidget(LocalValue* value);
    void EndWidget();
    // Label in the first column; the widget follows in the second.
    void LabelColumn();
    void NextColumn();
    void KeepRect();
    bool Write(const RValue* value);
    bool HasValue() const { return m_hasValue; }
    void SetHasValue(bool has) { m_hasValue = has; }

private:
    bool m_hasValue = true;
};

// A list of controls, first to last.
struct DBGControlList {
    DBGControl* first = nullptr;
    DBGControl* last = nullptr;
    void Append(DBGControl* c);
    void Remove(DBGControl* c);
    void DeleteAll();
};

class DBGButton final : public DBGControl {
public:
    DBGButton(const char* label, int32_t ref, int32_t width, int32_t height);
    void Draw() override;
    int32_t width, height;  // UI pixels; 0 fits the label
};

class DBGCheckBox final : public DBGControl {
public:
    DBGCheckBox(const char* label, int32_t ref) : DBGControl(label, ref, false) {}
    void Draw() override;
    bool state = false;  // the value read this frame, which the widget edits in place
};

class DBGColour final : public DBGControl {
public:
    DBGColour(const char* label, int32_t ref) : DBGControl(label, ref, false) {}
    void Draw() override;
};

class DBGDropDown final : public DBGControl {
public:
    // Items from a choices text: "name[:value],..." (a value follows the previous one, 0 first).
    DBGDropDown(const char* label, int32_t ref, const char* choices);
    // Items from arrays: each a copy of its name and of its value.
    DBGDropDown(const char* label, int32_t ref, int32_t count, const std::string* names, const RValue* values);
    ~DBGDropDown() override;
    void Draw() override;
    // The item shown for a value: the first whose value equals it, else 0.
    int Selection(const RValue* value, bool readable) const;

    std::vector<std::string> names;
    std::vector<int64_t> numbers;     // items from a choices text
    std::vector<LocalValue> values;   // items from arrays
    bool fromText;                    // which of the two lists holds the items
};

class DBGSameLine final : public DBGControl {
public:
    DBGSameLine() : DBGControl("", -1, true) { SetHasValue(false); }
    void Draw() override { ImGui::SameLine(); }
};

class DBGSlider : public DBGControl {
public:
    DBGSlider(const char* label, int32_t ref, double min, double max, double step)
        : DBGControl(label, ref, false), min(min), max(max), step(step) {}
    void Draw() override;
    double min, max, step;  // the range; a step of 0 or less slides continuously
};

class DBGSliderInt final : public DBGSlider {
public:
    using DBGSlider::DBGSlider;
    void Draw() override;
};

class DBGSprite : public DBGControl {
public:
    DBGSprite(const char* label, int32_t spriteRef, int32_t frameRef, int32_t width, int32_t height, bool fullWidth);
    void Draw() override;
    // References reading the sprite index and frame number; the shown size in UI pixels (0: the
    // frame's, the height following the width's scale).
    int32_t spriteRef, frameRef, width, height;

protected:
    // The sprite and its frame index (negative numbers count from the end); false without a frame.
    bool Frame(class CSprite** sprite, int32_t* frame, bool* readable) const;
};

class DBGSpriteButton final : public DBGSprite {
public:
    DBGSpriteButton(const char* label, int32_t callableRef, int32_t spriteRef, int32_t frameRef, int32_t width,
                    int32_t height, int32_t left, int32_t top, int32_t partWidth, int32_t partHeight,
                    uint32_t background, uint32_t tint);
    void Draw() override;
    // The reference to the function or method called on a click, and the part of the frame shown
    // (pixels from its top-left; a size of 0 or less reaches the frame's edge).
    int32_t callableRef, left, top, partWidth, partHeight;
    uint32_t background, tint;  // colours as 0xAABBGGRR
};

class DBGText final : public DBGControl {
public:
    DBGText(const char* label, int32_t ref) : DBGControl(label, ref, true) { SetHasValue(false); }
    void Draw() override;
};

class DBGTextInput final : public DBGControl {
public:
    static constexpr int kBufferSize = 1024;
    DBGTextInput(const char* label, int32_t ref, const char* type);
    void Draw() override;
    // Writes the edited text converted by the type letter.
    void WriteText(const char* text);
    char buffer[kBufferSize] = "";  // the text being edited; longer values are cut
    std::string type;  // first letter: d/i integer, f/g/r real, anything else text
};

class DBGTextSeparator final : public DBGControl {
public:
    DBGTextSeparator(const char* label, int32_t ref, int32_t alignment);
    void Draw() override;
    float alignment;  // of the label across the row: 0 left, 0.5 centre, 1 right
};

class DBGWatch final : public DBGControl {
public:
    DBGWatch(const char* label, int32_t ref) : DBGControl(label, ref, false) { SetHasValue(false); }
    void Draw() override;
};

// The text a value shows as ("unset" for an unset value).
std::string DebugValue_Text(const RValue* value);
// Unreadable references and controls without one: "Unable to evaluate", or the label without one.
std::string DebugControl_RefText(int32_t ref, const std::string& label);
