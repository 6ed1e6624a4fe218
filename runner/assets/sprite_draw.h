#pragma once
// What sprite drawing shares with its callers: the culling test. The instance a skeleton sprite
// draws with is the area's state (AssetsState::drawInstance): the instance drawings and the draw
// built-ins set it around one call. Main thread only.

// False when a sphere of radius around (x, y, z), taken through the world matrix, lies wholly
// outside one of the view frustum's planes.
bool Sprite_IsVisible(const float point[3], float radius);
