#pragma once
// Text: the current font and alignments, breaking UTF-8 text into lines, placing and drawing the
// lines with the current font, measuring, and laying out the text elements of room layers.
// Main thread only.
#include <cstdint>

struct FontEffects;
class TextFace;

struct TextLine {
    TextLine* next = nullptr;  // the line below; null for the last
    uint32_t* text = nullptr;  // zero-terminated, inside the list's buffer
    // Text elements only.
    float x = 0, y = 0;  // the line's offset in the block, pixels, after alignment
    float gap = 0;  // added after each space
    float width = 0;    // pixels, spacing included
    bool last = false;  // last line of its paragraph
    int32_t words = 0;  // words on the line, for justified text's gaps
};

// Lines are zero-terminated runs inside one decoded buffer that the list owns.
struct TextLineList {
    TextLine* head = nullptr;  // the first line; owned
    TextLine* tail = nullptr;  // the last line
    int32_t count = 0;         // lines
    uint32_t* buffer = nullptr;  // the decoded code points, split into lines in place; owned
    int32_t length = 0;  // code points in the buffer

    TextLineList() = default;
    ~TextLineList() { Clear(); }
    TextLineList(const TextLineList&) = delete;
    TextLineList& operator=(const TextLineList&) = delete;

    void Clear();
    // Decodes UTF-8 into the buffer (replacing what was there); a sequence cut off by the
    // terminator ends the text.
    void Decode(const char* text);
    TextLine* Append(uint32_t* text);
};

// State. An index that names no font leaves -1 (the default font).
void GR_Text_SetFont(int32_t font);
int32_t GR_Text_GetFont();
// 1 and 2 are kept, anything else becomes 0.
void GR_Text_SetHAlign(int32_t align);
void GR_Text_SetVAlign(int32_t align);
int32_t GR_Text_GetHAlign();
int32_t GR_Text_GetVAlign();
// Game end: default font, alignments 0, the game's draw colour at alpha 255.
void GR_Text_Reset();

// Breaks with the current font; a negative width does not wrap.
void GR_Text_BreakLines(const char* text, int32_t width, TextLineList* list);

// A negative separation takes the line height; a negative width does not wrap.
void GR_Text_Draw(float x, float y, const char* text, int32_t sep, int32_t width);
void GR_Text_DrawColour(float x, float y, const char* text, int32_t sep, int32_t width, uint32_t c1, uint32_t c2,
                        uint32_t c3, uint32_t c4, float alpha);
void GR_Text_DrawTransformed(float x, float y, const char* text, int32_t sep, int32_t width, float xscale,
                             float yscale, float angle);
void GR_Text_DrawTransformedColour(float x, float y, const char* text, int32_t sep, int32_t width, float xscale,
                                   float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                   float alpha);
int32_t GR_Text_Width(const char* text, int32_t sep, int32_t width);
int32_t GR_Text_Height(const char* text, int32_t sep, int32_t width);

// Text elements. Alignment: low byte horizontal (0 left, 1 centre, 2 right, 3 justify), next byte
// vertical (0 top, 1 middle, 2 bottom).
void GR_Text_LayoutElement(const char* text, TextLineList* list, float frameWidth, float frameHeight,
                           int32_t alignment, bool wrap, float charSpacing, float lineSpacing,
                           float paragraphSpacing, float* widest, float* totalHeight);
void GR_Text_DrawElementLines(float x, float y, TextLineList* list, float charSpacing,
                              const FontEffects* effects, bool baseline);

// The font at the current index when it exists, else the default font (made on first use); null
// only without fonts.
TextFace* Text_CurrentFace();
// The separators the breaking treats as spaces.
bool Text_IsBreakSpace(uint32_t code);
