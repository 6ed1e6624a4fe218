#pragma once
// The handlers of the sprite and surface drawing rows of the graphics table, put into their
// rows by name once the table is registered (the table lists the rows; this area owns the drawing).
void SpriteDraw_FillRows();
void SpriteInfo_FillRows();
// The skeleton sprite list built-ins (runner/assets/skeleton_list_builtins.cpp).
void SkeletonLists_FillRows();
void SkeletonAnimation_FillRows();
void SkeletonParts_FillRows();
void SkeletonDraw_FillRows();
void SpriteGetInfo_FillRow();
void SurfaceDraw_FillRows();
// True once the rows above are installed into the graphics table (a program has them when it links
// the installing file).
bool SpriteDraw_RowsInstalled();
