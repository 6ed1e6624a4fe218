/*
 * Maps the window's cursor shapes to SDL's system cursors, creating each on first use and keeping
 * it in a table until Platform_FreeCursors. Visibility is switched separately from the shape.
 */
#include "platform/window/cursors.h"

#include <SDL2/SDL.h>

namespace {
SDL_Cursor* g_cursors[static_cast<int>(CursorShape::Count)] = {};

SDL_SystemCursor SystemCursorFor(CursorShape shape) {
    switch (shape) {
        case CursorShape::Cross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case CursorShape::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
        case CursorShape::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
        case CursorShape::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
        case CursorShape::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
        case CursorShape::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
        case CursorShape::Wait: return SDL_SYSTEM_CURSOR_WAIT;
        case CursorShape::Hand: return SDL_SYSTEM_CURSOR_HAND;
        case CursorShape::No: return SDL_SYSTEM_CURSOR_NO;
        case CursorShape::AppStarting: return SDL_SYSTEM_CURSOR_WAITARROW;
        case CursorShape::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
        default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}
}  // namespace

void Platform_SetCursor(CursorShape shape) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (shape == CursorShape::None || shape == CursorShape::None2) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // The shape indexes the table directly, so a number cast from outside the enum, or Count
    // itself, must be turned away first.
    const int index = static_cast<int>(shape);
    if (index < 0 || index >= static_cast<int>(CursorShape::Count)) return;
    // A failed creation leaves the slot null: the previous cursor stays in use and the next
    // request tries again.
    if (!g_cursors[index]) g_cursors[index] = SDL_CreateSystemCursor(SystemCursorFor(shape));
    if (g_cursors[index]) SDL_SetCursor(g_cursors[index]);
    // Needed even for an unchanged shape, because an earlier None may have hidden the cursor.
    SDL_ShowCursor(SDL_ENABLE);
}

void Platform_FreeCursors() {
    for (SDL_Cursor*& c : g_cursors) {
        if (c) SDL_FreeCursor(c);
        // Clearing the slot lets a later Platform_SetCursor create the cursor anew instead of
        // using a freed one.
        c = nullptr;
    }
}
