#pragma once
// The divisor texture loading shrinks game-data pages by (texture_global_scale): 1 at start-up. The
// built-in admits only positive powers of two; loading reads it as it is.
int TextureGlobalScale();
void TextureGlobalScale_Set(int scale);
