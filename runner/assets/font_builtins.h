#pragma once
// The font_* rows of the graphics table are filled from font_builtins.cpp whenever the table is
// registered. True once installed; a program that calls it links the rows in.
bool FontBuiltins_RowsInstalled();
