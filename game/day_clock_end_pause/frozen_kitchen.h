#pragma once
// The frozen kitchen behind the end-of-day screen and the pause overlay. Both owners carry the
// variables scr_pause works on (paused, ibg0, ibg00, ibg1, ibg2, isurface, surfaces, spr_surface_1/2)
// and xscale, yscale: room units per pixel of the captured frame, and picture_x, picture_y: the view's
// corner it was taken at.
#include "game/base/game_code.h"

// Create: the scales, the kitchen's background ids and how many sprites hold the picture.
void FrozenKitchen_Setup(QBObjectBase* self);
// The captured surface into one sprite (or two halves), then the surface is freed.
void FrozenKitchen_TakePicture(QBObjectBase* self);
// The picture, where the view stood when it was taken, under the 0.55 black veil over the play area
// (black where the view reaches past it); a black play area without a picture or on a slow device.
void FrozenKitchen_Draw(QBObjectBase* self);
// Room End: a room left while frozen never reaches the unfreeze, so the picture and any surface
// still held go here.
void FrozenKitchen_Release(QBObjectBase* self);
