#pragma once
// The system cursors, in the window's table order.
enum class CursorShape {
    Arrow, None, Cross, IBeam, SizeNESW, SizeNS, SizeNWSE, SizeWE, UpArrow, Wait, Hand, No, AppStarting,
    Help, SizeAll, None2, Count
};

// Shows the cursor of that shape over the window (None and None2 hide it). SDL has no up-arrow or
// help cursor: both show the arrow. Nothing happens without video.
void Platform_SetCursor(CursorShape shape);
// Frees the loaded cursors (window teardown).
void Platform_FreeCursors();
