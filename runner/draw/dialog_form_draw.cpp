/*
 * Draws the open in-window form: a centred frame with a caption, a wrapped prompt, up to two input
 * fields and one or two buttons. Each draw asks for the current form, lays its prompt out again
 * only if the text or width changed, sizes the frame from that, and hands the frame and button
 * rectangles back to the form's state. The layout and the textures of shaped lines are kept
 * between frames, and a draw with no open form lets them go. While a form is modal, an installed
 * callback draws whole frames that hold nothing else.
 */
#include "runner/draw/dialog_form_draw.h"

#include <algorithm>
#include <string>

#include "platform/text/utf8.h"
#include "runner/core/draw_state.h"
#include "runner/draw/dialog_prompt.h"
#include "runner/draw/draw_state.h"
#include "runner/draw/shapes.h"
#include "runner/draw/text_layout.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/view.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/window.h"
#include "runner/input/dialog_form.h"
#include "runner/core/core_state.h"

namespace {

constexpr int kPad = 10, kFieldHeight = 22, kButtonWidth = 70, kButtonHeight = 24;
constexpr int32_t kFace = 0xF0F0F0, kEdge = 0x404040, kInk = 0x000000, kField = 0xFFFFFF, kFocus = 0xD77800;

// The game's colour, alpha, font and alignments, put back when the form is drawn.
struct SavedTextState {
    uint32_t colour = GR_Draw_GetColour();
    int32_t font = GR_Text_GetFont(), halign = GR_Text_GetHAlign(), valign = GR_Text_GetVAlign();
    // The members above are initialised before this body runs, so they hold the game's values by
    // the time the form's own settings replace them.
    SavedTextState() {
        GR_Text_SetFont(-1);
        GR_Text_SetHAlign(0);
        GR_Text_SetVAlign(0);
        GR_Draw_SetAlpha(1);
    }
    ~SavedTextState() {
        Core_State().draw.colour = colour;
        GR_Text_SetFont(font);
        GR_Text_SetHAlign(halign);
        GR_Text_SetVAlign(valign);
    }
};

void Box(const ScreenRect& r, int32_t fill, int32_t edge) {
    GR_Draw_SetColour(fill);
    // The far corner is given as the last pixel inside: x 10 with width 70 ends at 79. Fill and
    // outline use the same corners, so the edge lies within the rectangle.
    GR_Draw_Rectangle(float(r.x), float(r.y), float(r.x + r.w - 1), float(r.y + r.h - 1), false);
    GR_Draw_SetColour(edge);
    GR_Draw_Rectangle(float(r.x), float(r.y), float(r.x + r.w - 1), float(r.y + r.h - 1), true);
}

void Text(int x, int y, const std::string& text, int width = -1) {
    GR_Draw_SetColour(kInk);
    GR_Text_Draw(float(x), float(y), text.c_str(), -1, width);
}

std::string Utf8(const std::u32string& line) {
    // Room for four bytes a character, the most UTF-8 needs, and one spare; the string is then cut
    // to what was written.
    std::string out(line.size() * 4 + 1, '\0');
    char* at = out.data();
    for (char32_t c : line) Utf8_PutChar(&at, uint32_t(c));
    out.resize(size_t(at - out.data()));
    return out;
}

struct LaidOut {
    bool valid = false;
    std::string text;
    int width = 0;
    DialogPrompt prompt;
};
LaidOut& LastLayout() {
    static LaidOut laid;
    return laid;
}

// The shaped lines' pictures while a form shows, one texture a line; let go when no form shows.
struct ShapedPicture {
    std::u32string text;
    int texture = -1, width = 0, height = 0, baseline = 0;
};
std::vector<ShapedPicture>& ShapedPictures() {
    static std::vector<ShapedPicture> pictures;
    return pictures;
}
// Lines drawn as plain text or whose rendering failed have no texture and are passed over.
void FreeShapedPictures() {
    for (ShapedPicture& p : ShapedPictures())
        if (p.texture >= 0) GR_Texture_Free(p.texture);
    ShapedPictures().clear();
}
// Keeps one picture per line number and renders it again when that line's text changes. The
// returned reference holds only until the next call, which may grow the vector and move its
// elements.
const ShapedPicture& Picture(const DialogPrompt& prompt, size_t line) {
    std::vector<ShapedPicture>& pictures = ShapedPictures();
    if (pictures.size() <= line) pictures.resize(line + 1);
    ShapedPicture& p = pictures[line];
    if (p.text == prompt.lines[line] && p.texture >= 0) return p;
    if (p.texture >= 0) GR_Texture_Free(p.texture);
    // Starting from a fresh entry puts the texture back to -1, so a failed rendering does not
    // leave the freed id behind to be drawn or freed again.
    p = ShapedPicture{prompt.lines[line]};
    ShapedBitmap bitmap;
    if (ShapedLine_Render(prompt.shaped[line], prompt.face, prompt.pixels, &bitmap)) {
        p.texture = GR_Texture_CreateFromAlpha(bitmap.width, bitmap.height, bitmap.alpha.data());
        p.width = bitmap.width, p.height = bitmap.height, p.baseline = bitmap.baseline;
    }
    return p;
}

// The prompt in its own font, each line at the left, or at the right when it reads right to left;
// a shaped line is its picture, its baseline where the font's would be.
void Prompt(const DialogPrompt& prompt, int x, int y, int width) {
    GR_Text_SetFont(prompt.font);
    const int lineHeight = GR_Text_Height("W", -1, -1);
    for (size_t i = 0; i < prompt.lines.size(); ++i) {
        if (i < prompt.shaped.size() && !prompt.shaped[i].glyphs.empty()) {
            const ShapedPicture& p = Picture(prompt, i);
            if (p.texture >= 0) {
                // The picture's edge holds a margin of the line's height over its glyphs.
                const float left = float(prompt.rightToLeft ? x + width - p.width : x) - (p.width - prompt.shaped[i].width) / 2;
                // The baseline is put at 0.8 of the line height: with y 100, lines of 20 and a
                // picture baseline of 22, the top is 100 + 16 - 22 = 94.
                const float top = float(y) + float(lineHeight) * 0.8f - float(p.baseline);
                GR_Texture_Draw(p.texture, 0, 0, left, top, 1, 1, 0, kInk, 1);
            }
        } else {
            const std::string text = Utf8(prompt.lines[i]);
            Text(prompt.rightToLeft ? x + width - GR_Text_Width(text.c_str(), -1, -1) : x, y, text);
        }
        // Moves on even when a picture could not be made, so the prompt takes up exactly the
        // height PromptHeight reserved.
        y += lineHeight;
    }
    // Back to the form's own font, in which the fields and buttons are measured and drawn next.
    GR_Text_SetFont(-1);
}

int PromptHeight(const DialogPrompt& prompt) {
    GR_Text_SetFont(prompt.font);
    const int height = int(prompt.lines.size()) * GR_Text_Height("W", -1, -1);
    GR_Text_SetFont(-1);
    return height;
}

void Button(const ScreenRect& r, const char* label) {
    Box(r, kFace, kEdge);
    Text(r.x + (r.w - GR_Text_Width(label, -1, -1)) / 2, r.y + (r.h - GR_Text_Height("W", -1, -1)) / 2, label);
}

// A modal form's frame: the window's colour and the form, nothing of the game.
bool ModalFrame() {
    if (Run_QuitRequested() || !GR_D3D_BeginFrame()) return false;
    const int w = Window_ClientWidth(), h = Window_ClientHeight();
    GR_D3D_SetViewport(0, 0, w, h);
    GR_Draw_Clear(Window_GetColour());
    Draw_DialogForm(w, h);
    GR_D3D_EndFrame(true);
    return true;
}
// Initialising this constant at program start is what installs the callback; its value is not
// read.
[[maybe_unused]] const bool g_modalFrameInstalled = WindowForm_InstallModalFrame(ModalFrame);

}  // namespace

