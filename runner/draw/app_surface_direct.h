#pragma once
// The room drawn straight into the frame's own target instead of through the application surface,
// where the pixels come out the same and the device pays for every target it draws into: the
// surface would be copied 1:1 over the whole window, nothing else draws in the window, and game
// code has never been handed the surface's id. The surface keeps its place on the surface stack
// (surface_get_target still names it); only the target under it is the frame's own. Once its id is
// handed out, or something may draw over the room, the surface is given the room drawn so far and
// frames go through it again.
#include <cstdint>

// At the frame start, after the surface is made: whether this frame's room goes straight into
// the frame's own target. A frame that does not, after one that did, first gives the surface the
// last room; the first that does starts the frame from the surface.
bool AppSurfaceDirect_Begin(int windowWidth, int windowHeight);
// While the room of such a frame is drawn: setting the application surface as target binds the
// frame's own targets.
bool AppSurfaceDirect_Active();
// After the room: the surface takes the room now when its id went out or something may draw over it.
void AppSurfaceDirect_EndRoom();
// Game code got the surface's id (application_surface, surface_get_target): from now on frames
// draw through the surface, which first receives the last room.
void AppSurfaceDirect_NoteHandedOut();
// Game restart, tests.
void AppSurfaceDirect_Reset();
