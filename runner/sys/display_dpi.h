#pragma once
// Dots per inch of the screen that shows the window (the first screen without a window); 96 when
// the system cannot say.
float Display_GetDpiX();
float Display_GetDpiY();