void Draw_DialogForm(int windowWidth, int windowHeight) {
    const WindowFormState* s = WindowForm_Current();
    if (!s) {
        // With no form open, the textures are freed and the layout is marked stale, so
        // Draw_DialogFormPrompt gives null and the next form is laid out anew even if its text is
        // the same.
        if (!ShapedPictures().empty()) FreeShapedPictures();
        LastLayout().valid = false;
        return;
    }
    // Has to come before the first measurement, as the line heights below are those of font -1.
    // The destructor puts the game's settings back when the function returns.
    SavedTextState saved;
    GR_D3D_SetDefaultView(0, 0, float(windowWidth), float(windowHeight), 0);
    const DialogForm& f = s->form;
    const int fields = f.kind == DialogKind::Login ? 2 : f.kind == DialogKind::Input ? 1 : 0;
    // At most 480 wide and at least 160: a window of 400 gives 380, and from 500 upwards the width
    // stays 480, so resizing a large window does not cause a new layout.
    const int width = std::max(160, std::min(windowWidth - 2 * kPad, 480));
    const int lineHeight = GR_Text_Height("W", -1, -1);
    // The form grows with its prompt, as many lines as the prompt wraps to.
    const int promptWidth = width - 2 * kPad;
    // Laid out once per prompt and width: shaping opens faces and asks the system for one.
    LaidOut& laid = LastLayout();
    if (!laid.valid || laid.text != f.text || laid.width != promptWidth) {
        laid.prompt = DialogPrompt_Layout(f.text, promptWidth);
        laid.text = f.text, laid.width = promptWidth, laid.valid = true;
    }
    const DialogPrompt& prompt = laid.prompt;
    // An empty text is still laid out as one empty line, so it is tested here to keep the form
    // from reserving a blank row.
    const int promptHeight = f.text.empty() ? 0 : PromptHeight(prompt);
    // This sum has to match the steps of y below. With lines of 16, a message of one line takes 10
    // + 16 + 10 + 16 + 10 + 24 + 10 = 96, and its button starts at 62.
    const int height = kPad + lineHeight + kPad + promptHeight + fields * (kFieldHeight + kPad) + kPad +
                       kButtonHeight + kPad;
    // A form taller than the window starts at the top edge, so its caption stays in view.
    const ScreenRect frame{(windowWidth - width) / 2, std::max(0, (windowHeight - height) / 2), width, height};
    Box(frame, kFace, kEdge);
    int y = frame.y + kPad;
    Text(frame.x + kPad, y, f.caption);
    y += lineHeight + kPad;
    if (promptHeight > 0) Prompt(prompt, frame.x + kPad, y, promptWidth);
    y += promptHeight;
    for (int i = 0; i < fields; ++i) {
        y += kPad;
        const ScreenRect box{frame.x + kPad, y, promptWidth, kFieldHeight};
        Box(box, kField, i == s->focus ? kFocus : kEdge);
        // The second field shows eight stars for any text that is not empty, which gives away
        // neither the text nor its length.
        const std::string shown = i == 1 ? std::string(s->fields[1].size() ? 8 : 0, '*') : s->fields[i];
        Text(box.x + 4, box.y + (kFieldHeight - lineHeight) / 2, shown + (i == s->focus ? "|" : ""));
        y += kFieldHeight;
    }
    y += kPad;
    const bool hasCancel = f.kind != DialogKind::Message;
    // OK moves left to make room for Cancel: in a frame 480 wide, Cancel starts at 400 and OK at
    // 320, with 10 between them; alone, OK takes the place at 400.
    const ScreenRect ok{frame.x + frame.w - kPad - kButtonWidth - (hasCancel ? kButtonWidth + kPad : 0), y, kButtonWidth,
                        kButtonHeight};
    const ScreenRect cancel{frame.x + frame.w - kPad - kButtonWidth, y, kButtonWidth, kButtonHeight};
    const bool question = f.kind == DialogKind::Question;
    Button(ok, question ? "Yes" : "OK");
    if (hasCancel) Button(cancel, question ? "No" : "Cancel");
    // The rectangles passed on are the very ones drawn, and an empty one stands for the cancel
    // button of a plain message.
    WindowForm_SetLayout(frame, ok, hasCancel ? cancel : ScreenRect{});
}

const DialogPrompt* Draw_DialogFormPrompt() { return LastLayout().valid ? &LastLayout().prompt : nullptr; }
