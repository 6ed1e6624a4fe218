#pragma once
// The built-in font, drawn whenever the current font index is not a font: made on first need from
// the compiled-in record (named "builtin", not in the table) and destroyed at shutdown.
class CFontVH;

CFontVH* DefaultFont();
void DefaultFont_Free();
