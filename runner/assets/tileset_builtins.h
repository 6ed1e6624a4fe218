#pragma once
// The tileset rows of the layer built-ins (tileset_builtins.cpp), installed from its static
// initialiser; true once installed (a test program refers to it so that the file is linked).
bool TilesetBuiltins_RowsInstalled();
