#pragma once
// extension_stubfunc_real and extension_stubfunc_string: what the game's calls of extension
// functions this build does not carry are bound to. They take any arguments, do nothing and give
// the number 0 and the empty string.
void ExtensionStubFunctions_Register();
