#pragma once
// Win32_MessageBox for a failure: an error box over everything; without a box (switched off, or no
// display to show one on) the text goes to standard error after "Error: ". 1 when shown, else 0.
int Win32_ErrorBox(const char* text);
