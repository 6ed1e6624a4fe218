#pragma once
// Puts the real window, graphics device, input, update and rooms into the frame loop's hook table:
// its process steps and its stages.
void Runner_InstallLoop();
