/*
 * Keeps the drawing area's single shared record, built on first call.
 */
#include "runner/draw/draw_area_state.h"

#include "runner/draw/camera.h"

DrawAreaState& DrawArea_State() {
    static auto* state = new DrawAreaState();
    return *state;
}
