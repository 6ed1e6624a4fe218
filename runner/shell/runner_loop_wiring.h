#pragma once
// Puts the real window, graphics device, input, frame loop, update and rooms into the start-up
// hooks and the frame loop's stage hooks.
void Runner_InstallLoop();
