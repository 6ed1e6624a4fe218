#pragma once
// The GUI pass's transform, built from the GUI settings: window pixels to GUI coordinates scaled
// and offset about the window's centre. The settings record is the GUI built-ins' (they live above
// the drawing area and install it here); its defaults apply until they do.
struct Matrix;

constexpr float kGuiOffsetUnset = 2147483648.0f;

struct GuiSettings {
    int width = -1, height = -1;  // 0 or less: the application surface's size
    bool maximised = false;
    float xScale = 1.0f, yScale = 1.0f;
    float xOffset = kGuiOffsetUnset, yOffset = kGuiOffsetUnset;
};
// Returns true so that it can run from a static initialiser.
bool Draw_SetGuiSettingsSource(const GuiSettings& (*source)());
const GuiSettings& Draw_GuiSettings();

struct GuiTransform {
    float xScale, yScale, xOffset, yOffset;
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
