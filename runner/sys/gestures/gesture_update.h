#pragma once
// The once-a-frame gesture update, run at the start of the mouse event pass, and its end with the
// game.

// Advances every recogniser, delivers the events they raised, drops the finished ones and starts
// recognisers for new touches and for pairs that pinch or rotate. In a game where no object has a
// gesture event it does nothing at all.
void Gesture_Update();
// Destroys every recogniser and touch record, clears the event queue and puts the settings back.
void Gesture_Shutdown();
