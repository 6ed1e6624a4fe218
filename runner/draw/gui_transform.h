#pragma once
// The GUI pass's transform, built from the GUI settings: window pixels to GUI coordinates scaled
// and offset about the window's centre. The settings record is the GUI built-ins' (they live above
// the drawing area and install it here); its defaults apply until they do.
struct Matrix;

constexpr float kGuiOffsetUnset = 2147483648.0f;

struct GuiSettings {
    int width = -1, height = -1;  // 0 or less: the application surface's size
    bool maximised = false;       // display_set_gui_maximize: the scales and offsets below apply
    float xScale = 1.0f, yScale = 1.0f;  // window pixels per GUI unit, when maximised
    // Window pixels from the top-left corner to the GUI origin, when maximised; kGuiOffsetUnset: 0.
    float xOffset = kGuiOffsetUnset, yOffset = kGuiOffsetUnset;
};
// Returns true so that it can run from a static initialiser.
bool Draw_SetGuiSettingsSource(const GuiSettings& (*source)());
const GuiSettings& Draw_GuiSettings();

// The view matrix's terms: scale, then offset (window pixels, about the window's centre).
struct GuiTransform {
    float xScale, yScale, xOffset, yOffset;  // as they enter the matrix
};
// The view matrix (scale, then the offset and depth 16000) and its inverse, which is kept as the
// global GUI inverse; any output may be null.
GuiTransform Draw_BuildGUIMatrices(Matrix* view, Matrix* inverse);
// The global GUI inverse as last built (identity before the first build).
const Matrix& Draw_GUIInverse();
// Rebuilds the GUI view matrix and culling rectangle (the GUI settings changed during the GUI pass).
void Draw_UpdateGUIView();
// The GUI pass's viewport and projection, then Draw_UpdateGUIView's work.
void Draw_SetupGUIPass();
