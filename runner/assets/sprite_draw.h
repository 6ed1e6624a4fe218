#pragma once
// What sprite drawing shares with its callers: the instance a skeleton sprite draws with, and the
// culling test. Main thread only.
class CInstance;

// The instance whose own skeleton a skeleton sprite is drawn with; null for none. The instance
// drawings and the draw built-ins set it around one call.
extern CInstance* CurrentDrawInstance;

// False when a sphere of radius around (x, y, z), taken through the world matrix, lies wholly
// outside one of the view frustum's planes.
bool Sprite_IsVisible(const float point[3], float radius);
