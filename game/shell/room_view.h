#pragma once
// The screen fit as the rooms apply it: scr_smart_view fits once at start-up; a room with a view of
// its own puts its camera where the fit says, and the rooms that span a wide view make the
// platform-2 edge copy in their creation code.
class QBObjectBase;

// Camera 0 of the room takes the fitted view (global.width/height at global.x1/y1) and the port the
// window's size; a room without views keeps only the globals.
void Shell_ApplyView(QBObjectBase* self, QBObjectBase* other);
// On platform 2 with a view wider than 1600, global.x1/x2 take the full-width edges xx1/xx2.
void Shell_WideEdges();
