/*
 * Sets up the 2D camera for a room area as matrix 0 (view) and matrix 1 (projection), and answers
 * small depth and display queries.
 */
#include "runner/shell/graphics_view.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/matrix.h"
#include "runner/shell/window.h"

float Graphics_ClampDepth(float depth) { return std::clamp(depth, -16000.0f, 16000.0f); }

void Graphics_BuildViewArea(float x, float y, float width, float height, float angle, float heightSign, Matrix* view,
                            Matrix* projection) {
    // Turning the area turns the up vector: angle 0 gives (0, 1), angle 90 gives (-1, 0).
    const float a = -angle * kDegToRad;
    const float eye[3] = {x + width / 2, y + height / 2, -16000.0f};
    const float target[3] = {eye[0], eye[1], 0.0f};
    const float up[3] = {std::sin(a), std::cos(a), 0.0f};
    Matrix_BuildLookAt(view, eye, target, up);
    // With the eye at z -16000, depth 0 lies halfway and depth 16000 falls on the far plane.
    Matrix_BuildOrtho(projection, width, height * heightSign, 1.0f, 32000.0f);
}

void Graphics_SetViewArea(float x, float y, float width, float height, float angle) {
    Matrix view, projection;
    Graphics_BuildViewArea(x, y, width, height, angle, Surface_RenderTargetSign(), &view, &projection);
    GR_Matrix_Set(0, view);
    GR_Matrix_Set(1, projection);
}

float Display_GetFrequency() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    auto* window = static_cast<SDL_Window*>(Window_Handle());
    // Without a window the first display is asked; a negative index means SDL found none.
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return static_cast<float>(mode.refresh_rate);
}
