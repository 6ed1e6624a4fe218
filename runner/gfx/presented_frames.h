#pragma once
// The presented-frame counter: advanced once for every frame the display presents. The glyph cache
// stamps its cells with it to know which ones the frame's queued quads still sample.
int Debug_PresentedFrameCount();
