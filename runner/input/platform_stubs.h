#pragma once
// The built-ins of other desktop app models (live tiles, app bars, charms, share, secondary tiles):
// they exist so that game code naming them links, and each only says it is not supported here.

// Registers the 33 win8_ and the 21 uwp_ built-ins; each prints "Windows8 functionality not
// supported\n" or "Windows UWP functionality not supported\n" and returns 0.
void ErrorDialogFunctions_Register();
