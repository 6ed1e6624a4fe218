#pragma once
// Pointer devices (the mouse is device 0, touches 0..9) as the game reads them: the state the input
// layer latched for this step, positions in room coordinates through the view under the pointer.

// Button 1..5 of device went down (released: went up) this step; button 0 asks whether none did,
// -1 whether any did; any other button, or a device outside 0..9, gives false.
bool Pointer_ButtonPressed(int device, int button);
bool Pointer_ButtonReleased(int device, int button);

// device_mouse_check_button_pressed, device_mouse_check_button_released, device_mouse_x,
// device_mouse_y.
void PointerFunctions_Register();
