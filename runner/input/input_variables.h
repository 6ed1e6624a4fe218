#pragma once
// The built-in variables of the keyboard and mouse state, read from and written to device 0 and the
// frame copy: mouse_button, mouse_lastbutton, keyboard_key, keyboard_lastkey, keyboard_lastchar and
// keyboard_string, registered in that order.
void IO_RegisterBuiltinVariables();
