#pragma once
// The touch gestures, installed from the system area: their update runs at the start of the mouse
// event pass.
using GestureUpdateHook = void (*)();

// Returns true, so an installer can be a static initialiser's value.
bool GestureHooks_InstallUpdate(GestureUpdateHook update);
GestureUpdateHook GestureHooks_Update();
