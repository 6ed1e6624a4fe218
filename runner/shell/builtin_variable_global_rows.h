#pragma once
// The global built-in variable rows the shell owns, in row order. The first sets the boundary
// between instance and global rows.
void BuiltinVar_RegisterGlobals();   // from argument_relative to audio_bus_main
void BuiltinVar_RegisterRunnerRows(); // live-wallpaper rows, after the rollback rows
