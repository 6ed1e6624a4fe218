#pragma once
// SDL input as the frame loop meets it: events pushed into SDL's queue, drained by the window's
// message pump and latched by the step's input phase.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/window/messages.h"
#include "runner/input/input.h"
#include "runner/input/pointer_slots.h"
#include "runner/shell/window.h"

namespace sdlinput {

// No pointer down and input started afresh.
inline void Start() {
    std::fill(IO_PointerSlots(), IO_PointerSlots() + kPointerSlots, PointerSlot{});
    IO_Init();
}
// Started afresh with the first latch taken.
inline void Restart() {
    Start();
    IO_Update();
}
inline void Step() {
    Window_ProcessMessages();
    IO_Update();
}
inline void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
inline void MouseTo(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
}
inline void LeftButton(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    Push(e);
}
// Without a window the finger is at (0, 0).
inline void Finger(bool down, SDL_FingerID id) {
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.fingerId = id;
    Push(e);
}
inline void Key(SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = scancode;
    Push(e);
}

}  // namespace sdlinput
