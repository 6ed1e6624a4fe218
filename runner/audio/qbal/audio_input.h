#pragma once
// Audio inputs: capture devices opened by name under handles from a pool that hands out the oldest
// released handle first.
// Shut-down: every capturing input stops, and all inputs are forgotten.
void Input_DeleteAll();
